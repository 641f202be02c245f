# The navigation surface of every shipped layout, built once here by navbake with the game's own
# level loader, so a level's first load reads its surface instead of building it. It needs the
# tables and the prop templates, and is baked again whenever the level files or the game change.
set(SC_NAV_STAMP ${CMAKE_BINARY_DIR}/navigation.stamp)
# (The rule files are read in name order, so the props' stamp and the sheets are named here again.)
file(GLOB SC_LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/LevelData/*/*.json)
file(GLOB SC_NAV_SHEETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tables/*.csv)
add_custom_command(
  OUTPUT ${SC_NAV_STAMP}
  COMMAND navbake --out ${SC_GENERATED_ASSETS} --root ${CMAKE_SOURCE_DIR}/assets --root ${SC_GENERATED_ASSETS}
          --stamp ${SC_NAV_STAMP}
  DEPENDS navbake ${SC_LEVEL_FILES} ${SC_NAV_SHEETS} ${CMAKE_BINARY_DIR}/props.stamp
  COMMENT "Baking the navigation surface of every layout"
  VERBATIM)
add_custom_target(navigation_surfaces DEPENDS ${SC_NAV_STAMP})
add_dependencies(navigation_surfaces prop_templates tables_content fonts)
add_dependencies(content navigation_surfaces)
