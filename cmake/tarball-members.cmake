# Run by CPack between putting the files in place and packing them: Debian's changelog belongs
# in the Debian package alone, not in the tarball, which is for any Linux system.
if(CPACK_GENERATOR STREQUAL "TGZ")
  file(GLOB_RECURSE debian_changelogs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*changelog.Debian.gz")
  if(debian_changelogs)
    file(REMOVE ${debian_changelogs})
  endif()
endif()
