# Run by CPack between putting the files in place and packing them. Debian's changelog belongs in
# the Debian package alone: `cmake --install` and the tarball, which are for any Linux system,
# never get it, and the Debian package gets it here, beside the other documents.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_CIFRE_DEBIAN_CHANGELOG)
  set(documents ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
  file(COPY ${CPACK_CIFRE_DEBIAN_CHANGELOG} DESTINATION ${documents}/${CPACK_CIFRE_DOCDIR}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
