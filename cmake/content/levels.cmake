# The battle layouts: the committed level files must be what levelgen writes, and every layout must
# pass the level checker.
add_test(NAME levelgen_files_up_to_date
  COMMAND levelgen --check --catalogue ${CMAKE_SOURCE_DIR}/content/props/props.json
          --groups ${CMAKE_SOURCE_DIR}/content/levels/groups.csv --out ${CMAKE_SOURCE_DIR}/assets)
add_test(NAME levelcheck_all_layouts
  COMMAND levelcheck --catalogue ${CMAKE_SOURCE_DIR}/content/props/props.json
          --groups ${CMAKE_SOURCE_DIR}/content/levels/groups.csv
          --root ${CMAKE_SOURCE_DIR}/assets --root ${SC_GENERATED_ASSETS})
