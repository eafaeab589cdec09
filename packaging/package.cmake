# The Debian package: both programs with their desktop entries, icons and metainfo.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MIROLET_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Mirolet)
set(CPACK_PACKAGE_CONTACT "Mirolet practice tools <tools@mirolet.com>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "payments checker and diary statistics for Mirolet practices")
# Lines as dpkg shows them: under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Two desktop tools for a health-care practice whose records live in a Mirolet"
       "practice database on a Firebird server: the health company payments checker"
       "(MiroletInsurance) and the diary statistics tool (MiroletDiaryStats)."
       "Practice files can be kept in /var/lib/${MIROLET_PACKAGE_NAME}, where the login"
       "dialog's Browse starts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MIROLET_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the linker sees (Qt, libxcb, libX11, libxlsxwriter4, the C++ runtime) dpkg-shlibdeps
# finds; what is loaded at run time must be named: the Firebird client library (dlopen), Qt's
# xcb platform plugin (in libqt6gui6 on Debian 12) and the font the windows' fonts map to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2, libqt6gui6, fonts-liberation2")
include(CPack)
