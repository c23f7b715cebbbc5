# The installed package: find_package(Gozinto) gives Gozinto::lvlgraph, Gozinto::bom and, with the widget,
# Gozinto::control. Both libraries are static, so a program holds exactly one copy of the
# layout's process-wide random generator: the one its own executable links in.

include(CMakePackageConfigHelpers)

# The headers embedding code includes, installed under include/gozinto/ as they stand in the
# tree. They include one another only by relative paths ("types.h", "../graph/color.h"), never
# from the tree's root, so that an installed header finds its neighbours with nothing but the
# prefix's include/ on the path. The others (the crossing minimisation's mirror, the node
# index of the work tables, the text measures) stay inside the libraries.
set(GOZINTO_PUBLIC_HEADERS
  graph/color.h graph/edge.h graph/error.h graph/graph.h graph/input_file.h graph/level.h
  graph/read_notices.h graph/read_options.h
  graph/lvl_graph.h graph/lvl_list.h graph/neighbours.h graph/node.h graph/rounding.h
  graph/huge_pages.h graph/pointer_index.h graph/types.h graph/work_watch.h
  bom/bom.h bom/focus.h bom/quantity.h bom/requirements.h
  layout/balanced_placement.h layout/edge_ends.h layout/hit_index.h layout/layout_steps.h layout/crossings/minimize_crossings.h layout/node_colors.h layout/random.h layout/crossings/thorough_crossings.h)
if(GOZINTO_GUI)
  list(APPEND GOZINTO_PUBLIC_HEADERS
    control/control_types.h control/edge_style.h control/image_list.h
    control/lvl_graph_control.h control/node_style.h control/qt_color.h
    control/stored_settings.h control/thorough_crossings_handler.h)
endif()

set(GOZINTO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Gozinto)
set(GOZINTO_INSTALLED_TARGETS lvlgraph gozinto_bom)
if(GOZINTO_GUI)
  list(APPEND GOZINTO_INSTALLED_TARGETS lvlgraph_control)
endif()

install(TARGETS ${GOZINTO_INSTALLED_TARGETS} EXPORT GozintoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(header IN LISTS GOZINTO_PUBLIC_HEADERS)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gozinto/${dir})
endforeach()
install(EXPORT GozintoTargets NAMESPACE Gozinto:: DESTINATION ${GOZINTO_CMAKE_DIR})

configure_package_config_file(cmake/GozintoConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/GozintoConfig.cmake INSTALL_DESTINATION ${GOZINTO_CMAKE_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/GozintoConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/GozintoConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/GozintoConfigVersion.cmake
        DESTINATION ${GOZINTO_CMAKE_DIR})
