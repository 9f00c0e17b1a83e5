# The Debian package: `cpack -G DEB` in the build folder (or
# `bash tools/dev.sh package`) makes tessaline_<version>_<arch>.deb from the
# install rules. Its library dependencies are read from the binary by
# dpkg-shlibdeps, so a library linked later is covered without a change here.

set(CPACK_PACKAGE_NAME tessaline)
set(CPACK_PACKAGE_VENDOR "Team Marrowgate")
set(CPACK_PACKAGE_CONTACT "Team Marrowgate <support@marrowgate.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split many PDF files in one batch")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaline splits many PDF files in one go, every N pages or by page ranges, \
and writes each piece as a PDF file of its own. It has a window with a file list \
that takes files, whole folder trees and drops, and a command line \
(tessaline split) for the same splits in scripts.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://marrowgate.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every PDF operation is a run of pdftk.
set(CPACK_DEBIAN_PACKAGE_DEPENDS pdftk-java)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
