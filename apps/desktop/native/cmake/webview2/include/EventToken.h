// The WebView2 header asks for the event token type under this name; mingw-w64
// ships it in lower case, which a case-sensitive file system does not match.
#pragma once
#include <eventtoken.h>
