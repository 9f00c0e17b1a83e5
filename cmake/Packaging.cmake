# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder (or
# `bash tools/dev.sh package`) makes tessaline_<version>_<arch>.deb from the
# install rules. Its library dependencies are read from the binary by
# dpkg-shlibdeps, so a library linked later is covered without a change here.

set(CPACK_PACKAGE_NAME tessaline)
set(CPACK_PACKAGE_VENDOR "Team Marrowgate")
set(CPACK_PACKAGE_CONTACT "Team Marrowgate <support@marrowgate.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split many PDF files in one batch")
# Lines of at most 80 characters; CPack indents them for the control file.
set(CPACK_PACKAGE_DESCRIPTION "\
Tessaline splits many PDF files in one go and writes each piece as a PDF
file of its own: every N pages, by page ranges such as 2-6, 8-10, at the
bookmarks of a level, into pieces of at most a size, or into equal parts.
Its window has a file list that takes files, whole folder trees and drops,
a preview of every piece before anything is written, and a naming pattern
for the pieces; the command line (tessaline split) does the same splits in
scripts, with a dry run and a plan in JSON.
.
Pieces are written whole under a temporary name and renamed, so a stopped or
failed run never leaves half a file. The splitting is done by pdftk or by a
built-in engine on qpdf's library.")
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

# What Debian asks of every package: the licence in its machine-readable
# form and the changelog, beside each other in the package's documentation
# folder. The full licence text is LICENSE in the source tree.
set(tessaline_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${tessaline_changelog_gz}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog > ${tessaline_changelog_gz}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog
    COMMENT "Compressing the changelog")
add_custom_target(package_docs ALL DEPENDS ${tessaline_changelog_gz})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/copyright ${tessaline_changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessaline)

include(CPack)
