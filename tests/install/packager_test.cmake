# The tree as a Debian packager builds it: CMAKE_BUILD_TYPE=None and the
# flags of dpkg-buildflags in the environment, CPPFLAGS added to CFLAGS and
# CXXFLAGS as debhelper adds them. Every compilation and every link then
# carries the packager's flags and, of the flags that choose optimization,
# debugging information and link-time optimization, those alone: -O2 as
# given, and -O0 as DEB_BUILD_OPTIONS=noopt gives it. vestrake, built with
# the -O2 flags and SOURCE_DATE_EPOCH set, warns of nothing (-Wdate-time
# among the flags), and its @BUILDDATE@ is the time SOURCE_DATE_EPOCH names.
#
#   cmake -DSOURCE_DIR=... -DWORK=... -DC_COMPILER=... -DCXX_COMPILER=...
#         -P packager_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/test_steps.cmake)

file(REMOVE_RECURSE ${WORK})
set(ENV{CPPFLAGS} "-Wdate-time -D_FORTIFY_SOURCE=2")
set(ENV{LDFLAGS} "-Wl,-z,relro")
set(hardening "-ffile-prefix-map=${SOURCE_DIR}=. -fstack-protector-strong -Wformat -Werror=format-security")
# name|CFLAGS and CXXFLAGS|whether vestrake is built
set(cases "default|-g -O2 ${hardening}|build" "noopt|-g -O0 ${hardening}|")
set(chosen "^(-O.*|-g.*|-f(no-)?lto.*|-ffat-lto-objects|-fuse-linker-plugin|-m(arch|tune)=.*)$")

# chosen_flags(<out> <command line>): its flags that choose optimization,
# debugging information or link-time optimization, in order.
function(chosen_flags out line)
  separate_arguments(words UNIX_COMMAND "${line}")
  list(FILTER words INCLUDE REGEX "${chosen}")
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 flags)
  list(GET parts 2 build_vestrake)
  set(packager "${flags} $ENV{CPPFLAGS}")
  set(ENV{CFLAGS} "${packager}")
  set(ENV{CXXFLAGS} "${packager}")
  set(build ${WORK}/${name})
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja -DCMAKE_BUILD_TYPE=None
      -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
  chosen_flags(wanted "${packager}")

  # Every command of the build that runs the compiler, to compile or to link.
  run(ninja -C ${build} -t commands)
  string(REPLACE "\n" ";" commands "${run_output}")
  set(seen 0)
  foreach(command IN LISTS commands)
    separate_arguments(words UNIX_COMMAND "${command}")
    if(NOT C_COMPILER IN_LIST words AND NOT CXX_COMPILER IN_LIST words)
      continue()
    endif()
    math(EXPR seen "${seen} + 1")
    string(FIND "${command}" "${packager}" at)
    if(NOT "-c" IN_LIST words)
      string(FIND "${command}" "$ENV{LDFLAGS}" at_ld)
      if(at_ld EQUAL -1)
        set(at -1)
      endif()
    endif()
    chosen_flags(got "${command}")
    if(at EQUAL -1 OR NOT got STREQUAL wanted)
      message(FATAL_ERROR "${name}: a command of the build does not carry the packager's flags "
                          "(${packager}) or adds to their ${got} (the packager's: ${wanted}):\n${command}")
    endif()
  endforeach()
  if(seen EQUAL 0)
    message(FATAL_ERROR "${name}: no command of the build runs ${C_COMPILER} or ${CXX_COMPILER}")
  endif()

  if(build_vestrake)
    set(ENV{SOURCE_DATE_EPOCH} 1000000000)
    run(${CMAKE_COMMAND} --build ${build} --target vestrake --parallel 2)
    unset(ENV{SOURCE_DATE_EPOCH})
    if(run_output MATCHES "warning:" OR run_error MATCHES "warning:")
      message(FATAL_ERROR "${name}: the build of vestrake warns:\n${run_output}${run_error}")
    endif()
    file(WRITE ${WORK}/stamp.pls "BEGIN x := @BUILDDATE@; END;\n")
    run(${build}/plsql/vestrake -a - -i ${WORK}/stamp.pls)
    if(NOT run_output MATCHES ">'Sep  9 2001 01:46:40'<")
      message(FATAL_ERROR "${name}: @BUILDDATE@ is not the time of SOURCE_DATE_EPOCH=1000000000:\n${run_output}")
    endif()
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
