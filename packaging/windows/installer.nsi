; The per-user installer of the Windows client and its uninstaller (makensis, NSIS 3).
; Built by cmake/WindowsInstaller.cmake, which passes the build's names and files:
;   PRODUCT VERSION VERSION4 IDENTIFIER EXE SCHEME PUBLISHER    from the build's constants
;   STAGE   folder with the files to install (FILE_1 .. FILE_<FILES>, their names in it)
;   HELPER  orvane-setup-helper.exe          ICON  the brand's .ico          OUTFILE
; No elevation: everything goes below the user's profile and HKEY_CURRENT_USER.
; Exit codes (docs/windows.md): 0 done, 1 cancelled, 2 cannot run here, 3 the client is still
; running, 4 a write failed.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS Win10
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include WinVer.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define SCHEME_KEY "Software\Classes\${SCHEME}"
!define SCHEME_COMMAND '"$INSTDIR\${EXE}" "%1"'
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALLER "uninstall.exe"
; The Evergreen WebView2 Runtime's client key; its "pv" value is the installed version.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
!define CLOSE_SECONDS 10

!define EXIT_CANCELLED 1
!define EXIT_CANNOT_RUN 2
!define EXIT_STILL_RUNNING 3
!define EXIT_WRITE_FAILED 4

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the last installation went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show
AutoCloseWindow true
; A file that cannot be written stops the installation (Retry or Cancel, never Ignore).
AllowSkipFiles off

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var PurgeUserData

; --- shared by the installer and the uninstaller -------------------------------------------------

!macro StopOnWriteError what
  ${If} ${Errors}
    DetailPrint "Could not write ${what}"
    MessageBox MB_OK|MB_ICONSTOP "Could not write ${what}. Setup stopped there." /SD IDOK
    SetErrorLevel ${EXIT_WRITE_FAILED}
    Quit
  ${EndIf}
!macroend

; A running client is asked to close as the user would close it (it then writes its window state),
; given CLOSE_SECONDS, and never ended by force: if it is still running, nothing is changed.
!macro CloseRunningClient un
Function ${un}CloseRunningClient
  InitPluginsDir
  File "/oname=$PLUGINSDIR\setup-helper.exe" "${HELPER}"
  StrCpy $0 ""
  ClearErrors
  ExecWait '"$PLUGINSDIR\setup-helper.exe" running "$INSTDIR\${EXE}"' $0
  ${If} ${Errors}
  ${OrIf} $0 == ""
  ${OrIfNot} $0 == 0
  ${AndIfNot} $0 == 3
    MessageBox MB_OK|MB_ICONSTOP "Setup could not run its helper in $PLUGINSDIR." /SD IDOK
    SetErrorLevel ${EXIT_CANNOT_RUN}
    Quit
  ${EndIf}
  ${If} $0 == 3
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "${PRODUCT} is running. Setup will close it (as when you close its window, so it keeps its window position) and then go on." /SD IDOK IDOK close
    SetErrorLevel ${EXIT_CANCELLED}
    Quit
  close:
    DetailPrint "Closing ${PRODUCT} (at most ${CLOSE_SECONDS} s)"
    ExecWait '"$PLUGINSDIR\setup-helper.exe" close "$INSTDIR\${EXE}" ${CLOSE_SECONDS}' $0
    ${If} $0 != 0
      DetailPrint "${PRODUCT} is still running"
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is still running: it did not close within ${CLOSE_SECONDS} seconds. Nothing was changed. Close ${PRODUCT} and run Setup again." /SD IDOK
      SetErrorLevel ${EXIT_STILL_RUNNING}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro CloseRunningClient ""
!insertmacro CloseRunningClient "un."

; --- install ------------------------------------------------------------------------------------

Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs Windows 10 or later." /SD IDOK
    SetErrorLevel ${EXIT_CANNOT_RUN}
    Quit
  ${EndIf}
FunctionEnd

; A file that could not be written, after the user gave up retrying (or at once when silent).
Function .onInstFailed
  SetErrorLevel ${EXIT_WRITE_FAILED}
FunctionEnd

; $0: the installed Evergreen runtime's version, or "" (the key absent, "pv" empty or 0.0.0.0).
; Per machine it is in the 32-bit view (WOW6432Node) on 64-bit Windows, and may be in the
; 64-bit one; per user below HKCU.
Function WebView2RuntimeVersion
  StrCpy $0 ""
  SetRegView 32
  ReadRegStr $1 HKLM "SOFTWARE\${WEBVIEW2_CLIENT}" "pv"
  ${If} $1 != ""
  ${AndIf} $1 != "0.0.0.0"
    StrCpy $0 $1
  ${EndIf}
  SetRegView 64
  ${If} $0 == ""
    ReadRegStr $1 HKLM "SOFTWARE\${WEBVIEW2_CLIENT}" "pv"
    ${If} $1 != ""
    ${AndIf} $1 != "0.0.0.0"
      StrCpy $0 $1
    ${EndIf}
  ${EndIf}
  ${If} $0 == ""
    ReadRegStr $1 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
    ${If} $1 != ""
    ${AndIf} $1 != "0.0.0.0"
      StrCpy $0 $1
    ${EndIf}
  ${EndIf}
  ClearErrors
FunctionEnd

Section "Install"
  Call CloseRunningClient

  SetOutPath "$INSTDIR"
  SetOverwrite on
  !include "${STAGE}\files.nsh"
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  !insertmacro StopOnWriteError "$INSTDIR\${UNINSTALLER}"

  ; The scheme, as the client registers it itself on every start, so the first link works
  ; before the first start.
  ClearErrors
  WriteRegStr HKCU "${SCHEME_KEY}" "" "URL:${IDENTIFIER} protocol"
  WriteRegStr HKCU "${SCHEME_KEY}" "URL Protocol" ""
  WriteRegStr HKCU "${SCHEME_KEY}\shell\open\command" "" '${SCHEME_COMMAND}'
  !insertmacro StopOnWriteError "HKCU\${SCHEME_KEY}"

  ; Start menu shortcut with the process's AppUserModelID (taskbar grouping, notifications).
  CreateDirectory "$SMPROGRAMS"
  StrCpy $0 ""
  ExecWait '"$PLUGINSDIR\setup-helper.exe" shortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "${IDENTIFIER}" "${PRODUCT}"' $0
  ${If} $0 != 0
    SetErrors
  ${EndIf}
  !insertmacro StopOnWriteError "${SHORTCUT}"

  ; Apps & features, per user.
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $1 $2 $3
  ClearErrors
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; _?= runs the uninstaller in place: NSIS would otherwise start a copy of it from %TEMP% and
  ; end at once, with 0, before anything is removed, and a deployment tool would see that code.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  !insertmacro StopOnWriteError "HKCU\${UNINSTALL_KEY}"

  Call WebView2RuntimeVersion
  ${If} $0 == ""
    DetailPrint "The Microsoft Edge WebView2 Runtime is not installed (${WEBVIEW2_PAGE})"
    MessageBox MB_OK|MB_ICONINFORMATION "${PRODUCT} is installed, but it also needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.$\n$\nDownload the Evergreen Runtime from Microsoft at ${WEBVIEW2_PAGE} and install it, then start ${PRODUCT} from the Start menu." /SD IDOK
  ${Else}
    DetailPrint "Microsoft Edge WebView2 Runtime $0"
  ${EndIf}
SectionEnd

; --- uninstall ----------------------------------------------------------------------------------

; /PURGE (silent or not) also removes the user's data; otherwise only an interactive answer does.
Function un.onInit
  StrCpy $PurgeUserData 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    StrCpy $PurgeUserData 1
  ${EndIf}
FunctionEnd

Function un.onUninstFailed
  SetErrorLevel ${EXIT_WRITE_FAILED}
FunctionEnd

Section "Uninstall"
  Call un.CloseRunningClient

  ${If} $PurgeUserData == 0
    MessageBox MB_YESNO|MB_DEFBUTTON2|MB_ICONQUESTION "Also remove your ${PRODUCT} data from this computer: window position, site permissions, zoom, and the web view's sign-in, cookies and cache?" /SD IDNO IDNO keep
    StrCpy $PurgeUserData 1
  keep:
  ${EndIf}

  !include "${STAGE}\uninstall-files.nsh"
  Delete "${SHORTCUT}"

  ; The scheme only while it still opens this installation: another one's stays.
  ReadRegStr $0 HKCU "${SCHEME_KEY}\shell\open\command" ""
  ${If} $0 == '${SCHEME_COMMAND}'
    DeleteRegKey HKCU "${SCHEME_KEY}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ${If} $PurgeUserData == 1
    DetailPrint "Removing the user's data"
    RMDir /r "$APPDATA\${IDENTIFIER}"
    RMDir /r "$LOCALAPPDATA\${IDENTIFIER}"
  ${EndIf}

  ; The uninstaller runs from its own file (see UninstallString), which Windows does not let a
  ; running program delete: a hidden cmd.exe removes it, and the folder if nothing else of the
  ; user's is in it, once this process has ended (it retries for about a minute). The per-user
  ; programs folder (which Setup may have made) goes too when nothing else is in it.
  ; Neither this process nor cmd.exe may keep the folder as its working folder.
  SetOutPath "$TEMP"
  ExecShell "" "$SYSDIR\cmd.exe" '/d /q /c for /l %n in (1,1,60) do (del /f /q "$INSTDIR\${UNINSTALLER}" 2>nul & rmdir "$INSTDIR" 2>nul & rmdir "$LOCALAPPDATA\Programs" 2>nul & if exist "$INSTDIR\${UNINSTALLER}" ping -n 2 127.0.0.1 >nul )' SW_HIDE
SectionEnd
