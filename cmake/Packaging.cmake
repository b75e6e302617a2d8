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
endif()

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
endif()

set(CPACK_PACKAGE_NAME tarvolen-editor)
set(CPACK_PACKAGE_VENDOR "Tarvolen editor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the save files of the Windows 95 RPG Tarvolen")
set(CPACK_PACKAGE_CONTACT "Tarvolen editor developers <tarvolen-editor@example.org>")
if(NOT WIN32)
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_STRIP_FILES ON)
# The Qt libraries come from dpkg-shlibdeps; the texts need a Chinese font, the web-page buttons xdg-open,
# and Qt's own translations give the message boxes Chinese buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei | fonts-noto-cjk | fonts-arphic-uming, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
