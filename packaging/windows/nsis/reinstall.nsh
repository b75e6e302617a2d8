; At the start of the installation, after every page: an earlier copy is removed by its own uninstaller,
; silently. Leaving the installer before this point keeps the old program as it was.
; The key is CPACK_PACKAGE_INSTALL_REGISTRY_KEY of cmake/WindowsPackaging.cmake.
ReadRegStr $0 SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvolen Editor" "UninstallString"
StrCmp $0 "" tarvolen_reinstall_done
; Written with quotes around it.
StrCpy $1 $0 1
StrCmp $1 '"' 0 +2
StrCpy $0 $0 -1 1
IfFileExists $0 0 tarvolen_reinstall_done
StrLen $2 "\Uninstall.exe"
StrCpy $3 $0 -$2
; Run where it is (_?=), so that it is waited for.
ExecWait '"$0" /S _?=$3'
Delete $0
tarvolen_reinstall_done:
