# Each folder of src/ is a layer: a static library that links only the layers
# below it and sees only their headers. A layer's include path is a folder of
# links to its own source folder and to those of the layers below it, so an
# include of a layer above (or beside) it does not build.

set(QUIPLETS_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

# quiplets_layer(NAME SOURCES file.cc ... [LINKS lower ...])
# defines the library quiplets_NAME from the folder src/NAME.
function(quiplets_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;LINKS")
  set(visible ${name})
  foreach(lower IN LISTS LAYER_LINKS)
    get_property(lower_visible GLOBAL PROPERTY QUIPLETS_LAYER_VIEW_${lower})
    list(APPEND visible ${lower_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY QUIPLETS_LAYER_VIEW_${name} ${visible})

  set(view ${CMAKE_BINARY_DIR}/layer-views/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS visible)
    file(CREATE_LINK ${QUIPLETS_SOURCE_ROOT}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()

  add_library(quiplets_${name} STATIC ${LAYER_SOURCES})
  target_include_directories(quiplets_${name} PRIVATE ${view})
  target_link_libraries(quiplets_${name} PRIVATE quiplets_warnings)
  foreach(lower IN LISTS LAYER_LINKS)
    target_link_libraries(quiplets_${name} PUBLIC quiplets_${lower})
  endforeach()
  set_property(GLOBAL PROPERTY QUIPLETS_LAYER_DIR_${name} ${view})
endfunction()

# The include path of a layer, for a program built on top of it.
function(quiplets_layer_view name out)
  get_property(view GLOBAL PROPERTY QUIPLETS_LAYER_DIR_${name})
  set(${out} ${view} PARENT_SCOPE)
endfunction()
