# `make package`: a Debian package (korvale_VERSION_ARCH.deb) made by CPack
# from the install rules. The package installs under the prefix this build
# was configured with, the one compiled into the viewer as the place of
# MANTXT.DOC; the Makefile's `package` target configures it with /usr.
set(KORVALE_PACKAGE_MAINTAINER "korvale developers <korvale@example.org>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "A documentation viewer and fifteen question-and-answer statistics programs
behind one main menu on an 80 by 25 text screen: questionnaire files built,
edited and tabulated, chi square tests, frequency tables and percentiles,
means and standard errors, grouped-data statistics, correlations and
regressions, Spearman's rho, t-tests and analyses of variance. Runs in a
terminal, or in batch mode with its keys on standard input.")
set(CPACK_PACKAGE_CONTACT "${KORVALE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVALE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the binary links (libc, libm, ncursesw, tinfo, csv) become
# the package's dependencies, found by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
