# A program switch is an exec, so every switch pays for the start of a
# process: mapping and relocating its shared libraries comes before anything
# is drawn. The programs therefore carry the C++ runtime (libstdc++ and
# libgcc) inside, unless KADRIX_STATIC_CXX_RUNTIME is off, and need only the
# C library and libtinfo at run time; no library is loaded that nothing uses,
# and no function is linked that nothing calls. The sanitizers need the
# shared runtime.
function(_kadrix_quick_start target)
  target_link_options(${target} PRIVATE LINKER:-O1 LINKER:--as-needed LINKER:--gc-sections)
  if(KADRIX_STATIC_CXX_RUNTIME AND NOT KADRIX_SANITIZE AND NOT KADRIX_TSAN AND NOT KADRIX_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# kadrix_add_program(NAME <name> SOURCES ... LIBS ... [ON_PATH])
# A program of the system. ON_PATH programs (KADRIX) go to the bin directory;
# the others (the label programs, HELP) to the program directory
# <CMAKE_INSTALL_LIBEXECDIR>/kadrix, so no executable named 100 lands on the
# PATH. The build tree uses the same layout, so the programs find each other
# and the libraries alike in both (platform/install_layout.h).
function(kadrix_add_program)
  cmake_parse_arguments(P "ON_PATH" "NAME" "SOURCES;LIBS" ${ARGN})
  set(target "program_${P_NAME}")
  add_executable(${target} ${P_SOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${P_NAME}")
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  _kadrix_quick_start(${target})
  if(TARGET kadrix_libraries)
    add_dependencies(${target} kadrix_libraries)
  endif()
  if(P_ON_PATH)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KADRIX_BUILD_PROGRAM_DIR}")
    install(TARGETS ${target} RUNTIME DESTINATION ${KADRIX_PROGRAM_SUBDIR})
  endif()
endfunction()

# kadrix_add_program_helper(<target> SOURCES ... LIBS ...)
# An executable that the programs start and nobody types (the PDF filter):
# in the program directory, beside the programs, in the build tree and
# installed alike.
function(kadrix_add_program_helper target)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${P_SOURCES})
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KADRIX_BUILD_PROGRAM_DIR}")
  install(TARGETS ${target} RUNTIME DESTINATION ${KADRIX_PROGRAM_SUBDIR})
endfunction()

# kadrix_add_system_target(<name> SKIP <folder>...)
# A target that builds the whole system: every executable and every data,
# page or link target the default build makes, except those declared in the
# SKIP folders of the source tree (tests, benchmarks, fuzz targets). It is
# what scripts/start builds, so a tool, a data folder or a manual page added
# anywhere else is part of a first run without a line here.
function(kadrix_add_system_target name)
  cmake_parse_arguments(P "" "" "SKIP" ${ARGN})
  add_custom_target(${name})
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
      file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${subfolder}")
      if(NOT relative IN_LIST P_SKIP)
        list(APPEND folders "${subfolder}")
      endif()
    endforeach()
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(left_out ${target} EXCLUDE_FROM_ALL)
      if(type MATCHES "^(EXECUTABLE|UTILITY)$" AND NOT left_out AND NOT target STREQUAL name)
        add_dependencies(${name} ${target})
      endif()
    endforeach()
  endwhile()
endfunction()
