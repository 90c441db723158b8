; The Ulmora installer: installs the program for the current user into
; %LOCALAPPDATA%\Programs\Ulmora, with a start-menu entry, an entry in the
; system's list of installed programs, and an uninstaller that removes what
; was installed (the program's own data, kept elsewhere, stays). It speaks
; Turkish.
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
; and NSIS's own /S (nothing shown at all).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all

!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
${StrStr}

!define APP_NAME "Ulmora"
!define APP_EXE "ulmora.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_NAME}"
; How long an install or uninstall waits for a running program to end.
!define WAIT_TENTHS 600

Name "${APP_NAME}"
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
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} Kurulumu"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 ${APP_NAME}. All rights reserved."

Var Passive
Var Update
Var Restart
Var ProgramArgs
; The last words of the window's title: "Tamamlandı" unless the run gave up.
Var EndCaption

LangString WaitingText ${LANG_TURKISH} "${APP_NAME}'nın kapanması bekleniyor…"
LangString RunningText ${LANG_TURKISH} "${APP_NAME} çalışıyor. ${APP_NAME}'yı kapatın, ardından Yeniden Dene'yi seçin."
LangString StillRunningText ${LANG_TURKISH} "${APP_NAME} hâlâ çalıştığı için hiçbir şey değiştirilmedi."
LangString GaveUpCaption ${LANG_TURKISH} "Yapılamadı"
LangString ^CompletedSubCaption ${LANG_TURKISH} ": $EndCaption"
LangString ^UnCompletedSubCaption ${LANG_TURKISH} ": $EndCaption"

Page directory SkipWhenAsked
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
  StrCpy $EndCaption "$(^Completed)"
FunctionEnd

; $ProgramArgs from the form the updater writes back to the command line:
; "~" and two hexadecimal digits stand for that character.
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
      IntOp $3 0x$3 + 0
      IntFmt $3 "%c" $3
    ${EndIf}
    StrCpy $ProgramArgs "$ProgramArgs$3"
  ${EndWhile}
FunctionEnd

Function SkipWhenAsked
  ${If} $Passive = 1
  ${OrIf} $Update = 1
    Abort
  ${EndIf}
FunctionEnd

; Waits until the program at $INSTDIR has ended: Windows keeps a running
; program's file from being opened for writing. The updater ends the program
; right after starting the installer, so an update (shown with /P, or nothing
; shown with /S) says that it waits and waits for up to a minute; an install or
; uninstall that a person started asks them at once to close the program.
; Giving up ends the run with exit code 2 and nothing changed.
!macro WAIT_FOR_PROGRAM un
Function ${un}WaitForProgram
  StrCpy $9 0
  ${DoWhile} ${FileExists} "$INSTDIR\${APP_EXE}"
    ClearErrors
    FileOpen $8 "$INSTDIR\${APP_EXE}" a
    ${IfNot} ${Errors}
      FileClose $8
      ${Break}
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
FunctionEnd

Function ${un}GiveUp
  StrCpy $EndCaption "$(GaveUpCaption)"
  SetErrorLevel 2
  Abort "$(StillRunningText)"
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM ""
!insertmacro WAIT_FOR_PROGRAM "un."

Section "${APP_NAME}"
  SetShellVarContext current
  Call WaitForProgram
  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "${STAGE}/${APP_EXE}"
  File "${STAGE}/WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\${APP_EXE}$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /S"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function .onInstSuccess
  ${If} $Restart = 1
    Exec '"$INSTDIR\${APP_EXE}" $ProgramArgs'
  ${EndIf}
FunctionEnd

Function un.onInit
  StrCpy $Passive 0
  StrCpy $EndCaption "$(^Completed)"
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.WaitForProgram
  Delete "$INSTDIR\${APP_EXE}"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: whatever else is in the folder was not ours.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
