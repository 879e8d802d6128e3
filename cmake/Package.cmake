# The Debian package of the client, made by CPack from the install rules (packaging/linux):
#   cmake --build --preset release && cpack --config build/release/CPackConfig.cmake -B <dir>
# Dependencies come from dpkg-shlibdeps over the program and its backend module.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orvane-trader")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Talvern Markets")
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Trading terminal of Talvern Markets")
# The extended description, one line of the control file each (at most 80 columns); CPack
# puts the summary above it.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Talvern Funded opens the Talvern Funded web trading terminal in a window of"
  "its own, and nothing else: pages of other sites open in the web browser."
  "A start page checks that the terminal's host answers and offers to try"
  "again while the connection is down."
  ""
  "It handles talvernfunded: links, keeps one window per user (a second start"
  "brings the window forward) and remembers where the window was. It needs an"
  "internet connection.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ORVANE_FUNDED_DOMAIN}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
# No maintainer scripts: the module is in a private multiarch folder, for which CPack adds no
# ldconfig calls; the desktop database and icon cache have triggers of their own.
# Only what the install rules name; the trees' other outputs never reach the package.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
