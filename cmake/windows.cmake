# The Windows build: every program and test lands in the build folder's top,
# beside the DLLs it needs (Qt's, its platform and style plugins, and the
# mingw-w64 runtime), so that each one starts from there, under Wine as on
# Windows.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# The console is for tests and diagnostics; the program itself is a GUI
# program (WIN32_EXECUTABLE on its target).

# The Wine prefix of this build: never the user's ~/.wine.
set(SNIPPERHOLD_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)

set(SNIPPERHOLD_QT_DLLS Core Gui Widgets Network)
if(SNIPPERHOLD_TESTS)
  list(APPEND SNIPPERHOLD_QT_DLLS Test)
endif()
list(TRANSFORM SNIPPERHOLD_QT_DLLS PREPEND "${QT6_INSTALL_PREFIX}/bin/Qt6")
list(TRANSFORM SNIPPERHOLD_QT_DLLS APPEND ".dll")

set(SNIPPERHOLD_MINGW_DLLS "")
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    find_file(_path_found ${_dll} PATHS /usr/x86_64-w64-mingw32/lib NO_CACHE NO_CMAKE_FIND_ROOT_PATH)
    set(_path "${_path_found}")
  endif()
  if(NOT EXISTS "${_path}")
    message(FATAL_ERROR "mingw-w64 runtime ${_dll} not found")
  endif()
  list(APPEND SNIPPERHOLD_MINGW_DLLS "${_path}")
endforeach()

set(SNIPPERHOLD_QT_PLATFORM_PLUGINS
  ${QT6_INSTALL_PREFIX}/plugins/platforms/qwindows.dll)
set(SNIPPERHOLD_QT_TEST_PLUGINS
  ${QT6_INSTALL_PREFIX}/plugins/platforms/qoffscreen.dll)
set(SNIPPERHOLD_QT_STYLE_PLUGINS
  ${QT6_INSTALL_PREFIX}/plugins/styles/qwindowsvistastyle.dll)

# Qt's Japanese texts (message box and file dialog buttons). The Qt archive
# holds no translations: the .qm file is the same on every system and comes
# from Debian's qt6-translations-l10n, of the same Qt version. The program
# looks for it in a translations folder beside itself.
find_file(SNIPPERHOLD_QT_JA_QM qtbase_ja.qm
  PATHS "${QT6_INSTALL_PREFIX}/translations" /usr/share/qt6/translations
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(SNIPPERHOLD_COPY_TRANSLATION "")
if(SNIPPERHOLD_QT_JA_QM)
  set(SNIPPERHOLD_COPY_TRANSLATION
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SNIPPERHOLD_QT_JA_QM} ${PROJECT_BINARY_DIR}/translations)
else()
  message(WARNING "qtbase_ja.qm not found (qt6-translations-l10n): Qt's buttons stay in English")
endif()

add_custom_target(windows_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/platforms ${PROJECT_BINARY_DIR}/styles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SNIPPERHOLD_QT_DLLS} ${SNIPPERHOLD_MINGW_DLLS} ${PROJECT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SNIPPERHOLD_QT_PLATFORM_PLUGINS} ${SNIPPERHOLD_QT_TEST_PLUGINS}
          ${PROJECT_BINARY_DIR}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SNIPPERHOLD_QT_STYLE_PLUGINS} ${PROJECT_BINARY_DIR}/styles
  ${SNIPPERHOLD_COPY_TRANSLATION}
  COMMENT "Copying the Qt and mingw-w64 DLLs beside the programs"
  VERBATIM)
