; At the start of the uninstallation: the uninstaller's own entry, and the registry keys of the
; installation with the vendor's key above them once nothing else is in it. The editor's settings and the
; backups of the saves stay (the README says so).
!insertmacro MUI_STARTMENU_GETFOLDER Application $MUI_TEMP
Delete "$SMPROGRAMS\$MUI_TEMP\卸载 Tarvolen修改器.lnk"
DeleteRegKey SHCTX "Software\Tarvolen editor developers\Tarvolen Editor"
DeleteRegKey /ifempty SHCTX "Software\Tarvolen editor developers"
