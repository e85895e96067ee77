# The release this tree is, or follows: the newest dated heading of CHANGELOG.md
# ("## [X.Y.Z] - YYYY-MM-DD"). It is kept there and nowhere else, so that dating the
# changes is the one step that makes a release (docs/releasing.md). Sets ZORFE_RELEASE.
if(NOT ZORFE_SOURCE_DIR)
  set(ZORFE_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/..")
endif()
file(STRINGS "${ZORFE_SOURCE_DIR}/CHANGELOG.md" heading
  REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9-]+$" LIMIT_COUNT 1)
if(NOT heading MATCHES "^## \\[([0-9.]+)\\]")
  message(FATAL_ERROR "CHANGELOG.md names no dated release (## [X.Y.Z] - YYYY-MM-DD)")
endif()
set(ZORFE_RELEASE "${CMAKE_MATCH_1}")
