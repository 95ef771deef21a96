# The install tree (cmake --install BUILD --prefix PREFIX): the program in bin/, its assets in
# share/deathmode/, and what a desktop needs to list and launch it: the desktop entry, the icon
# set drawn by tools/make_icons, and the AppStream metadata.
set(DEATHMODE_APP_ID org.deathmode.Deathmode)

install(TARGETS deathmode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/deathmode)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${DEATHMODE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${DEATHMODE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon set is drawn by a tool of the build; a cross build (a browser's) cannot run it here.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
set(icons ${PROJECT_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${icons}/hicolor/512x512/apps/${DEATHMODE_APP_ID}.png
  COMMAND make_icons ${icons} ${DEATHMODE_APP_ID}
  DEPENDS make_icons
  COMMENT "Drawing the icon set")
add_custom_target(icons ALL DEPENDS ${icons}/hicolor/512x512/apps/${DEATHMODE_APP_ID}.png)
install(DIRECTORY ${icons}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
