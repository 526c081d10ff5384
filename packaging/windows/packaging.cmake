# Windows: the program with the DLLs it needs, as a zip and as an NSIS
# installer (64-bit stub, Start-menu entry, uninstaller).
#
# Layout, the same in both and in `cmake --install`:
#   bin/snipperhold.exe, the Qt and mingw-w64 DLLs, bin/platforms/qwindows.dll,
#   bin/styles/qwindowsvistastyle.dll, bin/translations/qtbase_ja.qm.

set(_win_src "${CMAKE_CURRENT_LIST_DIR}")

# The icon inside the .exe.
enable_language(RC)
target_sources(snipperhold PRIVATE "${_win_src}/snipperhold.rc")

set(_win_qt_dlls Core Gui Widgets Network)
list(TRANSFORM _win_qt_dlls PREPEND "${QT6_INSTALL_PREFIX}/bin/Qt6")
list(TRANSFORM _win_qt_dlls APPEND ".dll")
install(FILES ${_win_qt_dlls} ${SNIPPERHOLD_MINGW_DLLS} DESTINATION bin)
install(FILES ${SNIPPERHOLD_QT_PLATFORM_PLUGINS} DESTINATION bin/platforms)
install(FILES ${SNIPPERHOLD_QT_STYLE_PLUGINS} DESTINATION bin/styles)

# Qt's Japanese texts, found by cmake/windows.cmake.
if(SNIPPERHOLD_QT_JA_QM)
  install(FILES "${SNIPPERHOLD_QT_JA_QM}" DESTINATION bin/translations)
endif()

# Everything installed is stripped: the DLLs of Debian's mingw-w64 carry
# their symbols.
find_program(SNIPPERHOLD_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
install(CODE "
  file(GLOB_RECURSE _binaries \"\${CMAKE_INSTALL_PREFIX}/bin/*.dll\" \"\${CMAKE_INSTALL_PREFIX}/bin/*.exe\")
  foreach(_binary IN LISTS _binaries)
    execute_process(COMMAND \"${SNIPPERHOLD_MINGW_STRIP}\" --strip-unneeded \"\${_binary}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
")

set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME "Snipperhold")
set(CPACK_PACKAGE_VENDOR "Snipperhold developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard history in the system tray")
set(CPACK_PACKAGE_FILE_NAME "snipperhold-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Snipperhold")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The Start-menu entry: bin/snipperhold.exe, named "Snipperhold".
set(CPACK_PACKAGE_EXECUTABLES "snipperhold" "Snipperhold")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# CPack's default stub is 32-bit, which a 64-bit-only Windows (or Wine)
# cannot start; the program itself is 64-bit and goes to Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Snipperhold")
set(CPACK_NSIS_DISPLAY_NAME "Snipperhold")
set(CPACK_NSIS_MUI_ICON "${_win_src}/snipperhold.ico")
set(CPACK_NSIS_MUI_UNIICON "${_win_src}/snipperhold.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\snipperhold.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# Nothing starts at log-in unless the user puts a shortcut into the Startup
# folder (README).
set(CPACK_NSIS_MUI_FINISHPAGE_RUN "snipperhold.exe")

include(CPack)
