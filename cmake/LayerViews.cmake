# A layer view is a folder in the build tree that links to the source folders a layer may
# include. A target whose include path is only its view cannot reach a forbidden header
# by name: "machine/..." simply does not exist for the driver.
function(tavrik_layer_view out_var)
  set(view ${CMAKE_BINARY_DIR}/views/${out_var})
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${view}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${out_var} ${view} PARENT_SCOPE)
endfunction()
