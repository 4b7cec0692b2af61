# TVK.EXE for DOS: driver/, common/ and the real-mode platform (platform/real/) compiled
# again by the same g++ with -m16 (code for a 386 or later in real mode) and linked by
# ld into one segment. Needs the 32-bit headers of g++-multilib; without them the build
# says so and goes on without the DOS programs.

set(TAVRIK_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(TAVRIK_REAL_FLAGS
    -m16 -march=i386 -Os -DTAVRIK_REAL_MODE -std=c++20 -ffreestanding -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-pic -fno-stack-protector -fno-threadsafe-statics
    -fno-common -mregparm=3 -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections
    -Wall -Wextra -Wpedantic -Wshadow)
if(TAVRIK_WERROR)
  list(APPEND TAVRIK_REAL_FLAGS -Werror)
endif()
set(TAVRIK_REAL_STACK_BYTES 2048)  # the e2e runs use up to about 800 bytes of it

find_program(TAVRIK_LD NAMES ld.bfd ld)
find_program(TAVRIK_OBJCOPY NAMES objcopy)
set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/real_mode_probe.cpp)
file(WRITE ${probe} "#include <array>\n#include <span>\nint f(std::array<int, 2> a) { return a[1]; }\n")
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} ${TAVRIK_REAL_FLAGS} -c ${probe} -o ${probe}.o
  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
if(NOT probe_result EQUAL 0 OR NOT TAVRIK_LD OR NOT TAVRIK_OBJCOPY OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "g++ -m16 cannot build here (install g++-multilib): "
                 "the build goes on without the DOS programs build/dos/TVK.EXE and TVKCFG.EXE")
  set(TAVRIK_DOS_PROGRAMS OFF)
  return()
endif()
set(TAVRIK_DOS_PROGRAMS ON)
message(STATUS "DOS programs: build/dos/TVK.EXE, build/dos/TVKCFG.EXE (g++ -m16, ${TAVRIK_LD})")

# Compiles each source of `sources` with the real-mode flags into `out_var` objects, in
# TAVRIK_REAL_OBJECT_DIR (a program whose view differs has a folder of its own).
set(TAVRIK_REAL_OBJECT_DIR ${TAVRIK_DOS_DIR}/obj)
function(tavrik_real_objects out_var view)
  set(objects "")
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    set(obj ${TAVRIK_REAL_OBJECT_DIR}/${rel}.o)
    get_filename_component(obj_dir ${obj} DIRECTORY)
    set(extra "")
    if(src MATCHES "real_runtime\\.cpp$")
      set(extra -fno-builtin -fno-tree-loop-distribute-patterns)
    endif()
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${obj_dir}
      COMMAND ${CMAKE_CXX_COMPILER} ${TAVRIK_REAL_FLAGS} ${extra} -I${view} -MD -MF ${obj}.d
              -c ${src} -o ${obj}
      DEPENDS ${src}
      DEPFILE ${obj}.d
      COMMENT "Compiling ${rel} for DOS"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

tavrik_layer_view(dos_driver_view platform common driver dos)
file(GLOB TAVRIK_REAL_PLATFORM_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/platform/real/real_entry.S
     ${CMAKE_SOURCE_DIR}/platform/real/real_far_call.S
     ${CMAKE_SOURCE_DIR}/platform/real/real_cpu.cpp
     ${CMAKE_SOURCE_DIR}/platform/real/real_dispatch.cpp
     ${CMAKE_SOURCE_DIR}/platform/real/real_runtime.cpp
     ${CMAKE_SOURCE_DIR}/platform/real/real_keep_resident.cpp)
file(GLOB_RECURSE TAVRIK_REAL_DRIVER_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/common/*.cpp ${CMAKE_SOURCE_DIR}/driver/*.cpp)
# The files only the start-up calls (dos/tvk.ld leaves them out of the resident part)
# link last: the linker keeps the first copy of an inline function, and a copy resident
# code uses must be a resident file's. Of the INT 21h helpers the programs share, only the
# clock's are resident (the status line reads the date after a DOS set-date call).
set(startup_only_sources "")
foreach(name startup layout_pair adapter_detection font_table_completion)
  list(APPEND startup_only_sources ${CMAKE_SOURCE_DIR}/driver/core/${name}.cpp)
endforeach()
list(APPEND startup_only_sources ${CMAKE_SOURCE_DIR}/common/program_dos_calls.cpp
     ${CMAKE_SOURCE_DIR}/common/program_dos_system.cpp)
list(REMOVE_ITEM TAVRIK_REAL_DRIVER_SOURCES ${startup_only_sources})
tavrik_real_objects(
  tvk_objects ${dos_driver_view} ${TAVRIK_REAL_PLATFORM_SOURCES}
  ${CMAKE_SOURCE_DIR}/platform/real/real_no_heap.cpp ${TAVRIK_REAL_DRIVER_SOURCES}
  ${CMAKE_SOURCE_DIR}/dos/tvk_program.cpp ${startup_only_sources})

# The image base: where the driver's fixed part ends (driver::kImageSize), asked of the
# host build's own headers so that the two cannot disagree.
add_executable(dos_image tools/dos_image_main.cpp)
target_include_directories(dos_image PRIVATE ${everything_view})
target_link_libraries(dos_image PRIVATE tavrik_tools)
add_executable(dos_image_base tools/dos_image_base_main.cpp)
target_include_directories(dos_image_base PRIVATE ${everything_view})

set(tvk_raw ${TAVRIK_DOS_DIR}/tvk.bin)
add_custom_command(
  OUTPUT ${tvk_raw} ${TAVRIK_DOS_DIR}/tvk.map
  COMMAND ${CMAKE_COMMAND} -DLD=${TAVRIK_LD} -DOBJCOPY=${TAVRIK_OBJCOPY} -DBASE_TOOL=$<TARGET_FILE:dos_image_base>
          -DSCRIPT=${CMAKE_SOURCE_DIR}/dos/tvk.ld -DSTACK=${TAVRIK_REAL_STACK_BYTES}
          -DOUTPUT=${tvk_raw} -DMAP=${TAVRIK_DOS_DIR}/tvk.map "-DOBJECTS=${tvk_objects}"
          -P ${CMAKE_SOURCE_DIR}/cmake/LinkRealImage.cmake
  DEPENDS ${tvk_objects} ${CMAKE_SOURCE_DIR}/dos/tvk.ld dos_image_base
          ${CMAKE_SOURCE_DIR}/cmake/LinkRealImage.cmake
  COMMENT "Linking the real-mode driver"
  VERBATIM)
add_custom_command(
  OUTPUT ${TAVRIK_DOS_DIR}/TVK.EXE ${TAVRIK_DOS_DIR}/clean/TVK.EXE
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIK_DOS_DIR}/clean
  COMMAND dos_image ${tvk_raw} ${CMAKE_SOURCE_DIR}/data ${TAVRIK_DOS_DIR}/TVK.EXE
  COMMAND dos_image --clean ${tvk_raw} ${CMAKE_SOURCE_DIR}/data ${TAVRIK_DOS_DIR}/clean/TVK.EXE
  DEPENDS ${tvk_raw} dos_image ${TAVRIK_DRIVER_FONTS}
  COMMENT "Writing build/dos/TVK.EXE"
  VERBATIM)
add_custom_target(dos_programs ALL DEPENDS ${TAVRIK_DOS_DIR}/TVK.EXE)

# The ready drive folder again with TVK.EXE for DOS, set up by "tvkcfg /i" as the native
# one is: the e2e scripts of the driver run on it too (as guest code in the virtual PC).
set(TAVRIK_DOS_DRIVE_DIR ${TAVRIK_DOS_DIR}/drive)
set(TAVRIK_DOS_DRIVE_STAMP ${TAVRIK_DOS_DIR}/drive_fonts_set_up.stamp)
add_custom_command(
  OUTPUT ${TAVRIK_DOS_DRIVE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TAVRIK_DOS_DRIVE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TAVRIK_DRIVE_DIR} ${TAVRIK_DOS_DRIVE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TAVRIK_DOS_DIR}/TVK.EXE ${TAVRIK_DOS_DRIVE_DIR}/TVK.EXE
  COMMAND ${CMAKE_COMMAND} -DTAVRIK=$<TARGET_FILE:tavrik> -DDRIVE=${TAVRIK_DOS_DRIVE_DIR}
          -DSCRIPT=${CMAKE_SOURCE_DIR}/tools/drive_setup.tvs -DSTAMP=${TAVRIK_DOS_DRIVE_STAMP}
          -P ${CMAKE_SOURCE_DIR}/cmake/PrepareDrive.cmake
  DEPENDS tavrik drive_fonts ${TAVRIK_DOS_DIR}/TVK.EXE ${CMAKE_SOURCE_DIR}/tools/drive_setup.tvs
  COMMENT "Running tvkcfg /i on TVK.EXE for DOS"
  VERBATIM)
add_custom_target(dos_drive ALL DEPENDS ${TAVRIK_DOS_DRIVE_STAMP})

# The set-up file (its loaded fonts first, as on the ready drive) is the one to copy.
install(FILES ${TAVRIK_DOS_DRIVE_DIR}/TVK.EXE ${TAVRIK_DRIVER_FONTS}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrik/dos)
install(FILES ${TAVRIK_DOS_DIR}/clean/TVK.EXE DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrik/dos/clean)
install(FILES ${TAVRIK_DRIVE_DIR}/BGPHON06.TBL ${TAVRIK_DRIVE_DIR}/BGBDS06.TBL
              ${TAVRIK_DRIVE_DIR}/RUJCUKEN.TBL DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrik/dos)

# TVKCFG.EXE for DOS: config/, common/ and the real-mode platform, its code in one segment
# and its data (with its copy of TVK.EXE, on its stack) in a second (dos/tvkcfg.ld).
tavrik_layer_view(dos_config_view platform common config dos)
set(TAVRIK_REAL_OBJECT_DIR ${TAVRIK_DOS_DIR}/tvkcfg_obj)
file(GLOB TAVRIK_REAL_CONFIG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/config/*.cpp)
list(REMOVE_ITEM TAVRIK_REAL_CONFIG_SOURCES ${CMAKE_SOURCE_DIR}/config/configurator_program.cpp)
set(tvkcfg_sources
    ${CMAKE_SOURCE_DIR}/platform/real/real_split_entry.S
    ${CMAKE_SOURCE_DIR}/platform/real/real_far_call.S
    ${CMAKE_SOURCE_DIR}/platform/real/real_cpu.cpp
    ${CMAKE_SOURCE_DIR}/platform/real/real_dispatch.cpp
    ${CMAKE_SOURCE_DIR}/platform/real/real_runtime.cpp
    ${CMAKE_SOURCE_DIR}/platform/real/real_no_heap.cpp
    ${CMAKE_SOURCE_DIR}/platform/real/real_program_buffer.cpp
    ${CMAKE_SOURCE_DIR}/platform/text_console.cpp
    ${TAVRIK_PROGRAM_DOS_SOURCES}
    ${TAVRIK_REAL_CONFIG_SOURCES}
    ${CMAKE_SOURCE_DIR}/dos/tvkcfg_program.cpp)
tavrik_real_objects(tvkcfg_objects ${dos_config_view} ${tvkcfg_sources})
set(TAVRIK_REAL_OBJECT_DIR ${TAVRIK_DOS_DIR}/obj)
# The main stack holds the configurator's state with its whole copy of TVK.EXE (49 KB):
# the deepest e2e runs (loading a layout table, saving) use about 56.4 KB of it, and the
# BIOS, DOS and other resident programs its caller's stack beyond that.
set(TAVRIK_CONFIG_STACK_BYTES 58368)

add_executable(dos_configurator_image tools/dos_configurator_image_main.cpp)
target_include_directories(dos_configurator_image PRIVATE ${everything_view})
target_link_libraries(dos_configurator_image PRIVATE tavrik_tools)

set(tvkcfg_raw ${TAVRIK_DOS_DIR}/tvkcfg.bin)
add_custom_command(
  OUTPUT ${tvkcfg_raw} ${TAVRIK_DOS_DIR}/tvkcfg.map
  COMMAND ${CMAKE_COMMAND} -DLD=${TAVRIK_LD} -DOBJCOPY=${TAVRIK_OBJCOPY}
          -DSCRIPT=${CMAKE_SOURCE_DIR}/dos/tvkcfg.ld -DSTACK=${TAVRIK_CONFIG_STACK_BYTES}
          -DLD_OPTIONS=--no-check-sections -DOUTPUT=${tvkcfg_raw} -DMAP=${TAVRIK_DOS_DIR}/tvkcfg.map
          "-DOBJECTS=${tvkcfg_objects}" -P ${CMAKE_SOURCE_DIR}/cmake/LinkRealImage.cmake
  DEPENDS ${tvkcfg_objects} ${CMAKE_SOURCE_DIR}/dos/tvkcfg.ld
          ${CMAKE_SOURCE_DIR}/cmake/LinkRealImage.cmake
  COMMENT "Linking the real-mode configurator"
  VERBATIM)
add_custom_command(
  OUTPUT ${TAVRIK_DOS_DIR}/TVKCFG.EXE
  COMMAND dos_configurator_image ${tvkcfg_raw} ${TAVRIK_DOS_DIR}/TVKCFG.EXE
  DEPENDS ${tvkcfg_raw} dos_configurator_image
  COMMENT "Writing build/dos/TVKCFG.EXE"
  VERBATIM)
add_custom_target(dos_configurator ALL DEPENDS ${TAVRIK_DOS_DIR}/TVKCFG.EXE)
install(FILES ${TAVRIK_DOS_DIR}/TVKCFG.EXE DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrik/dos)

# The ready drive folders again with TVKCFG.EXE for DOS in place of the native one: with
# TVK.EXE for DOS (build/dos/drive's) and with the native TVK.EXE (build/drive's). The
# e2e scripts of the configurator run on both (as guest code in the virtual PC).
set(TAVRIK_DOS_CONFIG_DRIVE_DIR ${TAVRIK_DOS_DIR}/config_drive)
set(TAVRIK_DOS_CONFIG_NATIVE_DRIVE_DIR ${TAVRIK_DOS_DIR}/config_native_drive)
set(TAVRIK_DOS_CONFIG_DRIVES_STAMP ${TAVRIK_DOS_DIR}/config_drives.stamp)
add_custom_command(
  OUTPUT ${TAVRIK_DOS_CONFIG_DRIVES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TAVRIK_DOS_CONFIG_DRIVE_DIR} ${TAVRIK_DOS_CONFIG_NATIVE_DRIVE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TAVRIK_DOS_DRIVE_DIR} ${TAVRIK_DOS_CONFIG_DRIVE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TAVRIK_DOS_DIR}/TVKCFG.EXE ${TAVRIK_DOS_CONFIG_DRIVE_DIR}/TVKCFG.EXE
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TAVRIK_DRIVE_DIR} ${TAVRIK_DOS_CONFIG_NATIVE_DRIVE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TAVRIK_DOS_DIR}/TVKCFG.EXE
          ${TAVRIK_DOS_CONFIG_NATIVE_DRIVE_DIR}/TVKCFG.EXE
  COMMAND ${CMAKE_COMMAND} -E touch ${TAVRIK_DOS_CONFIG_DRIVES_STAMP}
  DEPENDS ${TAVRIK_DOS_DRIVE_STAMP} ${TAVRIK_DRIVE_STAMP} ${TAVRIK_DOS_DIR}/TVKCFG.EXE
  COMMENT "Putting TVKCFG.EXE for DOS on copies of the ready drives"
  VERBATIM)
add_custom_target(dos_config_drives ALL DEPENDS ${TAVRIK_DOS_CONFIG_DRIVES_STAMP})
