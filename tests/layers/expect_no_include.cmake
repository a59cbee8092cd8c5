# Passes when no source of the FOLDERS (below SOURCE_DIR) includes a header
# whose path starts with one of the FORBIDDEN prefixes; each offending line is
# named. A folder without sources fails too, so that a moved folder does not
# pass unchecked. Both lists are separated by commas.
#   cmake -D SOURCE_DIR=... -D FOLDERS=ui -D FORBIDDEN=labels/,menu/ -P expect_no_include.cmake
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
string(REPLACE "," ";" FORBIDDEN "${FORBIDDEN}")
set(offending "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "${folder}/ holds no sources below ${SOURCE_DIR}")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      foreach(prefix IN LISTS FORBIDDEN)
        string(FIND "${line}" "\"${prefix}" at)
        if(NOT at EQUAL -1)
          string(STRIP "${line}" line)
          list(APPEND offending "${source}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
list(JOIN FORBIDDEN ", " prefixes)
if(offending)
  list(JOIN offending "\n  " shown)
  message(FATAL_ERROR "an include below ${prefixes} where none may be:\n  ${shown}")
endif()
message(STATUS "nothing included below ${prefixes}")
