; The Ulmora installer: installs the program for the current user into
; %LOCALAPPDATA%\Programs\Ulmora, with a start-menu entry, an entry in the
; system's list of installed programs, and an uninstaller that removes what
; was installed (the program's own data, kept elsewhere, stays). It speaks
; Turkish.
;
; A user has one installation: an install into another folder than the listed
; one moves it there, removing the listed one's files once the new ones are in
; place. Whether the listed folder is another one is asked of the folders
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
; and NSIS's own /S (nothing shown at all).
;
; Exit codes, as a deployment tool reads them (the README's table):
;   0 done; 1 (NSIS's own) cancelled by the person at a page, nothing
;   changed; 2 the program kept running, nothing changed; 3 the folder
;   cannot be used (/D= or a folder that cannot be made), nothing installed;
;   4 failed (a file could not be written); 5 installed, but the listed
;   installation elsewhere was kept, since it could not be told whether it is
;   this folder. Refusals, failures and the kept installation are also
;   written to %TEMP%\Ulmora-setup.log.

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
!define EXIT_RUNNING 2
!define EXIT_UNUSABLE_DIR 3
!define EXIT_FAILED 4
!define EXIT_KEPT_OTHER 5
!define LOG_FILE "$TEMP\${APP_NAME}-setup.log"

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
; What the folders say of $OldDir: "same" (it is $INSTDIR), "other", "gone"
; or "unknown".
Var OldIs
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
LangString UnusableDirText ${LANG_TURKISH} "${APP_NAME} bu klasöre kurulamaz: $R9. Hiçbir şey kurulmadı."
LangString WriteFailedText ${LANG_TURKISH} "${APP_NAME}'nın dosyaları $INSTDIR klasörüne yazılamadı; kurulum tamamlanmadı."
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
  Call RefuseUnusableDir
FunctionEnd

; NSIS's engine takes /D= before any of this script runs and, when the folder
; cannot be used (its parent is a file, it is a drive's root, its drive does
; not exist), silently puts the default folder in its place. A run told where
; to install never installs elsewhere: it ends with nothing installed. The
; engine cut " /D=<folder>" off $CMDLINE, the process's own command line
; still has it.
Function RefuseUnusableDir
  System::Call 'kernel32::GetCommandLineW() w .r0'
  StrLen $1 $CMDLINE
  StrCpy $0 $0 "" $1
  StrCpy $1 $0 4
  ${If} $1 == " /D="
    StrCpy $R9 $0 "" 4
    ${If} $R9 != $INSTDIR
      Push "$(UnusableDirText)"
      Call Log
      MessageBox MB_OK|MB_ICONSTOP "$(UnusableDirText)" /SD IDOK
      SetErrorLevel ${EXIT_UNUSABLE_DIR}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Pops a text: a line of the log that a deployment tool reads beside the exit
; code, and of the details a shown run lists.
Function Log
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

; Pops a path; pushes it in one plain form: no \\?\ prefix, `.` and `..`
; resolved (GetFullPathNameW works on the text alone), no trailing backslash.
Function PlainPath
  Exch $0
  Push $1
  Push $2
  StrCpy $1 $0 8
  StrCpy $2 $0 4
  ${If} $1 == "\\?\UNC\"
    StrCpy $0 $0 "" 8
    StrCpy $0 "\\$0"
  ${ElseIf} $2 == "\\?\"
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
      ; The clerk stopped the wait: nothing was changed, nothing to show.
      Call ${un}EndWait
      StrCpy $Failed 1
      SetErrorLevel ${EXIT_RUNNING}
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

Section "${APP_NAME}"
  SetShellVarContext current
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

  ; The folder's parents that do not exist yet are made here.
  StrCpy $MadeParents 0
  ${GetParent} $INSTDIR $0
  ${DoWhile} $0 != ""
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${Break} ${|}
    IntOp $MadeParents $MadeParents + 1
    ${GetParent} $0 $0
  ${Loop}

  SetOutPath "$INSTDIR"
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $R9 $INSTDIR
    StrCpy $Failed 1
    SetErrorLevel ${EXIT_UNUSABLE_DIR}
    Push "$(UnusableDirText)"
    Call Log
    Abort
  ${EndIf}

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
    StrCpy $MadeParents 0
    ClearErrors
    ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "MadeParents"
    ${IfNotThen} ${Errors} ${|} StrCpy $MadeParents $0 ${|}
  ${EndIf}

  ; A file that could not be written (NSIS goes on without it when nothing
  ; is shown) is a failed run: the installation elsewhere stays.
  SetOverwrite on
  ClearErrors
  File "${STAGE}/${APP_EXE}"
  File "${STAGE}/WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    StrCpy $Failed 1
    SetErrorLevel ${EXIT_FAILED}
    Push "$(WriteFailedText)"
    Call Log
    Abort
  ${EndIf}

  ; The new files are in place: the listed installation elsewhere goes, and
  ; its entry with it. The new files are held open meanwhile, so that not even
  ; a folder wrongly told apart could have them removed.
  ${If} $OldIs == "other"
    FileOpen $5 "$INSTDIR\${APP_EXE}" r
    FileOpen $6 "$INSTDIR\WebView2Loader.dll" r
    FileOpen $7 "$INSTDIR\${UNINSTALLER}" r
    ClearErrors
    ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "MadeParents"
    ${IfThen} ${Errors} ${|} StrCpy $1 0 ${|}
    StrCpy $0 $OldDir
    Call RemoveFolder
    FileClose $5
    FileClose $6
    FileClose $7
  ${EndIf}
  ${If} $OldIs != "same"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  ${If} $OldIs == "unknown"
    Push "$(KeptOtherText)"
    Call Log
    SetErrorLevel ${EXIT_KEPT_OTHER}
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
