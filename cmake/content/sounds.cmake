# Every sound resource is synthesised from its recipe in content/sounds/ by sfxgen, into Sound/ of
# the generated assets. Nothing binary is kept in the repository.
file(GLOB SC_SOUND_RECIPES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sounds/*.json)
set(SC_SOUND_FILES)
foreach(recipe IN LISTS SC_SOUND_RECIPES)
  get_filename_component(sound ${recipe} NAME_WE)
  list(APPEND SC_SOUND_FILES ${SC_GENERATED_ASSETS}/Sound/${sound}.wav)
endforeach()
add_custom_command(OUTPUT ${SC_SOUND_FILES}
  COMMAND sfxgen --recipes ${CMAKE_SOURCE_DIR}/content/sounds --out ${SC_GENERATED_ASSETS}/Sound
  DEPENDS sfxgen ${SC_SOUND_RECIPES}
  COMMENT "Synthesising the game's sounds"
  VERBATIM)
add_custom_target(sounds DEPENDS ${SC_SOUND_FILES})
add_dependencies(content sounds)
