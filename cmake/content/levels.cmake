# The battle layouts: the committed level files must be what levelgen writes, and every layout must
# pass the level checker.
add_test(NAME levelgen_files_up_to_date
  COMMAND levelgen --check --catalogue ${CMAKE_SOURCE_DIR}/content/props/props.json
          --groups ${CMAKE_SOURCE_DIR}/content/levels/groups.csv --out ${CMAKE_SOURCE_DIR}/assets)
add_test(NAME levelcheck_all_layouts
  COMMAND levelcheck --catalogue ${CMAKE_SOURCE_DIR}/content/props/props.json
          --groups ${CMAKE_SOURCE_DIR}/content/levels/groups.csv
          --root ${CMAKE_SOURCE_DIR}/assets --root ${SC_GENERATED_ASSETS})

# The level checker refuses, naming file, entry and value, what the game refuses to load: a number
# out of range (here a scale that once overflowed the navigation grid) and a group without robots.
add_test(NAME levelcheck_refuses_a_number_out_of_range
  COMMAND levelcheck --catalogue ${CMAKE_SOURCE_DIR}/content/props/props.json
          --groups ${CMAKE_SOURCE_DIR}/content/levels/groups.csv
          --root ${CMAKE_SOURCE_DIR}/tests/fixtures/levels/huge_scale
          --root ${CMAKE_SOURCE_DIR}/assets --root ${SC_GENERATED_ASSETS})
set_tests_properties(levelcheck_refuses_a_number_out_of_range PROPERTIES
  PASS_REGULAR_EXPRESSION "levelcheck: LevelData/Enviroment/level_1: prop 1 \\(id 1\\) scale element 1 \"1e30\" is out of range")
set(SC_EMPTY_GROUP_ROOT ${CMAKE_BINARY_DIR}/fixture_roots/empty_group)
add_test(NAME levelcheck_fixture_empty_group_table
  COMMAND tablec compile ${CMAKE_SOURCE_DIR}/tests/fixtures/levels/empty_group/Level_RobotDesigner.csv
          --out-dir ${SC_EMPTY_GROUP_ROOT}/Base/ExcelData --quiet)
set_tests_properties(levelcheck_fixture_empty_group_table PROPERTIES FIXTURES_SETUP empty_group_table)
add_test(NAME levelcheck_refuses_a_group_without_robots
  COMMAND levelcheck --catalogue ${CMAKE_SOURCE_DIR}/content/props/props.json
          --groups ${CMAKE_SOURCE_DIR}/content/levels/groups.csv
          --root ${SC_EMPTY_GROUP_ROOT} --root ${CMAKE_SOURCE_DIR}/assets --root ${SC_GENERATED_ASSETS})
set_tests_properties(levelcheck_refuses_a_group_without_robots PROPERTIES
  FIXTURES_REQUIRED empty_group_table
  PASS_REGULAR_EXPRESSION "levelcheck: level_1: Level_RobotDesigner row 1: group 2 of the index \"1,1\\|\" lists no robot")
