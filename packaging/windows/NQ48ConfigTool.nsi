; Installer of the NQ48 Configuration Tool for Windows x86_64, built on Linux with makensis
; by scripts/windows-package.sh:
;   makensis -DVERSION=1.0.0 -DDIST=<runnable folder> -DICON=<.ico> -DOUTFILE=<setup.exe> \
;            NQ48ConfigTool.nsi
; Installs the tool and nq48ctl.exe into Program Files, adds a Start-menu shortcut and an
; entry in Add/Remove Programs, and (an option, on by default) inbound rules of Windows
; Defender Firewall for the two programs, which the uninstaller removes again. /S installs and uninstalls silently. The uninstaller leaves
; the user's settings (HKCU\Software\Pluvo Systems\NQ48ConfigTool) in place.
; 64-bit, like the tool: no 32-bit layer needed under Wine or Windows.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | DIST | ICON | OUTFILE
  !error "define VERSION, DIST, ICON and OUTFILE (see scripts/windows-package.sh)"
!endif

!define APP_NAME "NQ48 Configuration Tool"
!define APP_EXE "NQ48ConfigTool.exe"
!define COMPANY "Pluvo Systems"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\NQ48ConfigTool"
!define SHORTCUT "$SMPROGRAMS\${APP_NAME}.lnk"

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\NQ48ConfigTool"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${COMPANY}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COMPANY}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"
; The pages in English or Japanese: the installer asks, offering the one of the PC's
; language first, and the uninstaller speaks the language chosen then.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; English first: the language of a PC in neither language, as for the tool.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_RESERVEFILE_LANGDLL

LangString FIREWALL_SECTION ${LANG_JAPANESE} "Windows ファイアウォールで受信を許可する"
LangString FIREWALL_SECTION ${LANG_ENGLISH} "Allow the tool through Windows Firewall"
LangString FIREWALL_DESC ${LANG_JAPANESE} "NQ48 の検索の応答を受け取るための受信規則を追加します。"
LangString FIREWALL_DESC ${LANG_ENGLISH} "Adds inbound rules so that the units' answers to a search reach the tool."
LangString PROGRAM_DESC ${LANG_JAPANESE} "ツールと nq48ctl をインストールします。"
LangString PROGRAM_DESC ${LANG_ENGLISH} "Installs the tool and nq48ctl."
LangString NEEDS_64BIT ${LANG_JAPANESE} "${APP_NAME} には 64 ビット版の Windows が必要です。"
LangString NEEDS_64BIT ${LANG_ENGLISH} "${APP_NAME} needs 64-bit Windows."

Function .onInit
  SetRegView 64
  !insertmacro MUI_LANGDLL_DISPLAY
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "$(NEEDS_64BIT)" /SD IDOK
    Abort
  ${EndIf}
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MUI_UNGETLANGUAGE
  SetShellVarContext all
FunctionEnd

Section "${APP_NAME}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${DIST}\${APP_EXE}"
  File "${DIST}\nq48ctl.exe"
  File "${DIST}\*.dll"
  SetOutPath "$INSTDIR\platforms"
  File "${DIST}\platforms\*.dll"
  SetOutPath "$INSTDIR\styles"
  File "${DIST}\styles\*.dll"
  SetOutPath "$INSTDIR\translations"
  File "${DIST}\translations\qtbase_ja.qm"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The answers to a broadcast search come from the units' own addresses, which the
; firewall's connection tracking does not match to the request, so they need a rule.
; A failure (no firewall service) leaves the installation as it is.
Section "$(FIREWALL_SECTION)" SecFirewall
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${APP_NAME}" dir=in action=allow program="$INSTDIR\${APP_EXE}" enable=yes'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${APP_NAME} (nq48ctl)" dir=in action=allow program="$INSTDIR\nq48ctl.exe" enable=yes'
  Pop $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "FirewallRules" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} $(PROGRAM_DESC)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecFirewall} $(FIREWALL_DESC)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Only what the installer put there goes, so a folder chosen by mistake loses nothing else.
Section "Uninstall"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "FirewallRules"
  ${If} $0 == 1
    nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${APP_NAME}" program="$INSTDIR\${APP_EXE}"'
    Pop $0
    nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${APP_NAME} (nq48ctl)" program="$INSTDIR\nq48ctl.exe"'
    Pop $0
  ${EndIf}
  Delete "$INSTDIR\${APP_EXE}"
  Delete "$INSTDIR\nq48ctl.exe"
  Delete "$INSTDIR\Qt6*.dll"
  Delete "$INSTDIR\libstdc++-6.dll"
  Delete "$INSTDIR\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\libwinpthread-1.dll"
  Delete "$INSTDIR\platforms\q*.dll"
  Delete "$INSTDIR\styles\q*.dll"
  Delete "$INSTDIR\translations\qtbase_ja.qm"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR\translations"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\${COMPANY}"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
