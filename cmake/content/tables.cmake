# The game's tables: every sheet content/tables/<Table>.csv is compiled by tablec into
# Base/ExcelData/<Table>.bytes under the generated assets. A broken sheet fails the build with
# tablec's message (file, row, column, value) and leaves the previous table file in place.
file(GLOB SC_TABLE_SHEETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tables/*.csv)
set(SC_TABLE_DIR ${SC_GENERATED_ASSETS}/Base/ExcelData)
set(SC_TABLE_FILES)
foreach(sheet IN LISTS SC_TABLE_SHEETS)
  get_filename_component(table ${sheet} NAME_WE)
  set(out ${SC_TABLE_DIR}/${table}.bytes)
  add_custom_command(OUTPUT ${out}
    COMMAND tablec compile ${sheet} --out-dir ${SC_TABLE_DIR} --quiet
    DEPENDS ${sheet} tablec
    COMMENT "Compiling table ${table}"
    VERBATIM)
  list(APPEND SC_TABLE_FILES ${out})
endforeach()
add_custom_target(tables_content DEPENDS ${SC_TABLE_FILES})
add_dependencies(content tables_content)
