# The show's data: the build makes the asset pack and the module with the
# project's own generators, next to the executable.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/brondavo.dat ${CMAKE_BINARY_DIR}/pack-preview.png
  COMMAND brondavo-pack --out ${CMAKE_BINARY_DIR}/brondavo.dat --preview ${CMAKE_BINARY_DIR}/pack-preview.png
  DEPENDS brondavo-pack
  COMMENT "Drawing and packing brondavo.dat")
add_custom_target(asset_pack ALL DEPENDS ${CMAKE_BINARY_DIR}/brondavo.dat)
# The application icon, drawn by the pack tool from the emblem's geometry:
# the hicolor tree for installing (every PNG size and the scalable SVG) and
# the BMP the window shows.
set(icon_sizes 16 22 24 32 48 64 128 256 512)
set(icon_files ${CMAKE_BINARY_DIR}/brondavo-icon.bmp ${CMAKE_BINARY_DIR}/icons/scalable/apps/brondavo.svg)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/brondavo.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND brondavo-pack --icon-dir ${CMAKE_BINARY_DIR}/icons --icon-bmp ${CMAKE_BINARY_DIR}/brondavo-icon.bmp
  DEPENDS brondavo-pack
  COMMENT "Drawing the icons")
add_custom_target(icons ALL DEPENDS ${icon_files})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/brondavo.xm
  COMMAND brondavo-compose --out ${CMAKE_BINARY_DIR}/brondavo.xm
  DEPENDS brondavo-compose
  COMMENT "Composing brondavo.xm")
add_custom_target(music_module ALL DEPENDS ${CMAKE_BINARY_DIR}/brondavo.xm)
# What the show needs to start: ./play.sh builds only this.
add_custom_target(show DEPENDS brondavo asset_pack music_module icons)
