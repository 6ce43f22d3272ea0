# Writes the header of the build stamp that @BUILDDATE@ yields: the time of
# the build in the form 'Mmm dd yyyy hh:mm:ss' (the day padded with a
# blank), local time. Where SOURCE_DATE_EPOCH is set, as for a build that
# must come out the same byte for byte, it is that time instead, in UTC.
#
#   cmake -DOUT=<header> -P build_stamp.cmake
cmake_minimum_required(VERSION 3.25)
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
set(zone "")
if(NOT epoch STREQUAL "")
  # The bounds that the compiler sets on it: a year of four digits.
  string(LENGTH "${epoch}" digits)
  if(NOT epoch MATCHES "^[0-9]+$" OR digits GREATER 12 OR epoch GREATER 253402300799)
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${epoch}', not a count of seconds from 1970-01-01 00:00 UTC "
                        "up to the end of the year 9999")
  endif()
  set(zone UTC)
endif()
string(TIMESTAMP now "%m %d %Y %H:%M:%S" ${zone})
string(SUBSTRING "${now}" 0 2 month)
string(SUBSTRING "${now}" 3 -1 rest)
# Month names in English whatever the locale.
set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR index "${month} - 1")
list(GET names ${index} name)
string(REGEX REPLACE "^0" " " rest "${rest}")
file(WRITE ${OUT} "/* Written by build_stamp.cmake at build time. */\n#define VESTRAKE_BUILD_STAMP \"'${name} ${rest}'\"\n")
