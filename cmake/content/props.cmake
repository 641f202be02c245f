# Level props: one object template per entry of the prop catalogue, under Prefabs/Pool/.
set(SC_PROP_CATALOGUE ${CMAKE_SOURCE_DIR}/content/props/props.json)
set(SC_PROP_STAMP ${CMAKE_BINARY_DIR}/props.stamp)
add_custom_command(
  OUTPUT ${SC_PROP_STAMP}
  COMMAND propgen --catalogue ${SC_PROP_CATALOGUE} --out ${SC_GENERATED_ASSETS}/Prefabs/Pool --stamp ${SC_PROP_STAMP}
  DEPENDS propgen ${SC_PROP_CATALOGUE}
  COMMENT "Writing the prop templates from the prop catalogue"
  VERBATIM)
add_custom_target(prop_templates DEPENDS ${SC_PROP_STAMP})
add_dependencies(content prop_templates)
