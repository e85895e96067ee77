# The version that zorfe states, worked out once at configure time from the release in
# project() and the commit the tree was made from, for `zorfe --version`, the manual
# page and the Debian package alike:
#
#   the commit tagged v0.3.0 (the release)      0.3.0
#   5 commits after that tag                    0.3.0-5-gabc1234
#   no release tag in the commit's history      0.3.0~dev-gabc1234 (dpkg sorts it before 0.3.0)
#   neither a clone nor a `git archive` tree    0.3.0
#
# A clone asks git; a tree made by `git archive` (a release tarball) finds the same facts
# in packaging/revision.txt, which git fills in as it writes the archive (export-subst in
# .gitattributes). Sets ZORFE_VERSION and ZORFE_SOURCE_DATE (the commit's date in the
# form of RFC 5322, for the Debian changelog; the configure time when there is no commit).

set(ZORFE_RELEASE_TAG_PATTERNS "v[0-9]*" "[0-9]*")
set(describe "")
set(hash "")
set(date "")

if(EXISTS "${PROJECT_SOURCE_DIR}/.git")
  find_package(Git QUIET)
endif()
if(GIT_FOUND)
  set(match)
  foreach(pattern IN LISTS ZORFE_RELEASE_TAG_PATTERNS)
    list(APPEND match --match "${pattern}")
  endforeach()
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags ${match} --abbrev=7 HEAD
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE describe
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%h%n%cD --abbrev=7 HEAD
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE commit
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit MATCHES "^([0-9a-f]+)\n(.+)$")
    set(hash "${CMAKE_MATCH_1}")
    set(date "${CMAKE_MATCH_2}")
  endif()
  # A new commit, a switch of branch or a new tag changes the version: configure again.
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --symbolic-full-name HEAD
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE branch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  foreach(ref HEAD ${branch} refs/tags packed-refs)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path "${ref}"
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE path
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(path AND NOT IS_ABSOLUTE "${path}")
      set(path "${PROJECT_SOURCE_DIR}/${path}")
    endif()
    if(path AND EXISTS "${path}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    endif()
  endforeach()
elseif(EXISTS "${PROJECT_SOURCE_DIR}/packaging/revision.txt")
  file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/revision.txt" lines)
  # Unfilled (a copy that git archive did not write) the lines still read $Format:...$.
  list(FILTER lines EXCLUDE REGEX "^#|Format:")
  foreach(line IN LISTS lines)
    if(line MATCHES "^describe: *(.*)$")
      set(describe "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^commit: *([0-9a-f]+)$")
      string(SUBSTRING "${CMAKE_MATCH_1}" 0 7 hash)
    elseif(line MATCHES "^date: *(.+)$")
      set(date "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

if(describe MATCHES "^v?([0-9][0-9.]*)(-[0-9]+-g[0-9a-f]+)?$")
  set(ZORFE_VERSION "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  if(NOT CMAKE_MATCH_2 AND NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(WARNING "this commit is tagged ${describe}, but project() says ${PROJECT_VERSION}")
  endif()
elseif(hash)
  set(ZORFE_VERSION "${PROJECT_VERSION}~dev-g${hash}")
else()
  set(ZORFE_VERSION "${PROJECT_VERSION}")
endif()

if(date)
  set(ZORFE_SOURCE_DATE "${date}")
else()
  # SOURCE_DATE_EPOCH, when set, makes this reproducible too.
  string(TIMESTAMP ZORFE_SOURCE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
message(STATUS "zorfe version: ${ZORFE_VERSION}")
