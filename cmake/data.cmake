# The show's data: the build makes the asset pack and the module with the
# project's own generators, next to the executable.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/brondavo.dat ${CMAKE_BINARY_DIR}/pack-preview.png
  COMMAND brondavo-pack --out ${CMAKE_BINARY_DIR}/brondavo.dat --preview ${CMAKE_BINARY_DIR}/pack-preview.png
  DEPENDS brondavo-pack
  COMMENT "Drawing and packing brondavo.dat")
add_custom_target(asset_pack ALL DEPENDS ${CMAKE_BINARY_DIR}/brondavo.dat)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/brondavo.xm
  COMMAND brondavo-compose --out ${CMAKE_BINARY_DIR}/brondavo.xm
  DEPENDS brondavo-compose
  COMMENT "Composing brondavo.xm")
add_custom_target(music_module ALL DEPENDS ${CMAKE_BINARY_DIR}/brondavo.xm)
# What the show needs to start: ./play.sh builds only this.
add_custom_target(show DEPENDS brondavo asset_pack music_module)
