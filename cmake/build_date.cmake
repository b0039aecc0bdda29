# The build date that --version shows, as YYYY-MM-DD in UTC, and the exit
# screen, as MM/DD/YY like the door's other dates: the day of
# SOURCE_DATE_EPOCH when it is set (the Debian convention, so that two
# builds of one commit are the same to the byte), else the day of the
# configure. string(TIMESTAMP) reads SOURCE_DATE_EPOCH itself.
#   cmake -P cmake/build_date.cmake   prints the date a configure would use
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR
    "SOURCE_DATE_EPOCH must be a number of seconds since 1970, not '$ENV{SOURCE_DATE_EPOCH}'")
endif()
string(TIMESTAMP NIBBLET_BUILD_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP NIBBLET_BUILD_DATE_SHORT "%m/%d/%y" UTC)
if(CMAKE_SCRIPT_MODE_FILE)
  message("${NIBBLET_BUILD_DATE}")
else()
  # Only the files that show the date include this header, so a new day
  # rebuilds those alone.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/build_date.h.in
    ${CMAKE_BINARY_DIR}/generated/build_date.h @ONLY)
endif()
