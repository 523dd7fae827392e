; SPDX-License-Identifier: MIT

; The Windows installer of Quorvane: quorvane.exe, the README, the licence, the notices
; of the runtime libraries linked into the program and the sample log in one folder, a
; Start-menu entry and an uninstaller that Windows lists among its programs. It installs
; for every user (into Program Files, which needs an administrator) or for the current
; user alone (into the user's own programs folder): an administrator is asked which,
; anyone else gets the per-user install. Silent runs take /S and choose with /AllUsers or
; /CurrentUser; without either, an administrator installs for all.
;
; Built by the Windows build's `installer` target, which passes VERSION, PROGRAM (the
; built quorvane.exe), SOURCE (the source tree) and OUTFILE.

Unicode true
; A 64-bit installer: it runs where the 64-bit program does, Wine without its 32-bit half included.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Quorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} installer"
VIAddVersionKey LegalCopyright "Copyright 2026 Quorvane project"

!define MUI_ICON "${SOURCE}/resources/icon.ico"
!define MUI_UNICON "${SOURCE}/resources/icon.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvane.exe"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; The uninstall key, in HKLM for an install for all users, in HKCU for one user's.
!macro WRITE_UNINSTALL_KEY ROOT
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" Publisher "Quorvane project"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\quorvane.exe"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S /$MultiUser.InstallMode'
    WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" NoRepair 1
!macroend

Function .onInit
    ; A 64-bit program: its key is in the registry's 64-bit view.
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

Section "Quorvane"
    SetOutPath "$INSTDIR"
    File "${PROGRAM}"
    File "${SOURCE}/README.md"
    File "/oname=LICENSE.txt" "${SOURCE}/LICENSE"
    File "${SOURCE}/packaging/windows/THIRD-PARTY-NOTICES.txt"
    File "${SOURCE}/examples/bootlog.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quorvane.exe" "" "$INSTDIR\quorvane.exe" 0

    ${If} $MultiUser.InstallMode == AllUsers
        !insertmacro WRITE_UNINSTALL_KEY HKLM
    ${Else}
        !insertmacro WRITE_UNINSTALL_KEY HKCU
    ${EndIf}
SectionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
    ; The uninstaller of a per-user install removes that one, whoever runs it.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 == $INSTDIR
        Call un.MultiUser.InstallMode.CurrentUser
    ${EndIf}
FunctionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\quorvane.exe"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\bootlog.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; The folder goes only when empty: files the user put there stay.
    RMDir "$INSTDIR"
    ${If} $MultiUser.InstallMode == AllUsers
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${Else}
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
