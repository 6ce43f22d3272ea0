# Install rules: the three shared libraries with the headers of their exported
# interfaces, the two programs with their manual pages, a CMake package
# (find_package(qen) gives qen::ag, qen::analyzer and qen::util, one
# component each) and one pkg-config file per library. What is installed
# finds the libraries of this project it links relative to its own place
# (what links none of them carries no RUNPATH), and the CMake package finds
# its prefix from its own place, so an installed prefix can be moved as a
# whole; pkg-config is told the new prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Headers go into a folder of their own: names such as smp.h or IniReader.h
# are too plain to stand in include/ beside other packages.
set(QEN_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qen)
set(QEN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/qen)

# qen_library(<target> <name> <include folder> [VERSION_SCRIPT <file>]): a
# deliverable library, known as qen::<name> in this tree (for projects that
# add it as a subdirectory) and in the installed package. Its include folder
# holds its exported interface and nothing else. It exports what its export
# macro marks; the linker's version script (by default
# cmake/qen_library.map) keeps what the C++ library's headers would export
# beside it inside.
function(qen_library target name include_dir)
  cmake_parse_arguments(ARG "" "VERSION_SCRIPT" "" ${ARGN})
  if(NOT ARG_VERSION_SCRIPT)
    set(ARG_VERSION_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/qen_library.map)
  endif()
  target_link_options(${target} PRIVATE "LINKER:--version-script=${ARG_VERSION_SCRIPT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_VERSION_SCRIPT})
  add_library(qen::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${name})
  set_property(GLOBAL APPEND PROPERTY QEN_INSTALLED_BINARIES ${target})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${include_dir}>
    $<INSTALL_INTERFACE:${QEN_INSTALL_INCLUDEDIR}>)
  if(QEN_INSTALL)
    # One export set per library: a component of the package.
    install(TARGETS ${target} EXPORT qen_${name}_targets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(DIRECTORY ${include_dir}/ DESTINATION ${QEN_INSTALL_INCLUDEDIR}
      FILES_MATCHING PATTERN "*.h")
  endif()
endfunction()

# qen_program(<target>): a program installed in bin/.
function(qen_program target)
  set_property(GLOBAL APPEND PROPERTY QEN_INSTALLED_BINARIES ${target})
  if(QEN_INSTALL)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${target}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

# qen_links_own_library(<out> <target>): whether the link of <target> takes a
# shared library built here, directly or through the static and object
# libraries it links.
function(qen_links_own_library out target)
  set(found FALSE)
  set(seen "")
  set(pending ${target})
  set(property LINK_LIBRARIES)
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    get_target_property(links ${current} ${property})
    # What a library links is passed to its users' links through its
    # interface, the private links of a static one as $<LINK_ONLY:...>.
    set(property INTERFACE_LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET "${link}")
        continue()
      endif()
      get_target_property(aliased ${link} ALIASED_TARGET)
      if(aliased)
        set(link ${aliased})
      endif()
      get_target_property(imported ${link} IMPORTED)
      if(imported OR link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      get_target_property(type ${link} TYPE)
      if(type STREQUAL "SHARED_LIBRARY")
        set(found TRUE)
      else()
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A folder of the installation as a pkg-config value: from ${prefix} when
# the folder lies under the prefix.
function(qen_pc_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# The package files, once the libraries are defined.
function(qen_install_package)
  if(NOT QEN_INSTALL)
    return()
  endif()
  foreach(name ag analyzer util)
    install(EXPORT qen_${name}_targets NAMESPACE qen:: FILE qen-${name}-targets.cmake
      DESTINATION ${QEN_INSTALL_CMAKEDIR})
  endforeach()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qenConfig.cmake.in
    ${PROJECT_BINARY_DIR}/qenConfig.cmake
    INSTALL_DESTINATION ${QEN_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/qenConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/qenConfig.cmake ${PROJECT_BINARY_DIR}/qenConfigVersion.cmake
    DESTINATION ${QEN_INSTALL_CMAKEDIR})

  # A program or library that links a library of this project finds it
  # relative to its own place: a program in the library folder, a library
  # in its own. Nothing else carries a RUNPATH.
  file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  get_property(binaries GLOBAL PROPERTY QEN_INSTALLED_BINARIES)
  foreach(target IN LISTS binaries)
    qen_links_own_library(links ${target})
    get_target_property(type ${target} TYPE)
    if(NOT links)
      continue()
    elseif(type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
    else()
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
  endforeach()

  # The .pc files name their folders from ${prefix}, the prefix that the
  # install is made into (cmake --install --prefix chooses it only then),
  # as the system's own .pc files do: pkg-config then prints plain paths,
  # and puts a sysroot in front of them once (a prefix found from the file's
  # own place would already hold it). A prefix moved elsewhere is named to
  # pkg-config with --define-variable=prefix=FOLDER.
  set(pc_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  qen_pc_dir(pc_libdir "${CMAKE_INSTALL_LIBDIR}")
  qen_pc_dir(pc_includedir "${QEN_INSTALL_INCLUDEDIR}")
  install(CODE [[
    # The prefix of a .pc file: the install's, absolute and without a
    # trailing slash.
    function(qen_write_pc open built)
      cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE pc_prefix)
      string(REGEX REPLACE "(.)/$" "\\1" pc_prefix "${pc_prefix}")
      configure_file(${open} ${built} @ONLY)
    endfunction()
  ]])
  # name|description|Requires
  set(packages
    "qen_ag|Attribute-grammar runtime: pools, rope strings, containers, parsing context|"
    "qen_analyzer|T-SQL analyzer writing an XML report of the features the target lacks|qen_ag"
    "qen_util|Logging, configuration, exceptions and library manager on ACE|ACE")
  foreach(entry IN LISTS packages)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 pc_name)
    list(GET parts 1 pc_description)
    list(GET parts 2 pc_requires)
    set(pc_requires_line "")
    if(pc_requires)
      set(pc_requires_line "Requires: ${pc_requires}\n")
    endif()
    # Written now with the prefix left open, and once more at install time
    # with it.
    set(pc_prefix "@pc_prefix@")
    set(open ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc.in)
    set(built ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/qen.pc.in ${open} @ONLY)
    install(CODE "qen_write_pc([[${open}]] [[${built}]])")
    install(FILES ${built} DESTINATION ${pc_folder})
  endforeach()
endfunction()
