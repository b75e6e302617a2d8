# The Windows program as a folder that runs wherever it is unpacked: the two programs, the Qt and mingw
# runtime DLLs beside them, the plugins in the folders Qt looks for beside the program, Qt's Chinese
# texts for the standard buttons, and a short note. CPack packs the same folder as a zip and as an NSIS
# installer with a Start-menu entry and an uninstaller.
set(WINDOWS_FILES ${CMAKE_SOURCE_DIR}/packaging/windows)

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's own runtime, found where the compiler keeps it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}")
        find_file(found_${dll} ${dll} PATHS ${CMAKE_FIND_ROOT_PATH}/lib NO_DEFAULT_PATH REQUIRED)
        set(found ${found_${dll}})
    endif()
    install(FILES ${found} DESTINATION .)
endforeach()

# Qt's translations are the same files on every system; the host's Qt (Debian's qt6-translations-l10n)
# has them. qt.conf points Qt at the folder beside the program.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
endif()
set(host_translations "${QT_HOST_PATH}/share/qt6/translations")
foreach(qm qtbase_zh_CN.qm qtbase_zh_TW.qm)
    if(EXISTS ${host_translations}/${qm})
        install(FILES ${host_translations}/${qm} DESTINATION translations)
    else()
        message(WARNING "${host_translations}/${qm} is missing: install qt6-translations-l10n")
    endif()
endforeach()
install(FILES ${WINDOWS_FILES}/qt.conf ${WINDOWS_FILES}/说明.txt DESTINATION .)

# The runtime DLLs come with their debugging sections, most of their size.
install(CODE "
    file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
    foreach(binary \${binaries})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME tarvolen-editor-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tarvolen Editor")
set(CPACK_STRIP_FILES ON)
# A 64-bit installer for a 64-bit program, reading the script's Chinese names as UTF-8.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -INPUTCHARSET UTF8)
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Tarvolen修改器 ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Tarvolen修改器")
set(CPACK_NSIS_INSTALLED_ICON_NAME tarvolen-editor.exe)
set(CPACK_NSIS_MUI_ICON ${WINDOWS_FILES}/tarvolen-editor.ico)
set(CPACK_NSIS_MUI_UNIICON ${WINDOWS_FILES}/tarvolen-editor.ico)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The licence page shows this file; without it CPack shows a notice of its own, in English.
set(CPACK_RESOURCE_FILE_LICENSE ${WINDOWS_FILES}/licence.txt)
# Installed over an earlier copy, the installer removes that copy only once it starts copying, so a player
# who leaves it before keeps the old program (NSIS's own question for this is in English alone). The
# uninstaller's entry gets a Chinese name, and the uninstaller leaves no empty key of ours behind. The
# registry key is one for every version, so a new version finds the old one; the scripts name it too.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Tarvolen Editor")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!include '${WINDOWS_FILES}/nsis/reinstall.nsh'")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!include '${WINDOWS_FILES}/nsis/install.nsh'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!include '${WINDOWS_FILES}/nsis/uninstall.nsh'")
# The Start-menu entry (executable and its caption); the programs sit in the installation folder itself,
# not in a bin folder below it.
set(CPACK_PACKAGE_EXECUTABLES tarvolen-editor "Tarvolen修改器")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
