# The Debian package of the client, made by CPack from the install rules (packaging/linux):
#   cmake --build --preset release && cpack --config build/release/CPackConfig.cmake -B <dir>
# Dependencies come from dpkg-shlibdeps over the program and its backend module.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orvane-trader")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Talvern Markets")
set(CPACK_PACKAGE_CONTACT "Talvern Markets")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Trading terminal of Talvern Markets")
set(CPACK_PACKAGE_DESCRIPTION
  "Talvern Funded opens the Talvern Funded web trading terminal in its own window and handles talvernfunded: links. It needs an internet connection.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ORVANE_FUNDED_DOMAIN}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
# CPack adds ldconfig to postinst/postrm for any .so under usr/lib; for the private module it
# is a harmless no-op.
# Only what the install rules name; the trees' other outputs never reach the package.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
