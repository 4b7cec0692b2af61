# Fails when a program source reaches outside its layer by a relative include, the one
# way around the layer views.
file(GLOB_RECURSE sources ${SOURCE_DIR}/driver/* ${SOURCE_DIR}/config/* ${SOURCE_DIR}/common/*
     ${SOURCE_DIR}/platform/*)
set(bad "")
foreach(f IN LISTS sources)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(line MATCHES "\\.\\./" OR line MATCHES "[\"<](machine|frontends|tools)/")
      list(APPEND bad "${f}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Includes outside the layer:\n${text}")
endif()
message(STATUS "layer includes ok")
