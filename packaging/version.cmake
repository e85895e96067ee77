# The version that zorfe states, worked out once at configure time from the release
# (packaging/release.cmake) and the commit the tree was made from, for `zorfe --version`,
# the manual page and the Debian package alike:
#
#   the release commit (its subject "Release 0.3.0...")   0.3.0
#   any other commit: its time (UTC) and its hash         0.3.0+20270103.010321.gabc1234
#   neither a clone nor a `git archive` tree              0.3.0
#
# No tag is needed: a clone with or without tags and a tree made by `git archive` of the
# same commit give the same version, and dpkg sorts every build after the release it
# follows and before the next one. A clone asks git; a `git archive` tree finds the same
# facts in packaging/revision.txt, which git fills in as it writes the archive
# (export-subst in .gitattributes). Sets ZORFE_VERSION and ZORFE_SOURCE_DATE (the commit's
# date in the form of RFC 5322, for the Debian changelog; the configure time when there
# is no commit). Also runs as a script (cmake -DZORFE_SOURCE_DIR=... -P), which the tests
# of the version use.
if(NOT ZORFE_SOURCE_DIR)
  set(ZORFE_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/..")
endif()
if(NOT ZORFE_RELEASE)
  include("${CMAKE_CURRENT_LIST_DIR}/release.cmake")
endif()

set(subject "")
set(hash "")
set(time "")
set(date "")
if(EXISTS "${ZORFE_SOURCE_DIR}/.git")
  find_package(Git QUIET)
endif()
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --abbrev=7 --format=%h%n%ct%n%cD%n%s HEAD
    WORKING_DIRECTORY "${ZORFE_SOURCE_DIR}" OUTPUT_VARIABLE commit
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit MATCHES "^([0-9a-f]+)\n([0-9]+)\n([^\n]+)\n(.*)$")
    set(hash "${CMAKE_MATCH_1}")
    set(time "${CMAKE_MATCH_2}")
    set(date "${CMAKE_MATCH_3}")
    set(subject "${CMAKE_MATCH_4}")
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    # A new commit or a switch of branch changes the version: configure again.
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --symbolic-full-name HEAD
      WORKING_DIRECTORY "${ZORFE_SOURCE_DIR}" OUTPUT_VARIABLE branch
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(ref HEAD ${branch} packed-refs)
      execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path "${ref}"
        WORKING_DIRECTORY "${ZORFE_SOURCE_DIR}" OUTPUT_VARIABLE path
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(path AND NOT IS_ABSOLUTE "${path}")
        set(path "${ZORFE_SOURCE_DIR}/${path}")
      endif()
      if(path AND EXISTS "${path}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
      endif()
    endforeach()
  endif()
elseif(EXISTS "${ZORFE_SOURCE_DIR}/packaging/revision.txt")
  file(STRINGS "${ZORFE_SOURCE_DIR}/packaging/revision.txt" lines)
  # Unfilled (a copy that git archive did not write) the lines still read $Format:...$.
  list(FILTER lines EXCLUDE REGEX "^#|Format:")
  foreach(line IN LISTS lines)
    if(line MATCHES "^commit: *([0-9a-f]+)$")
      string(SUBSTRING "${CMAKE_MATCH_1}" 0 7 hash)
    elseif(line MATCHES "^time: *([0-9]+)$")
      set(time "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^date: *(.+)$")
      set(date "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^subject: *(.*)$")
      set(subject "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

string(REPLACE "." "\\." release_pattern "${ZORFE_RELEASE}")
if(NOT hash OR NOT time OR subject MATCHES "^Release ${release_pattern}([^0-9.]|$)")
  set(ZORFE_VERSION "${ZORFE_RELEASE}")
else()
  # The commit's time in UTC, through the one clock that CMake lets a script set.
  set(epoch_before "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${time}")
  string(TIMESTAMP stamp "%Y%m%d.%H%M%S" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch_before}")
  set(ZORFE_VERSION "${ZORFE_RELEASE}+${stamp}.g${hash}")
endif()

if(date)
  set(ZORFE_SOURCE_DATE "${date}")
else()
  # SOURCE_DATE_EPOCH, when set, makes this reproducible too.
  string(TIMESTAMP ZORFE_SOURCE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
message(STATUS "zorfe version: ${ZORFE_VERSION}")
