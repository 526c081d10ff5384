# Installation and the Debian package.
#
# `cmake --install` puts the program, its desktop entry, icon, AppStream
# metainfo, manual page and an autostart entry (offered, not switched on) in
# the freedesktop places; `cpack -G DEB` makes the Debian package of the same
# files. The checks of both are CTest tests at the end of this file.

include(GNUInstallDirs)

# The program's name towards the desktop: the desktop entry, icon and
# metainfo files are all named after it.
set(SNIPPERHOLD_APP_ID "io.github.snipperhold.Snipperhold")
set(SNIPPERHOLD_HOMEPAGE "https://github.com/snipperhold/snipperhold")
set(SNIPPERHOLD_SCREENSHOTS_URL "${SNIPPERHOLD_HOMEPAGE}/raw/main/docs")
set(SNIPPERHOLD_MAINTAINER "Snipperhold developers <snipperhold@users.noreply.github.com>")
# The date of the release named by PROJECT_VERSION: move both on together.
set(SNIPPERHOLD_RELEASE_DATE "2026-12-11")
set(SNIPPERHOLD_CHANGELOG_DATE "Fri, 11 Dec 2026 00:00:00 +0000")

set(SNIPPERHOLD_ICON_SIZES 16 22 24 32 48 64 128 256)

set(_pkg_src "${CMAKE_CURRENT_LIST_DIR}")
set(_pkg_out "${CMAKE_BINARY_DIR}/packaging")
set(_pkg_docdir "${CMAKE_INSTALL_DATADIR}/doc/snipperhold")

configure_file("${_pkg_src}/snipperhold.desktop.in"
               "${_pkg_out}/applications/${SNIPPERHOLD_APP_ID}.desktop" @ONLY)
configure_file("${_pkg_src}/snipperhold-autostart.desktop.in"
               "${_pkg_out}/autostart/${SNIPPERHOLD_APP_ID}.desktop" @ONLY)
configure_file("${_pkg_src}/snipperhold.metainfo.xml.in"
               "${_pkg_out}/${SNIPPERHOLD_APP_ID}.metainfo.xml" @ONLY)
configure_file("${_pkg_src}/copyright" "${_pkg_out}/copyright" @ONLY)
configure_file("${_pkg_src}/snipperhold.1.in" "${_pkg_out}/snipperhold.1" @ONLY)
# A package built from the upstream source is native: its changelog is
# changelog.gz, in the Debian changelog format.
configure_file("${_pkg_src}/changelog.in" "${_pkg_out}/changelog" @ONLY)

# Manual page and changelog go compressed, without a time stamp in the gzip
# header (the package stays the same from one build to the next).
set(_pkg_gz "")
foreach(_file snipperhold.1 changelog)
  add_custom_command(
    OUTPUT "${_pkg_out}/${_file}.gz"
    COMMAND gzip -9 -n -k -f "${_file}"
    DEPENDS "${_pkg_out}/${_file}"
    WORKING_DIRECTORY "${_pkg_out}"
    COMMENT "Compressing ${_file}"
    VERBATIM)
  list(APPEND _pkg_gz "${_pkg_out}/${_file}.gz")
endforeach()
add_custom_target(snipperhold_packaging_files ALL DEPENDS ${_pkg_gz})

install(FILES "${_pkg_out}/applications/${SNIPPERHOLD_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_pkg_out}/${SNIPPERHOLD_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# Offered to each user, who copies it into ~/.config/autostart to start the
# program at log-in (see the README): nothing starts for every account.
install(FILES "${_pkg_out}/autostart/${SNIPPERHOLD_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/snipperhold/autostart")
install(FILES "${_pkg_src}/snipperhold.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${SNIPPERHOLD_APP_ID}.svg")
foreach(_size IN LISTS SNIPPERHOLD_ICON_SIZES)
  install(FILES "${_pkg_src}/icons/snipperhold-${_size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps"
          RENAME "${SNIPPERHOLD_APP_ID}.png")
endforeach()
install(FILES "${_pkg_out}/snipperhold.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${_pkg_out}/copyright" "${_pkg_out}/changelog.gz"
        DESTINATION "${_pkg_docdir}")

# ---- The Debian package ----------------------------------------------------

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "snipperhold")
set(CPACK_PACKAGE_VENDOR "Snipperhold developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${SNIPPERHOLD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard history in the system tray")
set(CPACK_PACKAGE_DESCRIPTION
    "Snipperhold records every text copied to the clipboard, newest first, in a
history that can be read, edited and saved as a text file. It waits in the
system tray; Ctrl followed by Shift opens a menu of the latest entries from
anywhere, and the chosen entry goes back on the clipboard. Two tool windows
make numbered lines and indent code by its braces. The user interface is in
Japanese. It needs an X11 session with a system tray.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SNIPPERHOLD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SNIPPERHOLD_HOMEPAGE}")
# The libraries come from the binary; the desktop's own tray is used, so a
# tray host is only suggested, and a Japanese font is recommended for the UI.
# Qt's Japanese translation (its own dialogs, menus and buttons) is loaded at
# start; the computed library dependencies are added to it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "trayer | gnome-shell-extension-appindicator")
include(CPack)

# ---- Checks ----------------------------------------------------------------

if(SNIPPERHOLD_TESTS)
  set(_pkg_test_dir "${CMAKE_BINARY_DIR}/packaging-test")
  set(_pkg_script "${_pkg_src}/package-tests.sh")
  list(JOIN SNIPPERHOLD_ICON_SIZES " " _pkg_sizes)
  set(_pkg_env
      "BUILD_DIR=${CMAKE_BINARY_DIR}"
      "PACKAGING_DIR=${_pkg_src}"
      "TEST_ROOT=${_pkg_test_dir}"
      "APP_ID=${SNIPPERHOLD_APP_ID}"
      "VERSION=${PROJECT_VERSION}"
      "ICON_SIZES=${_pkg_sizes}")

  add_test(NAME packaging_icons COMMAND bash "${_pkg_script}" icons)
  add_test(NAME packaging_install_files COMMAND bash "${_pkg_script}" install-files)
  add_test(NAME packaging_autostart COMMAND bash "${_pkg_script}" autostart)
  add_test(NAME packaging_deb COMMAND bash "${_pkg_script}" deb)
  add_test(NAME packaging_lintian COMMAND bash "${_pkg_script}" lintian)
  add_test(NAME packaging_installed_run COMMAND bash "${_pkg_script}" installed-run)

  set_tests_properties(
    packaging_icons packaging_install_files packaging_autostart
    packaging_deb packaging_lintian packaging_installed_run
    PROPERTIES ENVIRONMENT "${_pkg_env}" LABELS packaging)
  # The package is made once; the checks of the .deb use it.
  set_tests_properties(packaging_deb PROPERTIES FIXTURES_SETUP snipperhold_deb)
  set_tests_properties(packaging_lintian packaging_installed_run
                       PROPERTIES FIXTURES_REQUIRED snipperhold_deb)
  # A bound on a hang only: the run waits for the program's log, not for time.
  set_tests_properties(packaging_installed_run PROPERTIES TIMEOUT 300)
endif()
