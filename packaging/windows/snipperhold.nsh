; Snipperhold's own parts of the installer and uninstaller, included by
; CPack's NSIS script after the Modern UI (CPACK_NSIS_DEFINES). Only what
; Debian's NSIS brings: LogicLib, nsDialogs, FileFunc and the System plugin.
; Texts are in Japanese on a Japanese Windows, in English elsewhere.

Target amd64-unicode

!include LogicLib.nsh
!include nsDialogs.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define LANGUAGE_JAPANESE 1041
; CPACK_PACKAGE_VENDOR and CPACK_PACKAGE_INSTALL_REGISTRY_KEY
; (packaging.cmake); VERSION comes from CPack's script.
!define VENDOR_KEY "Software\Snipperhold developers"
!define PRODUCT_KEY "${VENDOR_KEY}\Snipperhold ${VERSION}"

;--------------------------------
; A running Snipperhold, before its files are replaced or removed.
;
; The program keeps a hidden window of this class
; (src/platform/win32/win32terminationrequests.cpp); WM_CLOSE to it ends the
; program by its ordinary close path, which writes its settings and kept
; history. A copy that does not end in time, or an older one without that
; window, keeps its .exe open: the user is asked to end it.
!define CLOSE_REQUEST_CLASS "Snipperhold.CloseRequest"
!define CLOSE_WAIT_MS 20000
!define SYNCHRONIZE 0x00100000

!macro defineCloseRunningSnipperhold un
Function ${un}closeRunningSnipperhold
  Push $0
  Push $1
  Push $2
  ${Do}
    FindWindow $0 "${CLOSE_REQUEST_CLASS}"
    ${If} $0 <> 0
      DetailPrint "Snipperhold: WM_CLOSE"
      System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1) i'
      System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2'
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
      ${If} $2 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p r2, i ${CLOSE_WAIT_MS}) i .r1'
        System::Call 'kernel32::CloseHandle(p r2)'
      ${EndIf}
    ${EndIf}
    ; Whatever copy still runs from here holds its .exe open for writing.
    ${IfNot} ${FileExists} "$INSTDIR\bin\snipperhold.exe"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $1 "$INSTDIR\bin\snipperhold.exe" a
    ${IfNot} ${Errors}
      FileClose $1
      ${Break}
    ${EndIf}
    ${If} $LANGUAGE = ${LANGUAGE_JAPANESE}
      StrCpy $1 "Snipperhold が実行中です。$\r$\n$\r$\nタスクトレイのアイコンのメニューの「終了」で Snipperhold を終了してから、「再試行」を押してください。"
    ${Else}
      StrCpy $1 "Snipperhold is running.$\r$\n$\r$\nEnd it from the menu of its tray icon, then choose Retry."
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION $1 /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro defineCloseRunningSnipperhold ""
!insertmacro defineCloseRunningSnipperhold "un."

;--------------------------------
; This version installed already: the user is asked whether to uninstall it
; first, in the installer's language (a silent install does so without
; asking). In place of CPack's own question, which is in English only. The
; question comes when the installer's window opens; a silent installer has
; no window and asks (itself) before the files are copied.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Snipperhold ${VERSION}"
!define MUI_CUSTOMFUNCTION_GUIINIT uninstallOldVersionFirst

Function uninstallOldVersionFirst
  Push $0
  Push $1
  Push $2
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $0 != ""
    ${If} $LANGUAGE = ${LANGUAGE_JAPANESE}
      StrCpy $1 "Snipperhold は既にインストールされています。$\n$\n新しいバージョンをインストールする前に、古いバージョンをアンインストールしますか?"
    ${Else}
      StrCpy $1 "Snipperhold is already installed.$\n$\nDo you want to uninstall the old version before installing the new one?"
    ${EndIf}
    MessageBox MB_YESNOCANCEL|MB_ICONEXCLAMATION $1 /SD IDYES IDYES uninstall IDNO keep
    Abort
  uninstall:
    ; The uninstaller runs in place (_?=, no copy of itself), so that it is
    ; over when ExecWait returns; the registry may hold its path quoted.
    StrCpy $1 $0 1
    ${If} $1 == '"'
      StrCpy $0 $0 "" 1
    ${EndIf}
    StrCpy $1 $0 1 -1
    ${If} $1 == '"'
      StrCpy $0 $0 -1
    ${EndIf}
    ${GetParent} $0 $2
    ClearErrors
    ExecWait '"$0" /S _?=$2'
    ${If} ${Errors}
      ${If} $LANGUAGE = ${LANGUAGE_JAPANESE}
        StrCpy $1 "古いバージョンをアンインストールできませんでした。"
      ${Else}
        StrCpy $1 "Uninstall failed."
      ${EndIf}
      MessageBox MB_OK|MB_ICONSTOP $1 /SD IDOK
      Abort
    ${EndIf}
  keep:
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function uninstallOldVersionFirstWhenSilent
  ${If} ${Silent}
    Call uninstallOldVersionFirst
  ${EndIf}
FunctionEnd

;--------------------------------
; The Start-menu entry of the uninstaller, which CPack names "Uninstall":
; in Japanese where the installer runs in Japanese. The uninstaller removes
; it under either name.
!define UNINSTALL_ENTRY_JAPANESE "アンインストール"

Function nameUninstallEntry
  ${If} $LANGUAGE = ${LANGUAGE_JAPANESE}
  ${AndIf} ${FileExists} "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk"
    Delete "$SMPROGRAMS\$STARTMENU_FOLDER\${UNINSTALL_ENTRY_JAPANESE}.lnk"
    Rename "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk" "$SMPROGRAMS\$STARTMENU_FOLDER\${UNINSTALL_ENTRY_JAPANESE}.lnk"
  ${EndIf}
FunctionEnd

Function un.removeUninstallEntry
  Delete "$SMPROGRAMS\$MUI_TEMP\${UNINSTALL_ENTRY_JAPANESE}.lnk"
FunctionEnd

;--------------------------------
; The finish page's "Run Snipperhold": the installer runs elevated, and so
; would a program it starts, with the administrator's view of the user's
; files. Explorer runs as the signed-in user: it starts the program.
!define MUI_FINISHPAGE_RUN_FUNCTION runSnipperholdAsSignedInUser
Function runSnipperholdAsSignedInUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\bin\snipperhold.exe"'
FunctionEnd

;--------------------------------
; The user's own files: the settings, the kept clipboard history and the
; lock of the running instance, in %LOCALAPPDATA%\Snipperhold
; (src/platform/win32/win32userfiles.cpp). Kept unless the user ticks the
; box of the uninstaller's first page, or gives /REMOVEUSERDATA on its
; command line (with /S).
Var userDataFolder
Var removeUserData
Var removeUserDataBox
Var userDataChoiceMade

Function un.initUserDataChoice
  ${If} $userDataChoiceMade == ""
    StrCpy $userDataChoiceMade 1
    ; The uninstaller's own environment, not $LOCALAPPDATA: that names the
    ; all-users folder while the uninstaller works for all users.
    ReadEnvStr $userDataFolder LOCALAPPDATA
    ${If} $userDataFolder == ""
      StrCpy $userDataFolder "$PROFILE\AppData\Local"
    ${EndIf}
    StrCpy $userDataFolder "$userDataFolder\Snipperhold"
    StrCpy $removeUserData ${BST_UNCHECKED}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVEUSERDATA" $1
    ${IfNot} ${Errors}
      StrCpy $removeUserData ${BST_CHECKED}
    ${EndIf}
  ${EndIf}
FunctionEnd

; The Modern UI's header, set as its own pages set it.
!macro setPageHeader title subtitle
  GetDlgItem $0 $HWNDPARENT 1037
  SendMessage $0 ${WM_SETTEXT} 0 "STR:${title}"
  GetDlgItem $0 $HWNDPARENT 1038
  SendMessage $0 ${WM_SETTEXT} 0 "STR:${subtitle}"
!macroend

UninstPage custom un.userDataPage un.userDataPageLeave

Function un.userDataPage
  Call un.initUserDataChoice
  ${If} $LANGUAGE = ${LANGUAGE_JAPANESE}
    !insertmacro setPageHeader "履歴と設定" "Snipperhold がこのユーザーのために保存したファイル"
    StrCpy $1 "Snipperhold は設定と、残すよう選んだときにはクリップボードの履歴を、次のフォルダーに保存しています。$\r$\n$\r$\n$userDataFolder$\r$\n$\r$\nこれらのファイルは、後でもう一度インストールするときのために残しておけます。"
    StrCpy $2 "履歴と設定も削除する"
  ${Else}
    !insertmacro setPageHeader "History and settings" "Files Snipperhold keeps for you"
    StrCpy $1 "Snipperhold keeps its settings, and your clipboard history when you chose to keep it, in this folder:$\r$\n$\r$\n$userDataFolder$\r$\n$\r$\nThey can stay there for a later installation."
    StrCpy $2 "Also remove my clipboard history and settings"
  ${EndIf}
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 60u $1
  Pop $0
  ${NSD_CreateCheckbox} 0 70u 100% 12u $2
  Pop $removeUserDataBox
  ${NSD_SetState} $removeUserDataBox $removeUserData
  nsDialogs::Show
FunctionEnd

Function un.userDataPageLeave
  ${NSD_GetState} $removeUserDataBox $removeUserData
FunctionEnd

Function un.removeUserDataIfChosen
  Call un.initUserDataChoice
  ${If} $removeUserData == ${BST_CHECKED}
    DetailPrint "Snipperhold: $userDataFolder"
    Delete "$userDataFolder\Snipperhold.ini"
    Delete "$userDataFolder\history.txt"
    ; What an interrupted write leaves beside them.
    Delete "$userDataFolder\Snipperhold.ini.*"
    Delete "$userDataFolder\history.txt.*"
    Delete "$userDataFolder\snipperhold-*.lock"
    ; Anything else the user put there stays, and so the folder.
    RMDir "$userDataFolder"
  ${EndIf}
FunctionEnd

;--------------------------------
; The uninstaller's own steps, before CPack's removes the installed files.
Function un.beforeRemovingFiles
  Call un.closeRunningSnipperhold
  Call un.removeUserDataIfChosen
  ; CPack's uninstaller removes the key of this version but leaves the
  ; vendor's key above it, then empty.
  DeleteRegKey SHCTX "${PRODUCT_KEY}"
  DeleteRegKey /ifempty SHCTX "${VENDOR_KEY}"
FunctionEnd
