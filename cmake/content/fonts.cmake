# DejaVu Sans (regular and bold) from fonts-dejavu-core, copied into the generated resources as
# Fonts/DejaVuSans.ttf and Fonts/DejaVuSans-Bold.ttf for the text atlas.
find_file(SC_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF
          /usr/share/fonts/dejavu REQUIRED)
find_file(SC_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF
          /usr/share/fonts/dejavu REQUIRED)
set(SC_FONT_DIR ${SC_GENERATED_ASSETS}/Fonts)
add_custom_command(
  OUTPUT ${SC_FONT_DIR}/DejaVuSans.ttf ${SC_FONT_DIR}/DejaVuSans-Bold.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SC_FONT_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${SC_FONT_REGULAR} ${SC_FONT_DIR}/DejaVuSans.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${SC_FONT_BOLD} ${SC_FONT_DIR}/DejaVuSans-Bold.ttf
  DEPENDS ${SC_FONT_REGULAR} ${SC_FONT_BOLD}
  COMMENT "Copying DejaVu Sans into the generated resources")
add_custom_target(fonts DEPENDS ${SC_FONT_DIR}/DejaVuSans.ttf ${SC_FONT_DIR}/DejaVuSans-Bold.ttf)
add_dependencies(content fonts)
