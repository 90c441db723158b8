; The Ulmora installer: installs the program for the current user into
; %LOCALAPPDATA%\Programs\Ulmora, with a start-menu entry, an entry in the
; system's list of installed programs, and an uninstaller that removes what
; was installed (the program's own data, kept elsewhere, stays). It speaks
; Turkish.
;
; A user has one installation: an install into another folder than the listed
; one moves it there, removing the listed one's files once the new ones are in
; place. An uninstaller removes the uninstall entry and the start-menu entry
; only while the entry names its own folder.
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
; and NSIS's own /S (nothing shown at all).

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
; How many of the installation folder's parents the installer made (and the
; uninstaller removes when they are empty).
Var MadeParents
; The uninstaller's second run, which removes its first run's file: /CLEANUP=<parents>.
Var Cleanup

LangString WaitingText ${LANG_TURKISH} "${APP_NAME}'nın kapanması bekleniyor…"
; The box's buttons speak the language of Windows, not the installer's: the
; text names none of them.
LangString RunningText ${LANG_TURKISH} "${APP_NAME} çalışıyor. Devam etmek için önce ${APP_NAME}'yı kapatın."
LangString StillRunningText ${LANG_TURKISH} "${APP_NAME} hâlâ çalıştığı için hiçbir şey değiştirilmedi."
LangString GaveUpCaption ${LANG_TURKISH} "Yapılamadı"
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
      ; The clerk stopped the wait: nothing was changed, nothing to show.
      Call ${un}EndWait
      StrCpy $Failed 1
      SetErrorLevel 2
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
  SetErrorLevel 2
  ${If} ${Silent}
    Abort "$(StillRunningText)"
  ${EndIf}
  DetailPrint "$(StillRunningText)"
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
!macro REMOVE_FOLDER un
Function ${un}RemoveFolder
  Delete "$0\${APP_EXE}"
  Delete "$0\WebView2Loader.dll"
  Delete "$0\${UNINSTALLER}"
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

Section "${APP_NAME}"
  SetShellVarContext current
  StrCpy $WaitDir $INSTDIR
  Call WaitForProgram
  ; The listed installation, when this one goes elsewhere: its program must
  ; have ended too, since its files go.
  ReadRegStr $OldDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $OldDir != ""
    ${If} $OldDir == $INSTDIR
    ${OrIfNot} ${FileExists} "$OldDir\*.*"
      StrCpy $OldDir ""
    ${EndIf}
  ${EndIf}
  ${If} $OldDir != ""
    StrCpy $WaitDir $OldDir
    Call WaitForProgram
  ${EndIf}

  ; The folder's parents that do not exist yet are made here; an installation
  ; over itself keeps the count its first install wrote.
  StrCpy $MadeParents 0
  ${GetParent} $INSTDIR $0
  ${DoWhile} $0 != ""
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${Break} ${|}
    IntOp $MadeParents $MadeParents + 1
    ${GetParent} $0 $0
  ${Loop}
  ${If} $MadeParents = 0
  ${AndIf} $OldDir == ""
    ClearErrors
    ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "MadeParents"
    ${IfNotThen} ${Errors} ${|} StrCpy $MadeParents $0 ${|}
  ${EndIf}

  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "${STAGE}/${APP_EXE}"
  File "${STAGE}/WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The new files are in place: the listed installation elsewhere goes, and
  ; its entry with it.
  ${If} $OldDir != ""
    ClearErrors
    ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "MadeParents"
    ${IfThen} ${Errors} ${|} StrCpy $1 0 ${|}
    StrCpy $0 $OldDir
    Call RemoveFolder
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}"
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
SectionEnd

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
; once the first run has ended, its file and the folder go.
Function un.CleanUp
  SetSilent silent
  ${ForEach} $0 1 600 + 1
    Delete "$INSTDIR\${UNINSTALLER}"
    ${IfNotThen} ${FileExists} "$INSTDIR\${UNINSTALLER}" ${|} ${Break} ${|}
    Sleep 100
  ${Next}
  StrCpy $0 $INSTDIR
  IntOp $1 $Cleanup + 0
  Call un.RemoveFolder
  Quit
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  StrCpy $WaitDir $INSTDIR
  Call un.WaitForProgram
  ; The entry and the shortcut are this folder's only while the entry names
  ; it: another folder's stay.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $1 0
  ${If} $0 == $INSTDIR
    ClearErrors
    ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "MadeParents"
    ${IfThen} ${Errors} ${|} StrCpy $1 0 ${|}
    Delete "$SMPROGRAMS\${APP_NAME}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  StrCpy $0 $INSTDIR
  Call un.RemoveFolder
  ; Run in place, the uninstaller cannot remove its own file while it runs:
  ; Windows lets it move the file away, else a copy of it removes the file
  ; and the folder as soon as this run has ended.
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    GetTempFileName $2
    Delete $2
    ClearErrors
    Rename "$INSTDIR\${UNINSTALLER}" $2
    ${IfNot} ${Errors}
      Delete /REBOOTOK $2
      Call un.RemoveFolder
    ${Else}
      CopyFiles /SILENT "$INSTDIR\${UNINSTALLER}" $2
      Exec '"$2" /CLEANUP=$1 _?=$INSTDIR'
    ${EndIf}
  ${EndIf}
SectionEnd
