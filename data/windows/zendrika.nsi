; The Windows installer: both programs under Program Files, a Start-menu entry, an uninstaller
; registered with Windows, and an inbound firewall rule for the devices' UDP port limited to the
; two programs (removed again on uninstall). Silent with /S. Made by makensis with
;   -DVERSION=<x.y> -DSTAGE=<folder with the files> -DOUTFILE=<installer>
; A 64-bit installer for 64-bit programs (and it runs where only 64-bit Windows programs do).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
!include "x64.nsh"
!include "MUI2.nsh"

!define PRODUCT "Zendrika"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PORT 24776

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 The Zendrika developers"

!define MUI_ICON "${STAGE}\zendrika.ico"
!define MUI_UNICON "${STAGE}\zendrika.ico"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows."
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

; The rules let the devices' answers (broadcasts to the port) in for these two programs only.
!macro AddFirewallRules
    nsExec::ExecToLog 'netsh advfirewall firewall add rule name="${PRODUCT}" dir=in action=allow program="$INSTDIR\zendrika.exe" protocol=UDP localport=${PORT} enable=yes'
    Pop $0
    nsExec::ExecToLog 'netsh advfirewall firewall add rule name="${PRODUCT} command line" dir=in action=allow program="$INSTDIR\zendrika-cli.exe" protocol=UDP localport=${PORT} enable=yes'
    Pop $0
!macroend
!macro DeleteFirewallRules
    nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${PRODUCT}" dir=in program="$INSTDIR\zendrika.exe"'
    Pop $0
    nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${PRODUCT} command line" dir=in program="$INSTDIR\zendrika-cli.exe"'
    Pop $0
!macroend

Section "Install"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGE}\zendrika.exe"
    File "${STAGE}\zendrika-cli.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\zendrika.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

    ; A rule left by an earlier installation goes first, so that there is one of each.
    !insertmacro DeleteFirewallRules
    !insertmacro AddFirewallRules

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Zendrika developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zendrika.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    !insertmacro DeleteFirewallRules
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    Delete "$INSTDIR\zendrika.exe"
    Delete "$INSTDIR\zendrika-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
