# The release: its date, from CHANGELOG.md, and the names that Windows shows of it.

# The release that this version is: the top release in CHANGELOG.md, whose date the manual pages
# and the Debian changelog show. The version is set above and nowhere else.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md cifre_releases REGEX "^## [0-9]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
list(GET cifre_releases 0 cifre_top_release)
string(REPLACE "." "\\." cifre_version_pattern ${PROJECT_VERSION})
set(cifre_date_pattern "([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])")
if(NOT cifre_top_release MATCHES "^## ${cifre_version_pattern} - ${cifre_date_pattern}$")
  message(FATAL_ERROR "CHANGELOG.md's top release is '${cifre_top_release}', not "
                      "'## ${PROJECT_VERSION} - YYYY-MM-DD': release a version in the commit that "
                      "raises it, and the changelog's entry with it.")
endif()
set(CIFRE_RELEASE_DATE "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3}")
# The release day's start as a time stamp, and as Debian's changelog writes it (RFC 5322). CMake
# turns a time into a date, but not a date into a time: GNU date does, as on every Linux system.
# Where it cannot, neither is known, and the packages take their time from git or
# SOURCE_DATE_EPOCH alone.
execute_process(COMMAND date -u -d ${CIFRE_RELEASE_DATE} +%s
                OUTPUT_VARIABLE CIFRE_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND date -u -d ${CIFRE_RELEASE_DATE} -R
                OUTPUT_VARIABLE CIFRE_DEBIAN_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT CIFRE_RELEASE_TIME MATCHES "^[0-9]+$")
  set(CIFRE_RELEASE_TIME "")
  set(CIFRE_DEBIAN_RELEASE_DATE "")
endif()
# What Explorer shows of cifre.exe under Properties, Details; the installer names the same
# publisher in Settings, Apps.
set(CIFRE_FILE_DESCRIPTION "cifre - le cifre dopo la virgola di 3, una alla volta")
set(CIFRE_PUBLISHER "The cifre authors")
set(CIFRE_COPYRIGHT "Copyright (c) 2026 ${CIFRE_PUBLISHER}")
