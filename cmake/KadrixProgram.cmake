# kadrix_add_program(NAME <name> SOURCES ... LIBS ... [ON_PATH])
# A program of the system. ON_PATH programs (KADRIX) go to <prefix>/bin; the
# others (350, 220, 100, HELP) to the program directory <prefix>/libexec/kadrix,
# so no executable named 100 lands on the PATH. The build tree uses the same
# layout, so the programs find each other and the libraries alike in both.
function(kadrix_add_program)
  cmake_parse_arguments(P "ON_PATH" "NAME" "SOURCES;LIBS" ${ARGN})
  set(target "program_${P_NAME}")
  add_executable(${target} ${P_SOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${P_NAME}")
  target_link_libraries(${target} PRIVATE ${P_LIBS})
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
