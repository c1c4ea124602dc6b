# The Debian package: `cpack -G DEB` in a build tree (scripts/package-deb.sh makes
# a release build for it). The dependencies are found from the libraries the
# program links against; the plugins Qt loads at run time are named by hand.
set(CPACK_PACKAGE_NAME "welmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Welmora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Borehole and well log editor: design, compile, print and export logs")
# Debian's lines of the long description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Welmora keeps each borehole's data in a data file, lays out a log once in a\nlog design and compiles both into a finished multi-page log that is viewed,\nprinted and exported as PDF, images or HTML, also in batch from its command\nline.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Welmora developers <welmora@welmora.org>")
# A Debian revision of its own: the package is not Debian's source package.
set(CPACK_DEBIAN_PACKAGE_RELEASE "1")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SVG icon engine and image plugin draw every icon; SQLite holds the project
# databases. Debian's triggers of shared-mime-info, desktop-file-utils and the
# hicolor icon theme register the file types, launcher and icons.
# The desktop shell looks for sensible-browser among the browsers a web page
# can open in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libqt6sql6-sqlite, sensible-utils")
# A package carries no debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme, xdg-utils")

# Debian's documentation of every package: its copyright and licences, and its
# changelog compressed without a time stamp, so two builds give the same bytes.
set(WELMORA_DEB_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
configure_file("${PROJECT_SOURCE_DIR}/resources/debian/changelog.in" "${CMAKE_BINARY_DIR}/debian/changelog.Debian" @ONLY)
execute_process(COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/debian/changelog.Debian"
                OUTPUT_FILE "${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz" RESULT_VARIABLE _gzip)
if(NOT _gzip EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the package changelog")
endif()
include(GNUInstallDirs)
install(FILES "${PROJECT_SOURCE_DIR}/resources/debian/copyright" "${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/welmora")
include(CPack)
