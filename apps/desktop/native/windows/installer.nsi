; The Ulmora installer: installs the program for the current user into
; %LOCALAPPDATA%\Programs\Ulmora, with a start-menu entry, an entry in the
; system's list of installed programs, and an uninstaller that removes what
; was installed (the program's own data, kept elsewhere, stays). It speaks
; Turkish.
;
; A user has one installation: an install into another folder than the listed
; one moves it there, removing the listed one's files once the new ones are in
; place and the entry names the new folder. A run goes all the way or leaves
; the files and the entry as it found them. Whether the listed folder is another one is asked of the folders
; themselves, never of their names: `.`, `..`, `\\?\`, a second drive letter,
; a share or a junction name one folder in many texts. When that cannot be
; told, both installations stay and the run says so. The entry names the
; folder in one plain form. An uninstaller removes the uninstall entry and the
; start-menu entry only while the entry names its own folder.
;
; The uninstall entry's quiet uninstall runs the uninstaller in place
; (_?=<folder>), so that its exit code is its outcome: 0 when the program is
; gone, 2 with nothing changed when the program kept running. NSIS would run
; it from a copy and end at once with 0.
;
; Made by scripts/package-windows.sh:
;   makensis -DSTAGE=<folder with ulmora.exe and WebView2Loader.dll> -DVERSION=<x.y.z[-pre][+build]>
;            -DVERSION_NUMBERS=<x.y.z.0> -DICON=<icon.ico> -DOUTFILE=<setup.exe> installer.nsi
;
; Its command line, as the updater starts it:
;   /P          progress only: no page but the progress, no question, closes when done
;   /UPDATE     install over the current installation, once the program has ended
;   /R          start the program when done
;   /ARGS <cmd> the program's own command line (for /R), as one token in which
;               every blank, control character, double quote, slash and tilde
;               is written "~" and two hexadecimal digits: NSIS's engine takes
;               /S, /NCRC and /D= wherever they stand on the command line, so
;               the program's arguments must hold none of them
; and NSIS's own /S (nothing shown at all), and /D=<folder> as an
; administrator writes it: bare (the rest of the line), "/D=<folder>" or
; /D="<folder>" (see UseGivenDir).
;
; Exit codes, as a deployment tool reads them (the README's table):
;   0 done; 1 (NSIS's own) cancelled by the person at a page, nothing
;   changed; 2 the program kept running, nothing changed; 3 the folder
;   cannot be used (/D= or a folder that cannot be made), nothing installed
;   and nothing made; 4 failed (a file could not be written), the folder's
;   files and the entry as they were; 5 installed, but the listed
;   installation elsewhere was kept, since it could not be told whether it is
;   this folder; 6 another run of the installer or the uninstaller of the same
;   user went on for longer than this run waits for it (LOCK_WAIT_SECONDS),
;   nothing changed. Refusals (2 included), failures, the kept installation
;   and a wait for another run are also written to %TEMP%\Ulmora-setup.log,
;   a refusal saying why.
;
; One run at a time: an install, an update or an uninstall takes a lock of
; the user's (a named mutex) before it reads anything it will change, and
; keeps it until it ends; a run that finds it taken waits, says so in the
; log, and gives up with 6 once the wait is over. A run that was killed
; leaves the lock to the next one (Windows hands it over as abandoned).
; ULMORA_SETUP_LOCK_WAIT=<seconds> in the environment shortens the wait (never
; lengthens it): the test suites use it to see a run give up without waiting
; out minutes; a shorter wait changes nothing but how soon a run gives up.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all
; Its pages are drawn at the display's scale, not stretched from 96 dpi.
ManifestDPIAware true

!include LogicLib.nsh
!include WinMessages.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WordFunc.nsh
${StrStr}

!define APP_NAME "Ulmora"
!define APP_EXE "ulmora.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_NAME}"
; How long an install or uninstall waits for a running program to end.
!define WAIT_TENTHS 600
!define EXIT_RUNNING 2
!define EXIT_UNUSABLE_DIR 3
!define EXIT_FAILED 4
!define EXIT_KEPT_OTHER 5
!define EXIT_BUSY 6
; How long a run waits for another run of the same user: longer than an
; update waits for the program to end, with its work around it.
!define LOCK_WAIT_SECONDS 180
!define LOG_FILE "$TEMP\${APP_NAME}-setup.log"
; A new file is written beside the one it replaces, which waits beside it
; until all are in place.
!define NEW ".${APP_NAME}-new"
!define OLD ".${APP_NAME}-old"

; Calls <command> for each of the program's files in the folder, and for the
; new and old ones that a run killed half-way may have left.
!macro PROGRAM_FILES command dir
  !insertmacro PROGRAM_FILE "${command}" "${dir}" "${APP_EXE}"
  !insertmacro PROGRAM_FILE "${command}" "${dir}" "WebView2Loader.dll"
  !insertmacro PROGRAM_FILE "${command}" "${dir}" "${UNINSTALLER}"
!macroend
!macro PROGRAM_FILE command dir name
  ${command} "${dir}\${name}"
  ${command} "${dir}\${name}${NEW}"
  ${command} "${dir}\${name}${OLD}"
!macroend

Name "${APP_NAME}"
; The line under the pages names the program, not the tool that made it.
BrandingText "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
; An installation already made keeps its folder.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Turkish.nlf"

; Windows' version fields take four numbers; the texts take the whole version.
VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
; The version block is a Turkish one, like the pages.
VIAddVersionKey /LANG=${LANG_TURKISH} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_TURKISH} "CompanyName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_TURKISH} "FileDescription" "${APP_NAME} Kurulumu"
VIAddVersionKey /LANG=${LANG_TURKISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_TURKISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_TURKISH} "LegalCopyright" "Telif hakkı (c) 2026 ${APP_NAME}. Tüm hakları saklıdır."

Var Passive
Var Update
Var Restart
Var ProgramArgs
; The last words of the window's title: "Tamamlandı" unless the run gave up.
Var EndCaption
; 1 when the run gave up and changed nothing.
Var Failed
; The folder whose program WaitForProgram waits for.
Var WaitDir
; 1 while waiting for the program, when the cancel button stops the wait;
; StopWait is 1 once it was pressed.
Var Waiting
Var StopWait
; The installation the uninstall entry names, when it is another folder.
Var OldDir
; What the folders say of $OldDir: "same" (it is $INSTDIR), "other", "gone"
; or "unknown".
Var OldIs
; A move between two folders that a run cut off before it was done, as that
; run wrote it into the entry: "<parents made>|<folder>|<parents made>|<folder>",
; the folder it moved from and the one it moved to. One of them is listed;
; the other holds a copy that the next install removes.
Var Moving
; How many of the installation folder's parents the installer made (and the
; uninstaller removes when they are empty).
Var MadeParents
; The listed installation's count, which goes with its folder.
Var OldMadeParents
; What this run made: the folder (1 when it did not exist) and how many of
; its parents.
Var MadeDir
Var MadeHere
; The uninstaller's second run, which removes its first run's file: /CLEANUP=<parents>.
Var Cleanup
; The lock that keeps the user's runs apart (a mutex's handle).
Var Lock
; Why a file of the program's could not be written, and which, for the log.
Var FailedFile
Var FailedWhy

LangString WaitingText ${LANG_TURKISH} "${APP_NAME}'nın kapanması bekleniyor…"
; The box's buttons speak the language of Windows, not the installer's: the
; text names none of them.
LangString RunningText ${LANG_TURKISH} "${APP_NAME} çalışıyor. Devam etmek için önce ${APP_NAME}'yı kapatın."
LangString StillRunningText ${LANG_TURKISH} "${APP_NAME} hâlâ çalıştığı için hiçbir şey değiştirilmedi."
LangString GaveUpCaption ${LANG_TURKISH} "Yapılamadı"
LangString UnusableDirText ${LANG_TURKISH} "${APP_NAME} bu klasöre kurulamaz: $R9 ($R8). Hiçbir şey kurulmadı."
; Why a folder cannot be used, as UnusableDirText says it ($R8).
LangString DirIsRootText ${LANG_TURKISH} "bir sürücünün kök klasörü"
LangString ShareRootText ${LANG_TURKISH} "bir ağ paylaşımının kök klasörü; paylaşımın içinde bir klasör verin"
LangString DeviceText ${LANG_TURKISH} "Windows'ta bir aygıtın adı ($R9 olarak okunuyor), klasör adı olamaz"
LangString BadCharText ${LANG_TURKISH} "adında Windows'un klasör adlarında kabul etmediği bir karakter var: $5"
LangString TabCharText ${LANG_TURKISH} "sekme"
LangString ControlCharText ${LANG_TURKISH} "denetim karakteri"
LangString EmptyDirText ${LANG_TURKISH} "${APP_NAME} kurulamaz: /D= bir klasör vermiyor (/D= ile klasör adı arasında bir şey yok). Hiçbir şey kurulmadı."
LangString UnclosedText ${LANG_TURKISH} "açılan tırnak işareti kapanmıyor"
LangString TwoDirsText ${LANG_TURKISH} "komut satırında ikinci bir /D= daha var; hangisine kurulacağı belli değil"
LangString NoDriveText ${LANG_TURKISH} "sürücüsü ya da paylaşımı yok"
LangString DirIsFileText ${LANG_TURKISH} "bu adda bir dosya var"
LangString ParentIsFileText ${LANG_TURKISH} "üst klasörü $1 bir dosya"
LangString NotADirText ${LANG_TURKISH} "bir klasör yolu değil"
LangString CannotMakeText ${LANG_TURKISH} "klasör oluşturulamıyor"
LangString WriteFailedText ${LANG_TURKISH} "${APP_NAME} kurulamadı: $FailedFile yazılamadı ($FailedWhy). $R7"
LangString FileIsDirText ${LANG_TURKISH} "onun yerinde aynı adda bir klasör var"
LangString FileHeldText ${LANG_TURKISH} "dosya başka bir programca açık tutuluyor ya da yazmaya kapalı"
LangString KeptPreviousText ${LANG_TURKISH} "Önceki kurulum olduğu gibi korundu."
LangString NotKeptText ${LANG_TURKISH} "Önceki kurulum tam olarak geri getirilemedi; geri konamayan dosya bir önceki satırda."
LangString NothingInstalledText ${LANG_TURKISH} "Hiçbir şey kurulmadı."
LangString NotPutBackText ${LANG_TURKISH} "Geri alma tamamlanamadı: $INSTDIR\$0 eski haline getirilemedi, klasörde bu dosyanın yeni sürümü kaldı (eskisi varsa $0${OLD} adıyla yanında). Dosyayı tutan program kapandıktan sonra kurulumu yeniden çalıştırın."
LangString LockWaitText ${LANG_TURKISH} "Bu kullanıcının başka bir ${APP_NAME} kurulumu ya da kaldırması sürüyor; bitmesi bekleniyor (en çok $8 saniye)."
LangString LockTakenText ${LANG_TURKISH} "Öbür kurulum ya da kaldırma bitti; bu çalışma devam ediyor."
LangString LockGaveUpText ${LANG_TURKISH} "Başka bir ${APP_NAME} kurulumu ya da kaldırması $8 saniyede bitmedi; hiçbir şey değiştirilmedi. O bittikten sonra yeniden çalıştırın."
LangString LockFailedText ${LANG_TURKISH} "Aynı anda tek çalışmayı sağlayan kilit alınamadı (Windows hatası $0); hiçbir şey değiştirilmedi."
LangString KeptOtherText ${LANG_TURKISH} "Önceki kurulumun klasörü ($OldDir) bu klasörle aynı mı anlaşılamadı; o kurulum silinmedi, yerinde duruyor."
LangString ^CompletedSubCaption ${LANG_TURKISH} ": $EndCaption"
LangString ^UnCompletedSubCaption ${LANG_TURKISH} ": $EndCaption"

Page directory SkipWhenAsked
Page instfiles "" "" CloseWhenFailed
UninstPage uninstConfirm
UninstPage instfiles "" "" un.CloseWhenFailed

; Splits the command line at " /ARGS": the installer's own options before it,
; the program's arguments after it, so that an option among the program's
; arguments is never taken for the installer's.
Function .onInit
  ${GetParameters} $0
  StrCpy $0 " $0"
  ${StrStr} $1 $0 " /ARGS"
  StrLen $2 $0
  StrLen $3 $1
  IntOp $2 $2 - $3
  StrCpy $4 $0 $2
  StrCpy $ProgramArgs ""
  ${If} $1 != ""
    StrCpy $ProgramArgs $1 "" 6
    ${DoWhile} $ProgramArgs != ""
      StrCpy $5 $ProgramArgs 1
      ${IfThen} $5 != " " ${|} ${Break} ${|}
      StrCpy $ProgramArgs $ProgramArgs "" 1
    ${Loop}
    Call DecodeProgramArgs
  ${EndIf}
  StrCpy $4 "$4 "
  StrCpy $Passive 0
  StrCpy $Update 0
  StrCpy $Restart 0
  ${StrStr} $5 $4 " /P "
  ${IfThen} $5 != "" ${|} StrCpy $Passive 1 ${|}
  ${StrStr} $5 $4 " /UPDATE "
  ${IfThen} $5 != "" ${|} StrCpy $Update 1 ${|}
  ${StrStr} $5 $4 " /R "
  ${IfThen} $5 != "" ${|} StrCpy $Restart 1 ${|}
  ${If} $Passive = 1
    SetAutoClose true
  ${EndIf}
  Call InitRun
  Call UseGivenDir
FunctionEnd

; NSIS's engine takes /D= before any of this script runs, tidies the text in
; its own way (it drops the characters Windows does not take in a name) and,
; when it cannot use the folder, silently puts the default folder in its
; place; a token in double quotes it does not take at all. So the folder is
; read here from the process's own command line, as a deployment tool writes
; it: bare (/D=C:\My Apps\Ulmora, the rest of the line, as the engine takes
; it), the whole token quoted ("/D=C:\My Apps\Ulmora") or its value quoted
; (/D="C:\My Apps\Ulmora"). The folder is what Windows makes of that text
; (slashes, closing separators and blanks as Windows takes them): a run told
; where to install installs there or nowhere, and a refusal names the folder
; as it was written and says why.
Function UseGivenDir
  Call GivenDir
  ${If} $R7 = 0
    Return
  ${EndIf}
  ${If} $R8 == ""
    Call WhyNotAName
  ${EndIf}
  ${If} $R8 == ""
    StrCpy $R6 $R9
    Push $R9
    Call PlainPath
    Pop $R9
    Call WhyUnusable
    ${If} $R8 == ""
      StrCpy $INSTDIR $R9
      Return
    ${EndIf}
    StrCpy $R9 $R6
  ${EndIf}
  ${If} $R8 == "empty"
    Push "$(EmptyDirText)"
  ${Else}
    Push "$(UnusableDirText)"
  ${EndIf}
  Pop $R5
  Push $R5
  Call Log
  MessageBox MB_OK|MB_ICONSTOP $R5 /SD IDOK
  SetErrorLevel ${EXIT_UNUSABLE_DIR}
  Quit
FunctionEnd

; The /D= folder of the process's command line, before " /ARGS" (the
; program's own arguments, which hold no slash): $R7 1 when there is one,
; $R9 the folder as written, without the double quotes around it, $R8
; "empty" when it is empty, the reason when there are two, else "".
Function GivenDir
  StrCpy $R7 0
  StrCpy $R8 ""
  StrCpy $R9 ""
  System::Call 'kernel32::GetCommandLineW() w .r0'
  StrLen $3 $0
  ; The program's own name: in double quotes, or up to the first blank.
  StrCpy $2 0
  StrCpy $4 " "
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $4 '"'
    StrCpy $2 1
  ${EndIf}
  ${DoWhile} $2 < $3
    StrCpy $1 $0 1 $2
    IntOp $2 $2 + 1
    ${IfThen} $1 == $4 ${|} ${Break} ${|}
  ${Loop}
  ${Do}
    ${DoWhile} $2 < $3
      StrCpy $1 $0 1 $2
      ${IfThen} $1 != " " ${|} ${Break} ${|}
      IntOp $2 $2 + 1
    ${Loop}
    ${IfThen} $2 >= $3 ${|} ${Break} ${|}
    StrCpy $5 $0 "" $2
    StrCpy $6 $5 3
    StrCpy $7 $5 4
    ${If} $6 S== "/D="
      ; Bare: the rest of the line, as the engine takes it.
      IntOp $R7 $R7 + 1
      StrCpy $R9 $5 "" 3
      Call UnquoteGivenDir
      ${Break}
    ${ElseIf} $7 S== '"/D='
      ; Quoted: up to the blank after its closing quote; without the quote
      ; that closes it (another one stays, and is refused).
      StrCpy $6 4
      StrLen $8 $5
      StrCpy $9 0
      ${DoWhile} $6 < $8
        StrCpy $1 $5 1 $6
        ${IfThen} $1 == '"' ${|} StrCpy $9 1 ${|}
        ${If} $1 == " "
        ${AndIf} $9 = 1
          ${Break}
        ${EndIf}
        IntOp $6 $6 + 1
      ${Loop}
      IntOp $2 $2 + $6
      IntOp $6 $6 - 4
      StrCpy $5 $5 $6 4
      StrCpy $1 $5 1 -1
      ${If} $1 == '"'
        StrCpy $5 $5 -1
      ${EndIf}
      IntOp $R7 $R7 + 1
      StrCpy $R9 $5
      ${If} $9 = 0
        StrCpy $R8 "$(UnclosedText)"
        ${Break}
      ${EndIf}
    ${Else}
      StrCpy $6 $5 5
      StrCpy $1 $5 1 5
      ${If} $6 S== "/ARGS"
      ${AndIf} $1 == ""
        ${Break}
      ${EndIf}
      ${If} $6 S== "/ARGS"
      ${AndIf} $1 == " "
        ${Break}
      ${EndIf}
      ; Another token: in double quotes up to the next one, else up to the
      ; next blank, as the engine reads it.
      StrCpy $4 " "
      StrCpy $1 $5 1
      ${If} $1 == '"'
        StrCpy $4 '"'
        IntOp $2 $2 + 1
      ${EndIf}
      ${DoWhile} $2 < $3
        StrCpy $1 $0 1 $2
        IntOp $2 $2 + 1
        ${IfThen} $1 == $4 ${|} ${Break} ${|}
      ${Loop}
    ${EndIf}
  ${Loop}
  ${If} $R7 > 1
  ${AndIf} $R8 == ""
    StrCpy $R8 "$(TwoDirsText)"
  ${EndIf}
  ${If} $R8 == ""
    ; Blanks alone name no folder either.
    StrCpy $1 $R9
    ${DoWhile} $1 != ""
      StrCpy $4 $1 1 -1
      ${IfThen} $4 != " " ${|} ${Break} ${|}
      StrCpy $1 $1 -1
    ${Loop}
    ${IfThen} $1 == "" ${|} StrCpy $R8 "empty" ${|}
  ${EndIf}
FunctionEnd

; $R9 with the double quotes that enclose the whole of it (closing blanks
; aside) taken away: /D="C:\My Apps\Ulmora". A quote elsewhere stays.
Function UnquoteGivenDir
  StrCpy $1 $R9
  ${DoWhile} $1 != ""
    StrCpy $4 $1 1 -1
    ${IfThen} $4 != " " ${|} ${Break} ${|}
    StrCpy $1 $1 -1
  ${Loop}
  StrLen $4 $1
  StrCpy $5 $1 1
  StrCpy $6 $1 1 -1
  ${If} $4 >= 2
  ${AndIf} $5 == '"'
  ${AndIf} $6 == '"'
    StrCpy $R9 $1 -1 1
  ${EndIf}
FunctionEnd

; Why the folder $R9, as written, is no name Windows can make, in $R8 ("" when
; it may be one): a character that no file or folder name holds (| * ? < > "
; a colon past the drive's, a tab or another control character). The engine
; drops them from its own copy of the folder, so they are looked for here.
Function WhyNotAName
  StrCpy $0 $R9
  StrCpy $1 $0 8
  StrCpy $2 $0 4
  ${If} $1 == "\\?\UNC\"
    StrCpy $0 $0 "" 8
  ${ElseIf} $2 == "\\?\"
  ${OrIf} $2 == "\\.\"
    StrCpy $0 $0 "" 4
  ${EndIf}
  StrCpy $1 $0 1 1
  ${IfThen} $1 == ":" ${|} StrCpy $0 $0 "" 2 ${|}
  ; The control characters, 1 to 31.
  StrCpy $3 ""
  ${ForEach} $4 1 31 + 1
    IntFmt $5 "%c" $4
    StrCpy $3 "$3$5"
  ${Next}
  StrLen $2 $0
  StrCpy $4 0
  ${While} $4 < $2
    StrCpy $5 $0 1 $4
    IntOp $4 $4 + 1
    ${StrStr} $6 '|*?<>":' $5
    ${If} $6 != ""
      StrCpy $R8 "$(BadCharText)"
      Return
    ${EndIf}
    ${StrStr} $6 $3 $5
    ${If} $6 != ""
      ${If} $5 == "$\t"
        StrCpy $5 "$(TabCharText)"
      ${Else}
        StrCpy $5 "$(ControlCharText)"
      ${EndIf}
      StrCpy $R8 "$(BadCharText)"
      Return
    ${EndIf}
  ${EndWhile}
FunctionEnd

; Why the folder $R9 (in its plain form) cannot hold the installation, in
; $R8; "" when nothing is known against it. Whether it can be made is known
; only once it is made.
Function WhyUnusable
  StrCpy $R8 ""
  ; A device's name (NUL, CON, COM1, in any folder) is the device itself to
  ; Windows, which writes it \\.\<device>.
  StrCpy $0 $R9 4
  ${If} $0 == "\\.\"
    StrCpy $R8 "$(DeviceText)"
    Return
  ${EndIf}
  StrCpy $0 $R9
  System::Call 'shlwapi::PathStripToRootW(w r0r0) i .r1'
  ${If} $1 = 0
  ${OrIf} $0 == ""
    StrCpy $R8 "$(NotADirText)"
    Return
  ${EndIf}
  StrLen $2 $0
  StrCpy $3 $R9 $2
  ${If} $3 != $0
    StrCpy $R8 "$(NotADirText)"
    Return
  ${EndIf}
  Push $0
  Call PlainPath
  Pop $3
  ${If} $3 == $R9
    StrCpy $R8 "$(DirIsRootText)"
    StrCpy $3 $R9 2
    ${IfThen} $3 == "\\" ${|} StrCpy $R8 "$(ShareRootText)" ${|}
    Return
  ${EndIf}
  System::Call 'kernel32::GetFileAttributesW(w r0) i .r3'
  ${If} $3 = -1
    StrCpy $R8 "$(NoDriveText)"
    Return
  ${EndIf}
  ; Up from the folder to its root: a file on the way leaves no room for it.
  StrCpy $1 $R9
  ${DoWhile} $1 != ""
    StrLen $3 $1
    ${IfThen} $3 <= $2 ${|} ${Break} ${|}
    System::Call 'kernel32::GetFileAttributesW(w r1) i .r3'
    ${If} $3 <> -1
      IntOp $3 $3 & 0x10
      ${If} $3 = 0
        ${If} $1 == $R9
          StrCpy $R8 "$(DirIsFileText)"
        ${Else}
          StrCpy $R8 "$(ParentIsFileText)"
        ${EndIf}
        Return
      ${EndIf}
    ${EndIf}
    ${GetParent} $1 $1
  ${Loop}
FunctionEnd

; Pops a text: a line of the log that a deployment tool reads beside the exit
; code, and of the details a shown run lists.
!macro LOG un
Function ${un}Log
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  DetailPrint $0
  ${GetTime} "" "L" $1 $2 $3 $4 $5 $6 $7
  ClearErrors
  FileOpen $4 "${LOG_FILE}" a
  ${IfNot} ${Errors}
    FileSeek $4 0 END
    FileWriteUTF16LE /BOM $4 "$3-$2-$1 $5:$6:$7 $0$\r$\n"
    FileClose $4
  ${EndIf}
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro LOG ""
!insertmacro LOG "un."

; Pops a path; pushes it in one plain form: no \\?\ or \\.\ prefix, `.` and
; `..` resolved, slashes and closing blanks as Windows takes them
; (GetFullPathNameW works on the text alone), no trailing backslash.
Function PlainPath
  Exch $0
  Push $1
  Push $2
  StrCpy $1 $0 8
  StrCpy $2 $0 4
  ${If} $1 == "\\?\UNC\"
  ${OrIf} $1 == "\\.\UNC\"
    StrCpy $0 $0 "" 8
    StrCpy $0 "\\$0"
  ${ElseIf} $2 == "\\?\"
  ${OrIf} $2 == "\\.\"
    StrCpy $0 $0 "" 4
  ${EndIf}
  System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
  ${If} $2 > 0
  ${AndIf} $2 < ${NSIS_MAX_STRLEN}
    StrCpy $0 $1
  ${EndIf}
  ${DoWhile} $0 != ""
    StrCpy $1 $0 1 -1
    StrLen $2 $0
    ${If} $1 != "\"
    ${OrIf} $2 <= 3
      ${Break}
    ${EndIf}
    StrCpy $0 $0 -1
  ${Loop}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; $ProgramArgs from the form the updater writes back to the command line:
; "~" and two hexadecimal digits stand for that character. A "~" without
; them (the line was cut, or someone wrote it by hand) or one that stands for
; nothing (~00) makes the whole of it void: the program starts without
; arguments rather than with ones it was not given.
Function DecodeProgramArgs
  StrCpy $0 $ProgramArgs
  StrCpy $ProgramArgs ""
  StrLen $1 $0
  StrCpy $2 0
  ${While} $2 < $1
    StrCpy $3 $0 1 $2
    IntOp $2 $2 + 1
    ${If} $3 == "~"
      StrCpy $3 $0 2 $2
      IntOp $2 $2 + 2
      ; The answer goes to $5: $4 holds .onInit's options.
      Push $3
      Call IsHexPair
      Pop $5
      ${If} $5 = 0
        StrCpy $ProgramArgs ""
        Return
      ${EndIf}
      IntOp $3 0x$3 + 0
      ${If} $3 = 0
        StrCpy $ProgramArgs ""
        Return
      ${EndIf}
      IntFmt $3 "%c" $3
    ${EndIf}
    StrCpy $ProgramArgs "$ProgramArgs$3"
  ${EndWhile}
FunctionEnd

; Pops a text; pushes 1 when it is two hexadecimal digits, else 0.
Function IsHexPair
  Exch $5
  Push $6
  Push $7
  Push $8
  StrCpy $8 0
  StrLen $6 $5
  ${If} $6 = 2
    StrCpy $8 1
    ${ForEach} $6 0 1 + 1
      StrCpy $7 $5 1 $6
      ; StrStr ignores case: a-f count as A-F.
      ${StrStr} $7 "0123456789ABCDEF" $7
      ${IfThen} $7 == "" ${|} StrCpy $8 0 ${|}
    ${Next}
  ${EndIf}
  StrCpy $5 $8
  Pop $8
  Pop $7
  Pop $6
  Exch $5
FunctionEnd

Function SkipWhenAsked
  ${If} $Passive = 1
  ${OrIf} $Update = 1
    Abort
  ${EndIf}
FunctionEnd

; What the installer's and the uninstaller's runs start from.
!macro INIT_RUN un
Function ${un}InitRun
  StrCpy $EndCaption "$(^Completed)"
  StrCpy $Failed 0
  StrCpy $Waiting 0
  StrCpy $StopWait 0
FunctionEnd
!macroend
!insertmacro INIT_RUN ""
!insertmacro INIT_RUN "un."

; Waits until the program at $WaitDir has ended: Windows keeps a running
; program's file from being opened for writing. The updater ends the program
; right after starting the installer, so an update (shown with /P, or nothing
; shown with /S) says that it waits and waits for up to a minute; an install or
; uninstall that a person started asks them at once to close the program.
; While it waits, the cancel button stops the wait. Giving up ends the run
; with exit code 2 and nothing changed.
!macro WAIT_FOR_PROGRAM un
Function ${un}WaitForProgram
  StrCpy $9 0
  ${DoWhile} ${FileExists} "$WaitDir\${APP_EXE}"
    ClearErrors
    FileOpen $8 "$WaitDir\${APP_EXE}" a
    ${IfNot} ${Errors}
      FileClose $8
      ${Break}
    ${EndIf}
    ${If} $Waiting = 0
      StrCpy $Waiting 1
      Call ${un}CancelButton
    ${EndIf}
    ${If} $StopWait = 1
      ; The clerk stopped the wait: nothing was changed, nothing to show
      ; but the log's line.
      Call ${un}EndWait
      StrCpy $Failed 1
      SetErrorLevel ${EXIT_RUNNING}
      Push "$(StillRunningText)"
      Call ${un}Log
      Quit
    ${EndIf}
    ${If} $9 = 0
      DetailPrint "$(WaitingText)"
      ${If} $Passive = 0
      ${AndIfNot} ${Silent}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RunningText)" IDRETRY retry
        Call ${un}GiveUp
        retry:
        ; A program that was just closed takes a moment to end: ask again
        ; once a few seconds have gone by.
        StrCpy $9 ${WAIT_TENTHS}
        IntOp $9 $9 - 30
      ${EndIf}
    ${EndIf}
    IntOp $9 $9 + 1
    ${If} $9 >= ${WAIT_TENTHS}
      ${If} $Passive = 1
      ${OrIf} ${Silent}
        Call ${un}GiveUp
      ${EndIf}
      StrCpy $9 0
    ${EndIf}
    Sleep 100
  ${Loop}
  Call ${un}EndWait
FunctionEnd

; The cancel button works while the run waits; NSIS turns it off while the
; run works.
Function ${un}CancelButton
  ${IfNot} ${Silent}
    GetDlgItem $8 $HWNDPARENT 2
    EnableWindow $8 $Waiting
  ${EndIf}
FunctionEnd

Function ${un}EndWait
  ${If} $Waiting = 1
    StrCpy $Waiting 0
    Call ${un}CancelButton
  ${EndIf}
FunctionEnd

; A run that gave up keeps its page open (even with /P) until it is closed,
; with "Kapat" or "Vazgeç": NSIS's own failed page offers only "Vazgeç", so
; this page is the working one, held where it stands. Shown nothing, the run
; ends there.
Function ${un}GiveUp
  Call ${un}EndWait
  StrCpy $Failed 1
  StrCpy $EndCaption "$(GaveUpCaption)"
  SetErrorLevel ${EXIT_RUNNING}
  Push "$(StillRunningText)"
  Call ${un}Log
  ${If} ${Silent}
    Abort
  ${EndIf}
  !if "${un}" == ""
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^SetupCaption)$(^CompletedSubCaption)"
  !else
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^UninstallCaption)$(^UnCompletedSubCaption)"
  !endif
  GetDlgItem $8 $HWNDPARENT 1
  EnableWindow $8 1
  GetDlgItem $8 $HWNDPARENT 2
  EnableWindow $8 1
  ${Do}
    Sleep 1000
  ${Loop}
FunctionEnd

; "Kapat" on a page that gave up ends the run (its exit code is 2 already);
; "Vazgeç" does so by NSIS's own handling.
Function ${un}CloseWhenFailed
  ${If} $Failed = 1
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM ""
!insertmacro WAIT_FOR_PROGRAM "un."

; Pressed while the run waits, the cancel button stops the wait, which ends
; the run (the waiting loop ends it, where nothing has been changed). The
; button is off while the run works, so a run is never cut off half-way.
!macro STOP_WAIT
  ${If} $Waiting = 1
    StrCpy $StopWait 1
    Abort
  ${EndIf}
!macroend
Function .onUserAbort
  !insertmacro STOP_WAIT
FunctionEnd
Function un.onUserAbort
  !insertmacro STOP_WAIT
FunctionEnd

; Removes the installation at $0, with the $1 parents of its folder that its
; installer made, where they are empty; what else is there was not ours.
; What a run of the installer that was killed half-way left (its mark, files
; not yet moved in or not yet removed) goes too.
!macro REMOVE_FOLDER un
Function ${un}RemoveFolder
  !insertmacro PROGRAM_FILES "Delete" "$0"
  Delete "$0\${APP_NAME}-mark-*.tmp"
  ClearErrors
  RMDir "$0"
  ${IfNot} ${Errors}
    StrCpy $2 $0
    ${ForEach} $3 1 $1 + 1
      ${GetParent} $2 $2
      ClearErrors
      RMDir $2
      ${IfThen} ${Errors} ${|} ${Break} ${|}
    ${Next}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro REMOVE_FOLDER ""
!insertmacro REMOVE_FOLDER "un."

; The lock that keeps the user's runs of the installer and the uninstaller
; apart: a mutex named after the user's security identifier, in the global
; namespace, so that the user's runs in other sessions meet it too. $Lock: its
; handle, 0 when it could not be made (then $0 is Windows' error).
!macro OPEN_LOCK un
Function ${un}OpenLock
  StrCpy $2 ""
  System::Call 'advapi32::OpenProcessToken(p -1, i 8, *p .r1) i .r0'
  ${If} $0 <> 0
    System::Alloc 512
    Pop $3
    System::Call 'advapi32::GetTokenInformation(p r1, i 1, p r3, i 512, *i .r4) i .r0'
    ${If} $0 <> 0
      ; TOKEN_USER: the SID's address first.
      System::Call '*$3(p .r5)'
      System::Call 'advapi32::ConvertSidToStringSidW(p r5, *p .r6) i .r0'
      ${If} $0 <> 0
        System::Call 'kernel32::lstrcpynW(w .r2, p r6, i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::LocalFree(p r6)'
      ${EndIf}
    ${EndIf}
    System::Free $3
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  ; Without the identifier, the user's name stands for it.
  ${IfThen} $2 == "" ${|} ReadEnvStr $2 USERNAME ${|}
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "Global\${APP_NAME}-setup-$2") p .r1 ?e'
  Pop $0
  StrCpy $Lock $1
FunctionEnd

; Takes the lock, waiting for another run that holds it, with the log
; saying so; one that was killed leaves it abandoned, which is taken as
; free. A run that did not get it in time ends here with EXIT_BUSY and
; nothing changed. $8: the wait in seconds.
Function ${un}TakeLock
  Call ${un}OpenLock
  ReadEnvStr $8 ULMORA_SETUP_LOCK_WAIT
  IntOp $8 $8 + 0
  ${If} $8 <= 0
  ${OrIf} $8 > ${LOCK_WAIT_SECONDS}
    StrCpy $8 ${LOCK_WAIT_SECONDS}
  ${EndIf}
  ${If} $Lock = 0
    StrCpy $Failed 1
    SetErrorLevel ${EXIT_BUSY}
    Push "$(LockFailedText)"
    Call ${un}Log
    Abort
  ${EndIf}
  System::Call 'kernel32::WaitForSingleObject(p $Lock, i 0) i .r0'
  ${If} $0 = 0x102
    Push "$(LockWaitText)"
    Call ${un}Log
    IntOp $1 $8 * 1000
    System::Call 'kernel32::WaitForSingleObject(p $Lock, i r1) i .r0'
    ${If} $0 = 0
    ${OrIf} $0 = 0x80
      Push "$(LockTakenText)"
      Call ${un}Log
    ${EndIf}
  ${EndIf}
  ${If} $0 <> 0
  ${AndIf} $0 <> 0x80
    StrCpy $Failed 1
    StrCpy $EndCaption "$(GaveUpCaption)"
    SetErrorLevel ${EXIT_BUSY}
    Push "$(LockGaveUpText)"
    Call ${un}Log
    Abort
  ${EndIf}
FunctionEnd
!macroend
!insertmacro OPEN_LOCK ""
!insertmacro OPEN_LOCK "un."

; Removes the folder $0 that this run made, with the $1 parents it made for
; it, where they are empty: a run that installed nothing leaves nothing.
Function UnmakeFolder
  StrCpy $2 $0
  ${ForEach} $3 0 $1 + 1
    RMDir $2
    ${GetParent} $2 $2
  ${Next}
FunctionEnd

; Whether $OldDir is $INSTDIR, which exists, asked of the folder itself: a
; mark of a random name is written into $INSTDIR and looked for through
; $OldDir, which finds it whatever the spelling ($OldDir's parts, a second
; drive letter, a share, a junction). $OldIs: "same", "other", "gone" (no
; folder there) or "unknown" (the folder could not be asked).
Function WhatIsOldDir
  StrCpy $OldIs "unknown"
  StrCpy $0 $OldDir
  System::Call 'kernel32::GetFileAttributesW(w r0) i .r1 ?e'
  Pop $2
  ${If} $1 = -1
    ${If} $2 = 2
    ${OrIf} $2 = 3
      StrCpy $OldIs "gone"
    ${EndIf}
    Return
  ${EndIf}
  IntOp $1 $1 & 0x10
  ${If} $1 = 0
    ; A file: no installation of ours.
    StrCpy $OldIs "gone"
    Return
  ${EndIf}
  System::Call 'ole32::CoCreateGuid(g .r3) i .r1'
  ${If} $1 <> 0
    Return
  ${EndIf}
  StrCpy $3 "${APP_NAME}-mark-$3.tmp"
  ClearErrors
  FileOpen $4 "$INSTDIR\$3" w
  ${If} ${Errors}
    Return
  ${EndIf}
  FileClose $4
  StrCpy $0 "$OldDir\$3"
  System::Call 'kernel32::GetFileAttributesW(w r0) i .r1 ?e'
  Pop $2
  ${If} $1 <> -1
    StrCpy $OldIs "same"
  ${ElseIf} $2 = 2
    StrCpy $OldIs "other"
  ${EndIf}
  Delete "$INSTDIR\$3"
FunctionEnd

; Pops a file name of the program's: its new file, written beside, takes its
; place, and the file it replaces waits beside it. Pushes 1 when done, else
; 0 with nothing of that name changed. A folder in the file's place is not
; the installation's to move away.
Function MoveIn
  Exch $0
  Push $1
  StrCpy $1 0
  ${IfNot} ${FileExists} "$INSTDIR\$0\*.*"
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\$0"
      Rename "$INSTDIR\$0" "$INSTDIR\$0${OLD}"
    ${EndIf}
    ${IfNot} ${Errors}
      Rename "$INSTDIR\$0${NEW}" "$INSTDIR\$0"
      ${If} ${Errors}
        Rename "$INSTDIR\$0${OLD}" "$INSTDIR\$0"
      ${Else}
        StrCpy $1 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; Pops a file name of the program's that MoveIn moved in: the file it
; replaced takes its place again (a file that replaced nothing goes). A new
; file that cannot be deleted (held open meanwhile) is moved aside, where the
; next run or the uninstaller removes it. When neither works, the old file
; stays beside it and the log names the file that could not be put back;
; $R6 is 1 then.
Function PutBack
  Exch $0
  Push $1
  StrCpy $1 0
  ${IfThen} ${FileExists} "$INSTDIR\$0${OLD}" ${|} StrCpy $1 1 ${|}
  Delete "$INSTDIR\$0"
  ${If} ${FileExists} "$INSTDIR\$0"
    Delete "$INSTDIR\$0${NEW}"
    Rename "$INSTDIR\$0" "$INSTDIR\$0${NEW}"
  ${EndIf}
  ${If} $1 = 1
    Rename "$INSTDIR\$0${OLD}" "$INSTDIR\$0"
  ${EndIf}
  ${If} $1 = 1
  ${AndIf} ${FileExists} "$INSTDIR\$0${OLD}"
    StrCpy $1 2
  ${ElseIf} $1 = 0
  ${AndIf} ${FileExists} "$INSTDIR\$0"
    StrCpy $1 2
  ${EndIf}
  ${If} $1 = 2
    StrCpy $R6 1
    Push "$(NotPutBackText)"
    Call Log
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; A file of the program's that a run killed half-way moved aside and not back
; is the installation's again; the rest of what it left goes.
!macro PUT_BACK_LEFT name
  ${If} ${FileExists} "$INSTDIR\${name}${OLD}"
  ${AndIfNot} ${FileExists} "$INSTDIR\${name}"
    Rename "$INSTDIR\${name}${OLD}" "$INSTDIR\${name}"
  ${EndIf}
  Delete "$INSTDIR\${name}${OLD}"
  Delete "$INSTDIR\${name}${NEW}"
!macroend

; The program's files into $INSTDIR, all of them or none: each is written
; beside the one it replaces, then all are moved in, and should one of them
; fail, those moved in give way to the ones they replaced. $0: 1 when all
; are in, else 0 with the folder's files as they were ($R6 1 when one could
; not be put back) and $FailedFile the file that failed.
Function WriteFiles
  StrCpy $R6 0
  StrCpy $FailedFile ""
  !insertmacro PUT_BACK_LEFT "${APP_EXE}"
  !insertmacro PUT_BACK_LEFT "WebView2Loader.dll"
  !insertmacro PUT_BACK_LEFT "${UNINSTALLER}"
  ; A file that could not be written (NSIS goes on without it when nothing
  ; is shown) fails the run.
  SetOverwrite on
  ClearErrors
  File "/oname=$INSTDIR\${APP_EXE}${NEW}" "${STAGE}/${APP_EXE}"
  ${IfThen} ${Errors} ${|} StrCpy $FailedFile "${APP_EXE}" ${|}
  ${If} $FailedFile == ""
    File "/oname=$INSTDIR\WebView2Loader.dll${NEW}" "${STAGE}/WebView2Loader.dll"
    ${IfThen} ${Errors} ${|} StrCpy $FailedFile "WebView2Loader.dll" ${|}
  ${EndIf}
  ${If} $FailedFile == ""
    WriteUninstaller "$INSTDIR\${UNINSTALLER}${NEW}"
    ${IfThen} ${Errors} ${|} StrCpy $FailedFile "${UNINSTALLER}" ${|}
  ${EndIf}
  StrCpy $0 0
  ${If} $FailedFile == ""
    Push "${APP_EXE}"
    Call MoveIn
    Pop $0
    ${IfThen} $0 = 0 ${|} StrCpy $FailedFile "${APP_EXE}" ${|}
    ${If} $0 = 1
      Push "WebView2Loader.dll"
      Call MoveIn
      Pop $0
      ${IfThen} $0 = 0 ${|} StrCpy $FailedFile "WebView2Loader.dll" ${|}
      ${If} $0 = 1
        Push "${UNINSTALLER}"
        Call MoveIn
        Pop $0
        ${If} $0 = 0
          StrCpy $FailedFile "${UNINSTALLER}"
          Push "WebView2Loader.dll"
          Call PutBack
        ${EndIf}
      ${EndIf}
      ${If} $0 = 0
        Push "${APP_EXE}"
        Call PutBack
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $FailedFile != ""
    ${If} ${FileExists} "$INSTDIR\$FailedFile\*.*"
      StrCpy $FailedWhy "$(FileIsDirText)"
    ${Else}
      StrCpy $FailedWhy "$(FileHeldText)"
    ${EndIf}
    StrCpy $FailedFile "$INSTDIR\$FailedFile"
  ${EndIf}
  Delete "$INSTDIR\${APP_EXE}${NEW}"
  Delete "$INSTDIR\WebView2Loader.dll${NEW}"
  Delete "$INSTDIR\${UNINSTALLER}${NEW}"
  ${If} $0 = 1
    Delete "$INSTDIR\${APP_EXE}${OLD}"
    Delete "$INSTDIR\WebView2Loader.dll${OLD}"
    Delete "$INSTDIR\${UNINSTALLER}${OLD}"
  ${EndIf}
FunctionEnd

; The uninstall entry names $INSTDIR. Its values are written over the ones
; there, so that at no moment is there no entry; values that no longer
; belong to it go.
!define ENTRY_VALUES "|DisplayName|DisplayVersion|Publisher|DisplayIcon|InstallLocation|UninstallString|QuietUninstallString|NoModify|NoRepair|MadeParents|EstimatedSize|Moving|"
Function WriteEntry
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\${APP_EXE}$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /S _?=$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "MadeParents" $MadeParents
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  StrCpy $0 0
  ${Do}
    ClearErrors
    EnumRegValue $1 HKCU "${UNINSTALL_KEY}" $0
    ${If} ${Errors}
    ${OrIf} $1 == ""
      ${Break}
    ${EndIf}
    ${StrStr} $2 "${ENTRY_VALUES}" "|$1|"
    ${If} $2 == ""
      DeleteRegValue HKCU "${UNINSTALL_KEY}" $1
    ${Else}
      IntOp $0 $0 + 1
    ${EndIf}
  ${Loop}
FunctionEnd

Section "${APP_NAME}"
  SetShellVarContext current
  ; Nothing is read that this run will change before the lock is its own.
  Call TakeLock
  ; The entry, the shortcut and the next run see the folder in one form.
  Push $INSTDIR
  Call PlainPath
  Pop $INSTDIR
  StrCpy $WaitDir $INSTDIR
  Call WaitForProgram
  ; The listed installation: its program must have ended too, since its
  ; files go should it be another folder.
  ReadRegStr $OldDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $OldDir != ""
    Push $OldDir
    Call PlainPath
    Pop $OldDir
    StrCpy $WaitDir $OldDir
    Call WaitForProgram
  ${EndIf}
  ClearErrors
  ReadRegDWORD $OldMadeParents HKCU "${UNINSTALL_KEY}" "MadeParents"
  ${IfThen} ${Errors} ${|} StrCpy $OldMadeParents 0 ${|}
  ReadRegStr $Moving HKCU "${UNINSTALL_KEY}" "Moving"

  ; The folder's parents that do not exist yet are made here, and the folder
  ; itself when it does not exist; a run that fails removes them again.
  StrCpy $MadeParents 0
  ${GetParent} $INSTDIR $0
  ${DoWhile} $0 != ""
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${Break} ${|}
    IntOp $MadeParents $MadeParents + 1
    ${GetParent} $0 $0
  ${Loop}
  StrCpy $MadeDir 1
  ${IfThen} ${FileExists} "$INSTDIR\*.*" ${|} StrCpy $MadeDir 0 ${|}
  StrCpy $MadeHere $MadeParents

  SetOutPath "$INSTDIR"
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $0 $INSTDIR
    StrCpy $1 $MadeHere
    Call UnmakeFolder
    StrCpy $R9 $INSTDIR
    StrCpy $R8 "$(CannotMakeText)"
    StrCpy $Failed 1
    SetErrorLevel ${EXIT_UNUSABLE_DIR}
    Push "$(UnusableDirText)"
    Call Log
    Abort
  ${EndIf}
  ; A mark that a run killed half-way left behind.
  Delete "$INSTDIR\${APP_NAME}-mark-*.tmp"

  StrCpy $OldIs "gone"
  ${If} $OldDir != ""
    Call WhatIsOldDir
  ${EndIf}
  ; An installation over itself keeps the entry's spelling of the folder and
  ; the count of parents its first install wrote, which belongs to that
  ; spelling; a count written for another folder is that folder's.
  ${If} $OldIs == "same"
    StrCpy $INSTDIR $OldDir
    SetOutPath "$INSTDIR"
    StrCpy $MadeParents $OldMadeParents
  ${EndIf}

  ; From here until the listed installation elsewhere has gone, both folders
  ; may hold the program: the entry says so, so that a run cut off on the way
  ; leaves no copy that no entry names.
  ${If} $OldIs == "other"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Moving" "$OldMadeParents|$OldDir|$MadeParents|$INSTDIR"
  ${EndIf}

  ; A file that could not be written is a failed run: the folder keeps the
  ; files it had, the entry stays as it was, and so does the installation
  ; elsewhere.
  Call WriteFiles
  ${If} $0 = 0
    ${If} $OldIs == "other"
      ${If} $Moving == ""
        DeleteRegValue HKCU "${UNINSTALL_KEY}" "Moving"
      ${Else}
        WriteRegStr HKCU "${UNINSTALL_KEY}" "Moving" $Moving
      ${EndIf}
    ${EndIf}
    ${If} $MadeDir = 1
      StrCpy $0 $INSTDIR
      StrCpy $1 $MadeHere
      Call UnmakeFolder
    ${EndIf}
    StrCpy $Failed 1
    SetErrorLevel ${EXIT_FAILED}
    ${If} $R6 = 1
      StrCpy $R7 "$(NotKeptText)"
    ${ElseIf} $OldIs != "gone"
    ${OrIf} ${FileExists} "$INSTDIR\${APP_EXE}"
      StrCpy $R7 "$(KeptPreviousText)"
    ${Else}
      StrCpy $R7 "$(NothingInstalledText)"
    ${EndIf}
    Push "$(WriteFailedText)"
    Call Log
    Abort
  ${EndIf}

  ; The entry names the new folder before the listed one elsewhere goes, so
  ; that a run cut off on the way never leaves the new installation
  ; unlisted; the shortcut follows the entry.
  Call WriteEntry
  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}"

  ; The listed installation elsewhere goes. The new files are held open
  ; meanwhile, so that not even a folder wrongly told apart could have them
  ; removed.
  ${If} $OldIs == "other"
    StrCpy $0 $OldDir
    StrCpy $1 $OldMadeParents
    Call RemoveOther
  ${EndIf}
  ${If} $OldIs == "unknown"
    Push "$(KeptOtherText)"
    Call Log
    SetErrorLevel ${EXIT_KEPT_OTHER}
  ${EndIf}
  Call FinishMove
  DeleteRegValue HKCU "${UNINSTALL_KEY}" "Moving"
SectionEnd

; Removes the installation at $0, another folder than $INSTDIR, with the $1
; parents its installer made. The new files are held open meanwhile, so
; that not even a folder wrongly told apart could have them removed.
Function RemoveOther
  FileOpen $5 "$INSTDIR\${APP_EXE}" r
  FileOpen $6 "$INSTDIR\WebView2Loader.dll" r
  FileOpen $7 "$INSTDIR\${UNINSTALLER}" r
  Call RemoveFolder
  FileClose $5
  FileClose $6
  FileClose $7
FunctionEnd

; The copy that a move cut off left ($Moving): of its two folders, the one
; that the entry did not name when this run began ($OldDir) goes, unless it
; is this run's folder or cannot be told apart from it.
Function FinishMove
  ${If} $Moving == ""
    Return
  ${EndIf}
  ${WordFind} $Moving "|" "#" $R0
  ${If} $R0 <> 4
    Return
  ${EndIf}
  ${WordFind} $Moving "|" "+1" $R1
  ${WordFind} $Moving "|" "+2" $R2
  ${WordFind} $Moving "|" "+3" $R3
  ${WordFind} $Moving "|" "+4" $R4
  ${If} $R4 == $OldDir
    StrCpy $OldDir $R2
    StrCpy $R0 $R1
  ${ElseIf} $R2 == $OldDir
    StrCpy $OldDir $R4
    StrCpy $R0 $R3
  ${Else}
    Return
  ${EndIf}
  Call WhatIsOldDir
  ${If} $OldIs == "other"
    StrCpy $0 $OldDir
    IntOp $1 $R0 + 0
    Call RemoveOther
  ${EndIf}
FunctionEnd

; A run that failed without saying why ends with its own code, not NSIS's,
; which here says that the program kept running.
Function .onInstFailed
  ${If} $Failed = 0
    SetErrorLevel ${EXIT_FAILED}
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${If} $Restart = 1
    Exec '"$INSTDIR\${APP_EXE}" $ProgramArgs'
  ${EndIf}
FunctionEnd

Function un.onInit
  StrCpy $Passive 0
  Call un.InitRun
  ${GetParameters} $0
  ${GetOptions} $0 "/CLEANUP=" $Cleanup
  ${IfNotThen} ${Errors} ${|} Call un.CleanUp ${|}
FunctionEnd

; The second run of an uninstaller that ran in place, from a copy of it:
; once the first run has ended, its file and the folder go (or, when the
; first run moved its file out of the folder, that file, /MOVED=<name> in
; the temporary folder). The copy's own file goes when the copy ends.
; What is left in the folder is removed under the lock, and only while no
; other run has installed into the folder since: the first run's lock went
; with it, and an install may have come first.
Function un.CleanUp
  SetSilent silent
  Call un.OpenLock
  ${GetParameters} $0
  StrCpy $2 "$INSTDIR\${UNINSTALLER}"
  ClearErrors
  ${GetOptions} $0 "/MOVED=" $3
  ${IfNotThen} ${Errors} ${|} StrCpy $2 "$TEMP\$3" ${|}
  ${ForEach} $4 1 600 + 1
    ${If} $3 == ""
      ${If} $Lock = 0
        Quit
      ${EndIf}
      System::Call 'kernel32::WaitForSingleObject(p $Lock, i ${LOCK_WAIT_SECONDS}000) i .r0'
      ${If} $0 <> 0
      ${AndIf} $0 <> 0x80
        Quit
      ${EndIf}
      ${IfThen} ${FileExists} "$INSTDIR\${APP_EXE}" ${|} Quit ${|}
    ${EndIf}
    Delete $2
    ${IfNotThen} ${FileExists} $2 ${|} ${Break} ${|}
    ; The first run has not ended yet: the lock is free for others meanwhile.
    ${If} $3 == ""
      System::Call 'kernel32::ReleaseMutex(p $Lock)'
    ${EndIf}
    Sleep 100
  ${Next}
  ${If} $3 == ""
    StrCpy $0 $INSTDIR
    IntOp $1 $Cleanup + 0
    Call un.RemoveFolder
  ${EndIf}
  Quit
FunctionEnd

; Runs the copy $2 of this uninstaller with the options $3 and removes it
; once it has ended, so that no copy stays behind in the temporary folder: a
; program cannot remove its own file, and the command processor waits for
; the copy and removes it. The paths reach it through its environment and
; are read after its command line is parsed (!name!), so that no character
; in them is taken for a command; it runs without a window.
Function un.StartCopy
  System::Call 'kernel32::SetEnvironmentVariableW(w "ULMORA_UNINSTALL_COPY", w r2)'
  System::Call 'kernel32::SetEnvironmentVariableW(w "ULMORA_UNINSTALL_DIR", w "$INSTDIR")'
  StrCpy $4 '"$SYSDIR\cmd.exe" /d /v:on /s /c "start "" /wait "!ULMORA_UNINSTALL_COPY!" $3 _?=!ULMORA_UNINSTALL_DIR!&del /f /q "!ULMORA_UNINSTALL_COPY!""'
  ; STARTUPINFOW (104 bytes, its size first) and PROCESS_INFORMATION.
  System::Alloc 104
  Pop $5
  System::Call '*$5(i 104)'
  System::Alloc 24
  Pop $6
  ; CREATE_NO_WINDOW; started in the temporary folder, since a program's
  ; current folder cannot be removed while it runs.
  System::Call 'kernel32::CreateProcessW(p 0, w r4, p 0, p 0, i 0, i 0x08000000, p 0, w "$TEMP", p r5, p r6) i .r7'
  ${If} $7 <> 0
    System::Call '*$6(p .r8, p .r9)'
    System::Call 'kernel32::CloseHandle(p r8)'
    System::Call 'kernel32::CloseHandle(p r9)'
  ${EndIf}
  System::Free $5
  System::Free $6
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.TakeLock
  StrCpy $WaitDir $INSTDIR
  Call un.WaitForProgram
  ; A move that was cut off names both its folders in the entry (Moving),
  ; whichever of them the entry's other values name: the uninstaller of
  ; either is the entry's, and the other folder's copy goes too ($R2, with
  ; the $R3 parents made for it).
  StrCpy $R2 ""
  StrCpy $R4 ""
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "Moving"
  ${If} $R0 != ""
    ${WordFind} $R0 "|" "#" $R1
    ${If} $R1 = 4
      ${WordFind} $R0 "|" "+2" $R1
      ${WordFind} $R0 "|" "+4" $R5
      ${If} $R1 == $INSTDIR
        StrCpy $R2 $R5
        ${WordFind} $R0 "|" "+1" $R4
        ${WordFind} $R0 "|" "+3" $R3
      ${ElseIf} $R5 == $INSTDIR
        StrCpy $R2 $R1
        ${WordFind} $R0 "|" "+3" $R4
        ${WordFind} $R0 "|" "+1" $R3
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $R2 != ""
    StrCpy $WaitDir $R2
    Call un.WaitForProgram
  ${EndIf}
  ; The entry and the shortcut are this folder's only while the entry names
  ; it: another folder's stay.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $1 0
  ${If} $0 == $INSTDIR
  ${OrIf} $R2 != ""
    ClearErrors
    ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "MadeParents"
    ${IfThen} ${Errors} ${|} StrCpy $1 0 ${|}
    ${IfThen} $R4 != "" ${|} IntOp $1 $R4 + 0 ${|}
    Delete "$SMPROGRAMS\${APP_NAME}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  ${If} $R2 != ""
    Push $1
    StrCpy $0 $R2
    IntOp $1 $R3 + 0
    Call un.RemoveFolder
    Pop $1
  ${EndIf}
  StrCpy $0 $INSTDIR
  Call un.RemoveFolder
  ; Run in place, the uninstaller cannot remove its own file while it runs:
  ; Windows lets it move the file away, and the folder goes now; else the
  ; folder goes as soon as this run has ended. Either way a copy of the
  ; uninstaller removes the file once this run has ended.
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    GetTempFileName $2
    Delete $2
    ClearErrors
    Rename "$INSTDIR\${UNINSTALLER}" $2
    ${IfNot} ${Errors}
      StrCpy $4 $2
      Call un.RemoveFolder
      ${GetFileName} $4 $3
      StrCpy $3 "/CLEANUP=$1 /MOVED=$3"
    ${Else}
      StrCpy $4 "$INSTDIR\${UNINSTALLER}"
      StrCpy $3 "/CLEANUP=$1"
    ${EndIf}
    GetTempFileName $2
    Delete $2
    CopyFiles /SILENT $4 $2
    Call un.StartCopy
  ${EndIf}
SectionEnd
