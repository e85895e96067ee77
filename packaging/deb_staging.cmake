# Run by CPack in the staging folder of the package, before it is packed: the changes that
# Debian's policy asks of a package's files (compressed man page and changelogs, named as
# it names them, and the copyright file).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT CPACK_ZORFE_GZIP)
  message(FATAL_ERROR "the Debian package needs gzip")
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/${CPACK_ZORFE_DOCDIR}")
set(man "${root}/${CPACK_ZORFE_MANDIR}/man1")

# gzip -9n: the best compression and no name or time stamp, so the package is reproducible.
function(compress file)
  execute_process(COMMAND "${CPACK_ZORFE_GZIP}" -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

file(RENAME "${doc}/CHANGELOG.md" "${doc}/changelog")
compress("${doc}/changelog")
file(COPY_FILE "${CPACK_ZORFE_DEBIAN_CHANGELOG}" "${doc}/changelog.Debian")
compress("${doc}/changelog.Debian")
file(COPY_FILE "${CPACK_ZORFE_COPYRIGHT}" "${doc}/copyright")
compress("${man}/zorfe.1")
