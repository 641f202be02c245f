# Robots and what they fire: the robot templates (Prefabs/Role/), their body models and materials,
# the target marker, the bullet, muzzle-flash and hit templates (BulletPrefab/), the player's guns
# (Prefabs/Gun/) and the smoke canister, all from the robot catalogue.
set(SC_ROBOT_CATALOGUE ${CMAKE_SOURCE_DIR}/content/robots/robots.json)
set(SC_ROBOT_STAMP ${CMAKE_BINARY_DIR}/robots.stamp)
add_custom_command(
  OUTPUT ${SC_ROBOT_STAMP}
  COMMAND robotgen --catalogue ${SC_ROBOT_CATALOGUE} --out ${SC_GENERATED_ASSETS} --stamp ${SC_ROBOT_STAMP}
  DEPENDS robotgen ${SC_ROBOT_CATALOGUE}
  COMMENT "Writing the robot, bullet and gun templates from the robot catalogue"
  VERBATIM)
add_custom_target(robot_templates DEPENDS ${SC_ROBOT_STAMP})
add_dependencies(content robot_templates)
