# The manual page as it is installed: zorfe.1 as it stands in the tree, with the version
# in its .TH line and, when the build is given an address for reports of faults
# (ZORFE_BUG_ADDRESS), that address in REPORTING BUGS in place of the sentence that sends
# reports to whoever supplied the copy. Written at configure time, and again whenever
# zorfe.1 changes. Sets ZORFE_MANUAL_PAGE.
set(source "${PROJECT_SOURCE_DIR}/zorfe.1")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
file(READ "${source}" page)

string(REGEX REPLACE "\n(\\.TH ZORFE 1 [0-9-]+) zorfe " "\n\\1 \"zorfe ${ZORFE_VERSION}\" " page "${page}")
if(NOT page MATCHES "\n\\.TH ZORFE 1 [0-9-]+ \"zorfe ")
  message(FATAL_ERROR "zorfe.1: no line '.TH ZORFE 1 DATE zorfe ...' to add the version to")
endif()

if(ZORFE_BUG_ADDRESS)
  if(NOT ZORFE_BUG_ADDRESS MATCHES "^[^ <>@]+@[^ <>@]+$")
    message(FATAL_ERROR "ZORFE_BUG_ADDRESS is not a mail address: '${ZORFE_BUG_ADDRESS}'")
  endif()
  set(supplier "Report a fault to whoever supplied this copy of zorfe: the packager of your
system, or the person or site you had it from.
")
  string(FIND "${page}" "${supplier}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "zorfe.1: REPORTING BUGS lacks the sentence that the address replaces")
  endif()
  string(REPLACE "${supplier}" "Report a fault by mail to
.BR \\(la ${ZORFE_BUG_ADDRESS} \\(ra .
" page "${page}")
endif()

set(ZORFE_MANUAL_PAGE "${PROJECT_BINARY_DIR}/zorfe.1")
file(WRITE "${PROJECT_BINARY_DIR}/zorfe.1.new" "${page}")
configure_file("${PROJECT_BINARY_DIR}/zorfe.1.new" "${ZORFE_MANUAL_PAGE}" COPYONLY)
file(REMOVE "${PROJECT_BINARY_DIR}/zorfe.1.new")
