# Builds TARGET in BUILD_DIR with the build tool going on after failures, and
# passes when it fails, every one of its EXPECTED sources stopped by the
# host-only guard of platform/private/host_side.h and by nothing else.
#   cmake -D BUILD_DIR=... -D TARGET=... -D GENERATOR=... -D EXPECTED=N -P expect_guarded.cmake
set(keep_going "")
if(GENERATOR MATCHES "Ninja")
  set(keep_going -- -k 0)
elseif(GENERATOR MATCHES "Makefiles")
  set(keep_going -- -k)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target "${TARGET}" ${keep_going}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

# One "error: ... a host-only header of the platform" line per source.
string(REGEX MATCHALL "error: [^\n]*a host-only header of the platform" guarded "${output}")
list(LENGTH guarded stopped)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: a program library included a host-only header")
endif()
if(NOT stopped EQUAL EXPECTED)
  message(FATAL_ERROR
    "${stopped} of the ${EXPECTED} host-only headers were stopped by the guard:\n${output}")
endif()
message(STATUS "all ${EXPECTED} host-only headers refused to a program library")
