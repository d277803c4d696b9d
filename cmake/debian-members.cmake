# Run by CPack between putting the files in place and packing them: what the Debian package alone
# holds, beside what `cmake --install` puts in place and the tarball holds, which are for any
# Linux system: Debian's changelog, and lintian's overrides. Their modes are set, not copied from
# a checkout that another umask made.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
  set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  if(CPACK_CIFRE_DEBIAN_CHANGELOG)
    file(COPY ${CPACK_CIFRE_DEBIAN_CHANGELOG} DESTINATION ${root}/${CPACK_CIFRE_DOCDIR}
         FILE_PERMISSIONS ${readable})
  endif()
  set(overrides ${root}/share/lintian/overrides)
  file(MAKE_DIRECTORY ${overrides})
  file(COPY_FILE ${CPACK_CIFRE_LINTIAN_OVERRIDES} ${overrides}/cifre)
  file(CHMOD ${overrides}/cifre PERMISSIONS ${readable})
endif()
