# Copy the program-folder files (resources/) beside the executable.
file(GLOB qv_resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(qv_resource_outputs "")
foreach(res IN LISTS qv_resources)
  get_filename_component(res_name ${res} NAME)
  add_custom_command(OUTPUT ${QV_BIN_DIR}/${res_name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${res} ${QV_BIN_DIR}/${res_name}
    DEPENDS ${res} VERBATIM)
  list(APPEND qv_resource_outputs ${QV_BIN_DIR}/${res_name})
endforeach()
add_custom_target(qv_resources ALL DEPENDS ${qv_resource_outputs})
add_dependencies(quorvane qv_resources)
