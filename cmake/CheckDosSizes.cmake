# Keeps the size table of README.md's "TVK.EXE on real DOS" true: README, EXE (the
# configured TVK.EXE for DOS) and the memory control block lists MEM /D shows with the
# driver resident, as the e2e tests check them: FONTS_NATIVE and FONTS_DOS (the set-up
# driver, fonts in use on a VGA), NO_FONTS_NATIVE and NO_FONTS_DOS (the clean driver);
# CONFIG_EXE and NATIVE_CONFIG_EXE (TVKCFG.EXE for DOS and the native one).
file(READ ${README} readme)
file(SIZE ${EXE} exe_size)

# The bytes DOS keeps for TVK: its block's paragraphs in a MEM /D listing.
function(resident_bytes out listing)
  file(STRINGS ${listing} line REGEX "^[0-9A-F][0-9A-F][0-9A-F][0-9A-F]  [0-9A-F]+  TVK$")
  if(NOT line)
    message(FATAL_ERROR "${listing} shows no memory block of TVK")
  endif()
  string(REGEX MATCH "^[0-9A-F]+  ([0-9A-F]+)" ignored "${line}")
  math(EXPR bytes "0x${CMAKE_MATCH_1} * 16")
  set(${out} ${bytes} PARENT_SCOPE)
endfunction()

# The figure README gives in a row: the native column first (1), the one for DOS (2).
function(readme_figure out row column)
  string(REGEX MATCH "\\| ${row} \\| ([^|\n]*) \\| ([0-9,]+) bytes \\|" line "${readme}")
  if(NOT line)
    message(FATAL_ERROR "README.md has no row \"${row}\" with a size for DOS")
  endif()
  string(REGEX REPLACE "[^0-9]" "" value "${CMAKE_MATCH_${column}}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

set(bad "")
readme_figure(stated "TVK.EXE file" 2)
if(NOT stated EQUAL exe_size)
  string(APPEND bad "TVK.EXE for DOS is ${exe_size} bytes, README.md says ${stated}\n")
endif()
foreach(check "1;NATIVE_CONFIG_EXE;native" "2;CONFIG_EXE;for DOS")
  list(GET check 0 column)
  list(GET check 1 file)
  list(GET check 2 which)
  file(SIZE ${${file}} config_size)
  readme_figure(stated "TVKCFG.EXE file" ${column})
  if(NOT stated EQUAL config_size)
    string(APPEND bad "TVKCFG.EXE ${which} is ${config_size} bytes, README.md says ${stated}\n")
  endif()
endforeach()
set(fonts_row "resident, fonts in use \\(EGA/VGA\\)")
set(no_fonts_row "resident, no fonts")
foreach(check "fonts;1;FONTS_NATIVE;native" "fonts;2;FONTS_DOS;for DOS"
              "no_fonts;1;NO_FONTS_NATIVE;native" "no_fonts;2;NO_FONTS_DOS;for DOS")
  list(GET check 0 row)
  list(GET check 1 column)
  list(GET check 2 listing)
  list(GET check 3 which)
  resident_bytes(measured ${${listing}})
  readme_figure(stated "${${row}_row}" ${column})
  if(NOT stated EQUAL measured)
    string(APPEND bad "TVK.EXE ${which} keeps ${measured} bytes resident (${row}), README.md says ${stated}\n")
  endif()
  set(${listing}_bytes ${measured})
endforeach()
if(bad)
  message(FATAL_ERROR "${bad}")
endif()
message(STATUS "sizes in README.md as measured: ${exe_size} bytes, ${FONTS_DOS_bytes} resident "
               "with fonts, ${NO_FONTS_DOS_bytes} without, TVKCFG.EXE ${config_size} bytes")
