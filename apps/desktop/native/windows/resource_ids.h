#pragma once

// Resource identifiers shared by ulmora.rc and the code that reads the
// resources back (C preprocessor only: windres reads this file too).

// The application icon group, which LoadImageW finds as the program's own
// default icon.
#define ULMORA_ICON_ID 32512

// The installer kind ("nsis") the program was packaged for, raw bytes.
#define ULMORA_INSTALLER_KIND_ID 32600
