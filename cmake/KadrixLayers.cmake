# The layers of the PC, kept apart by the build. layers.txt orders every
# folder's layer and tests/layers checks each include against it; this file
# keeps the link graph and the host-only guard to it.
#
# kadrix_platform is the host-free core; the programs' libraries link it and
# nothing else of the platform. Every library of the host side (host folders,
# printer destinations, exec switching, the settings file, the display
# service, the terminal, the PDF drawing, the two backends) links
# kadrix_host_side, which defines KADRIX_HOST_SIDE for that library and for
# everything that links it: the executables and the tests. Each header of a
# host layer includes platform/private/host_side.h first (tests/layers checks
# that), which stops a build without that definition, so a program library
# that includes one fails to build (tests/layers proves it for every such
# header).

add_library(kadrix_host_side INTERFACE)
target_compile_definitions(kadrix_host_side INTERFACE KADRIX_HOST_SIDE)

# kadrix_host_library(<target>): makes <target> a library of the host side.
function(kadrix_host_library target)
  target_link_libraries(${target} PUBLIC kadrix_host_side)
endfunction()

# The libraries <target> compiles against: what it links, and what those
# pass on, all the way down.
function(_kadrix_linked_closure target out)
  set(seen "")
  get_target_property(pending ${target} LINK_LIBRARIES)
  if(NOT pending)
    set(pending "")
  endif()
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    get_target_property(passed "${item}" INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND pending ${passed})
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# kadrix_check_program_layers(<target>...): stops the configure when one of
# the program libraries links the host side, directly or through another
# library. Call it once every library exists.
function(kadrix_check_program_layers)
  foreach(target IN LISTS ARGN)
    _kadrix_linked_closure(${target} linked)
    if(kadrix_host_side IN_LIST linked)
      message(FATAL_ERROR
        "${target} is a program library: it links the platform core (kadrix_platform) only, "
        "never the host side (it links, through its libraries: ${linked})")
    endif()
  endforeach()
endfunction()

# The host-only headers below platform/: those that include the guard.
function(kadrix_host_headers out)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}/platform/*.h")
  set(guarded "")
  foreach(header IN LISTS headers)
    if(header STREQUAL "platform/private/host_side.h")
      continue()
    endif()
    file(STRINGS "${PROJECT_SOURCE_DIR}/${header}" guard
      REGEX "^#include \"platform/private/host_side.h\"")
    if(guard)
      list(APPEND guarded "${header}")
    endif()
  endforeach()
  set(${out} "${guarded}" PARENT_SCOPE)
endfunction()
