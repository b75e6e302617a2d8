# Installs the editor where a Linux desktop finds it (program, menu entry, icons), with its command-line
# companion beside it, and lets CPack make a .deb; on Windows, a folder that runs as it is, packed as a zip
# and as an installer.
include(GNUInstallDirs)

if(WIN32)
    # Beside their DLLs, where Windows looks for them first.
    install(TARGETS tarvolen-editor tarvolen-save RUNTIME DESTINATION .)
else()
    install(TARGETS tarvolen-editor tarvolen-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(UNIX AND NOT APPLE)
    set(LINUX_FILES ${CMAKE_SOURCE_DIR}/packaging/linux)
    install(FILES ${LINUX_FILES}/tarvolen-editor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${LINUX_FILES}/tarvolen-editor.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size 48 256)
        install(FILES ${LINUX_FILES}/tarvolen-editor-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME tarvolen-editor.png)
    endforeach()

    # The manual pages and the package's changelog, compressed as Debian wants them (without a time
    # stamp, so that two builds give the same package).
    set(PACKED ${CMAKE_BINARY_DIR}/packaging)
    set(packed_files)
    foreach(file tarvolen-editor.1 tarvolen-save.1 changelog)
        add_custom_command(OUTPUT ${PACKED}/${file}.gz
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKED}
                           COMMAND gzip -9nc ${LINUX_FILES}/${file} > ${PACKED}/${file}.gz
                           DEPENDS ${LINUX_FILES}/${file} VERBATIM)
        list(APPEND packed_files ${PACKED}/${file}.gz)
    endforeach()
    add_custom_target(packed-docs ALL DEPENDS ${packed_files})
    install(FILES ${PACKED}/tarvolen-editor.1.gz ${PACKED}/tarvolen-save.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tarvolen-editor)
    install(FILES ${PACKED}/changelog.gz ${LINUX_FILES}/copyright DESTINATION ${DOC_DIR})
    install(FILES ${CMAKE_BINARY_DIR}/player-notes.md DESTINATION ${DOC_DIR})
endif()

# The README's notes for players (up to where the developers' part begins), beside the program.
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "Everything below is for developers" developers_part)
string(SUBSTRING "${readme}" 0 ${developers_part} player_notes)
file(WRITE ${CMAKE_BINARY_DIR}/player-notes.md "${player_notes}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
if(WIN32)
    install(FILES ${CMAKE_BINARY_DIR}/player-notes.md DESTINATION .)
endif()

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
endif()

set(CPACK_PACKAGE_NAME tarvolen-editor)
set(CPACK_PACKAGE_VENDOR "Tarvolen editor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the save files of the Windows 95 RPG Tarvolen")
set(CPACK_PACKAGE_DESCRIPTION
    "A windowed editor for the disk save files (*.RPG) of the Windows 95 edition
of the role-playing game Tarvolen, run under Wine or copied from Windows. It
raises the party to top attributes, fills the inventory, chooses each
member's spells, and sets the money, the save counter, the party size, the
scene and the hero's position, in place and within the game's own limits.
Every first change of a run is backed up, and every write is a step of the
save's history that can be undone.
.
The command-line companion tarvolen-save prints a save as JSON, and sets,
restores, undoes and compares saves with the same checks.")
set(CPACK_PACKAGE_CONTACT "Tarvolen editor developers <tarvolen-editor@example.org>")
if(NOT WIN32)
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool for a game's files, not a game.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# The Qt libraries come from dpkg-shlibdeps; the texts need a Chinese font, the web-page buttons xdg-open,
# and Qt's own translations give the message boxes Chinese buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei | fonts-noto-cjk | fonts-arphic-uming, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
