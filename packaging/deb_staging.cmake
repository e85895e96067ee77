# Run by CPack in the staging folder of the package, before it is packed: the changes that
# Debian's policy asks of a package's files (compressed man page and documents, the
# changelogs named as it names them, the copyright file in place of the licence, and
# every mode set here rather than copied from wherever the files came from: a tree made
# by `git archive` has its files at 0664).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT CPACK_ZORFE_BUG_ADDRESS)
  message(FATAL_ERROR "the Debian package needs its maintainer's address: configure with "
    "-DZORFE_BUG_ADDRESS=ADDRESS (scripts/check-package.sh takes it from ZORFE_BUG_ADDRESS)")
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

file(REMOVE "${doc}/LICENSE")
file(COPY_FILE "${CPACK_ZORFE_COPYRIGHT}" "${doc}/copyright")
file(RENAME "${doc}/CHANGELOG.md" "${doc}/changelog")
compress("${doc}/changelog")
file(COPY_FILE "${CPACK_ZORFE_DEBIAN_CHANGELOG}" "${doc}/changelog.Debian")
compress("${doc}/changelog.Debian")
# Documents over 4 KiB are compressed, as the policy says.
file(GLOB documents "${doc}/*.md")
foreach(document IN LISTS documents)
  file(SIZE "${document}" size)
  if(size GREATER 4096)
    compress("${document}")
  endif()
endforeach()
compress("${man}/zorfe.1")
file(MAKE_DIRECTORY "${root}/share/zsh/vendor-completions")
file(RENAME "${root}/share/zsh/site-functions/_zorfe" "${root}/share/zsh/vendor-completions/_zorfe")
file(REMOVE_RECURSE "${root}/share/zsh/site-functions")

file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "${root}/${CPACK_ZORFE_BINDIR}/" in_bindir)
  if(IS_DIRECTORY "${entry}" OR in_bindir EQUAL 0)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
