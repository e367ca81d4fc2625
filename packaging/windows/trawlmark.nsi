; The per-user installer: no administrator, everything under the user's own
; folders and HKEY_CURRENT_USER. makensis -DVERSION=... -DSTAGE=... -DOUTFILE=...
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
Name "Trawlmark"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Trawlmark"
ShowInstDetails nevershow
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Trawlmark"
VIAddVersionKey "CompanyName" "Marlowfen"
VIAddVersionKey "FileDescription" "Trawlmark installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "MIT licence"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Trawlmark"
!define FOLDER_VERB "Software\Classes\Directory\shell\Trawlmark"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Trawlmark"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Trawlmark.lnk" "$INSTDIR\trawlmark.exe"
  ; Explorer's folder menu: the folder is opened in the window.
  WriteRegStr HKCU "${FOLDER_VERB}" "" "Search Text Files Here"
  WriteRegStr HKCU "${FOLDER_VERB}" "Icon" '"$INSTDIR\trawlmark.exe",0'
  WriteRegStr HKCU "${FOLDER_VERB}\command" "" '"$INSTDIR\trawlmark.exe" "%1"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Trawlmark"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Marlowfen"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\trawlmark.exe",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer made; the user's settings (HKCU\Software\Marlowfen)
; and log stay.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Trawlmark.lnk"
  DeleteRegKey HKCU "${FOLDER_VERB}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir /r "$INSTDIR"
SectionEnd
