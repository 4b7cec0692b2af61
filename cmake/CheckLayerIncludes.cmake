# Fails when a program source reaches outside its layer by a relative include, the one
# way around the layer views.
# Each layer and the folders it must not name.
set(forbidden_driver "machine|frontends|tools|config|shell|editor")
set(forbidden_config "machine|frontends|tools|driver|shell|editor")
set(forbidden_shell "machine|frontends|tools|driver|config|editor")
set(forbidden_editor "machine|frontends|tools|driver|config|shell")
# dos/ binds the driver and the configurator to the real-mode platform: it sees them,
# never the machine (each program's view holds only its own folder: tvk_program.cpp
# cannot include config/, nor tvkcfg_program.cpp driver/).
set(forbidden_dos "machine|frontends|tools|shell|editor")
set(forbidden_common "machine|frontends|tools|driver|config|shell|editor")
set(forbidden_platform "machine|frontends|tools|driver|config|common|shell|editor")
set(bad "")
foreach(layer driver config shell editor common platform dos)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*)
  foreach(f IN LISTS sources)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "\\.\\./" OR line MATCHES "[\"<](${forbidden_${layer}})/")
        list(APPEND bad "${f}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Includes outside the layer:\n${text}")
endif()
message(STATUS "layer includes ok")
