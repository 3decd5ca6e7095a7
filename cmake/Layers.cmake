# Each layer of src/ compiles against an include root of its own, which holds
# links to its folders only: a target sees the headers of its own layer and of
# the layers it links, and an include of a higher layer's header is not found.
set(TARNWICK_LAYER_ROOTS "${CMAKE_BINARY_DIR}/layers")

# tarnwick_layer_root(<target> <layer> <folder>...): gives <target> (PUBLIC)
# the include root of <layer>, holding each src/<folder> at its own path.
function(tarnwick_layer_root target layer)
  set(root "${TARNWICK_LAYER_ROOTS}/${layer}")
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT EXISTS "${root}/${folder}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# A file's own folder is searched first for a quoted include, so a path that
# climbs out of it ("../ui/...") would pass the roots by; the sources may not
# use one. Checked before any layer compiles, on every build.
file(GLOB_RECURSE TARNWICK_CHECKED_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/*.h" "${CMAKE_SOURCE_DIR}/src/*.cpp")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/layer-includes.checked"
  COMMAND "${CMAKE_COMMAND}" -DROOT=${CMAKE_SOURCE_DIR}/src
          -DSTAMP=${CMAKE_BINARY_DIR}/layer-includes.checked
          -P "${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake"
  DEPENDS ${TARNWICK_CHECKED_SOURCES} "${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake"
  COMMENT "Checking that no include leaves its layer's root"
  VERBATIM)
add_custom_target(tarnwick_include_check DEPENDS "${CMAKE_BINARY_DIR}/layer-includes.checked")
