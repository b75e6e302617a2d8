; After the Start-menu entries are made: the uninstaller's entry under a name in the player's language.
Rename "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk" "$SMPROGRAMS\$STARTMENU_FOLDER\卸载 Tarvolen修改器.lnk"
