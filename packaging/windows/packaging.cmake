# Windows: the program with the DLLs it needs, as a zip and as an NSIS
# installer (64-bit stub, Start-menu entry, uninstaller).
#
# Layout, the same in both and in `cmake --install`:
#   bin/snipperhold.exe, the Qt and mingw-w64 DLLs, bin/platforms/qwindows.dll,
#   bin/styles/qwindowsvistastyle.dll, bin/translations/qtbase_ja.qm,
#   README.txt, licenses/ (Snipperhold's, Qt's, the mingw-w64 runtime's).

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

# The licences of what the package carries. Qt for Windows is built from
# Debian's qt6-base source: Debian's copyright file of that source names the
# licence of every part (LGPL 3 or GPL 2 for Qt itself, the bundled third-party
# code's own). The mingw-w64 runtime DLLs come from Debian's packages, whose
# copyright files hold the GCC runtime's licence and exception and
# winpthreads'.
find_file(SNIPPERHOLD_QT_COPYRIGHT copyright PATHS /usr/share/doc/libqt6core6 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SNIPPERHOLD_GCC_RUNTIME_COPYRIGHT copyright PATHS /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime
          /usr/share/doc/gcc-mingw-w64-base NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SNIPPERHOLD_WINPTHREADS_COPYRIGHT copyright PATHS /usr/share/doc/mingw-w64-x86-64-dev
          /usr/share/doc/mingw-w64-common NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_common_licenses /usr/share/common-licenses)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION licenses RENAME Snipperhold.txt)
install(FILES "${SNIPPERHOLD_QT_COPYRIGHT}" DESTINATION licenses/Qt RENAME copyright.txt)
foreach(_licence LGPL-3 GPL-3 GPL-2)
  install(FILES "${_common_licenses}/${_licence}" DESTINATION licenses/Qt RENAME ${_licence}.txt)
endforeach()
install(FILES "${SNIPPERHOLD_GCC_RUNTIME_COPYRIGHT}" DESTINATION licenses/MinGW-w64 RENAME gcc-runtime.txt)
install(FILES "${SNIPPERHOLD_WINPTHREADS_COPYRIGHT}" DESTINATION licenses/MinGW-w64 RENAME winpthreads.txt)
install(FILES "${_common_licenses}/GPL-3" DESTINATION licenses/MinGW-w64 RENAME GPL-3.txt)
# The short readme, with Windows' line breaks for Notepad.
configure_file("${_win_src}/README.txt.in" "${PROJECT_BINARY_DIR}/README.txt" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${PROJECT_BINARY_DIR}/README.txt" DESTINATION .)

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

# Snipperhold's own parts of the installer (snipperhold.nsh): the 64-bit
# stub (CPack's default is 32-bit, which a 64-bit-only Windows or Wine cannot
# start; the program itself is 64-bit and goes to Program Files), ending a
# running Snipperhold before its files are replaced or removed, the
# question whether to uninstall an installed copy first, the
# finish page's start as the signed-in user, the choice to remove the user's
# own files.
set(CPACK_NSIS_DEFINES "!include ${_win_src}/snipperhold.nsh")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call uninstallOldVersionFirstWhenSilent\nCall closeRunningSnipperhold")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.beforeRemovingFiles")
# The Start-menu entry of the uninstaller in the installer's language.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call nameUninstallEntry")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Call un.removeUninstallEntry")
# The registry key of this version, under the vendor's (snipperhold.nsh
# removes the vendor's key once empty).
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Snipperhold ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Snipperhold")
set(CPACK_NSIS_DISPLAY_NAME "Snipperhold")
set(CPACK_NSIS_MUI_ICON "${_win_src}/snipperhold.ico")
set(CPACK_NSIS_MUI_UNIICON "${_win_src}/snipperhold.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\snipperhold.exe")
# Installing over this version asks first whether to uninstall it
# (snipperhold.nsh, in the installer's language, instead of CPack's
# English-only CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL).
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
set(CPACK_NSIS_MODIFY_PATH OFF)
# Nothing starts at log-in unless the user puts a shortcut into the Startup
# folder (README).
set(CPACK_NSIS_MUI_FINISHPAGE_RUN "snipperhold.exe")

include(CPack)
