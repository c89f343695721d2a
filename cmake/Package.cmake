# `make package`: a Debian package of the program, its help and its desktop files, installed
# with `apt install ./korvexzelmora_<version>_<architecture>.deb`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvexzelmora)
set(CPACK_PACKAGE_VENDOR "Korvex Corporation")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KZ_WEB_ADDRESS})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvex Corporation <support@korvex.example>"
    CACHE STRING "The maintainer the Debian package names")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries the program links come from the binary itself; Qt's window-system plugins are
# loaded at run time, so the binary cannot name their package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Open (xdg-open), Print (lp) and the toolbar's icons.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, cups-client, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "PC companion of the KEL and DAX portable gas analyzers
KorvexZelmora moves data between the PC and a KEL or DAX gas analyzer over
an RS-232 line or a USB-serial adapter, keeps the files in a window that
works with the desktop's file manager, clipboard and trash, and builds route
template files for the KEL analyzer.

The serial ports belong to the group dialout: add each user who talks to an
analyzer to it (sudo adduser <user> dialout), then log out and in again.")
include(CPack)
