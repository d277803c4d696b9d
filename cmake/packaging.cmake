# The packages: the tarball and the Debian package on Linux, the zip and the installer for
# Windows, each the same bit for bit when made again.

# The same sources make the same packages, bit for bit: the packages' members carry one time,
# that of SOURCE_DATE_EPOCH where it is set, else the last commit's, or, outside a git checkout
# (a source tarball), the release's. (tools/make-packages.sh sets the umask, which gives the
# folders that CPack makes their modes.)
find_package(Git QUIET)
set(CIFRE_SOURCE_DATE_EPOCH ${CIFRE_RELEASE_TIME})
if(Git_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE git_status
                  OUTPUT_VARIABLE last_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_status EQUAL 0 AND last_commit_time MATCHES "^[0-9]+$")
    set(CIFRE_SOURCE_DATE_EPOCH ${last_commit_time})
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/package-time.cmake.in
               ${PROJECT_BINARY_DIR}/package-time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package-time.cmake)

set(CPACK_PACKAGE_VENDOR "cifre")
set(CPACK_PACKAGE_CONTACT "The cifre authors <cifre@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "asks, in Italian, for the digits after the point of 3, then shows the number")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Each archive's name says the system and the processor it is for.
string(TOLOWER "${CMAKE_SYSTEM_NAME}" system_name)
set(CPACK_PACKAGE_FILE_NAME
    "${PROJECT_NAME}-${PROJECT_VERSION}-${system_name}-${CMAKE_SYSTEM_PROCESSOR}")
if(WIN32)
  # The zip, and the installer that windows/make-installer.cmake makes from the same files.
  set(CPACK_GENERATOR ZIP External)
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/windows/make-installer.cmake)
  set(CPACK_CIFRE_WXS ${PROJECT_SOURCE_DIR}/windows/cifre.wxs)
  set(CPACK_CIFRE_ICON ${CIFRE_ICON})
  # Every version of cifre has this code, so that a later one replaces an earlier: never change
  # it.
  set(CPACK_CIFRE_UPGRADE_CODE 8E8A019E-93D8-4E79-BADF-139925B1EC86)
  set(CPACK_CIFRE_PUBLISHER ${CIFRE_PUBLISHER})
  set(CPACK_CIFRE_DESCRIPTION ${CIFRE_FILE_DESCRIPTION})
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian-members.cmake)
  if(CIFRE_DEBIAN_RELEASE_DATE)
    set(CPACK_CIFRE_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz)
  endif()
  set(CPACK_CIFRE_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_CIFRE_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/doc/lintian-overrides)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The long description: CPack puts the summary before it, and indents each line. (CMake drops
  # the newline just after the opening bracket.)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
cifre asks, in Italian, for the digits after the decimal separator of a
number whose whole part is 3, one whole number at a time, until -1 is
typed; then it writes 3. followed by every entry on one line. The
entries may be typed at a terminal or come, millions of them, from a
file or a pipe.]])
endif()
include(CPack)
