# What `cmake --install build/release --prefix PREFIX` puts under PREFIX (scripts/install runs it
# and keeps a list of what it installed for the uninstall):
#
#   lib/project1/      the program and everything it looks for beside its executable: the GTK
#                      module, the start page and pictures, the player launcher strob, regtool,
#                      update.ini and skin.ini (each only when none is there yet), the skins
#                      it ships (Skins/<name>/), register-player and uninstall
#   bin/Project1       a link to lib/project1/Project1 (the program finds its folder through
#                      the link)
#   share/applications/project1.desktop            the desktop's menu entry
#   share/icons/hicolor/128x128/apps/project1.png  its icon
#
# The program keeps its settings (config.ini) beside itself, so lib/project1 must be writable by
# its user: the default prefix is the user's own ~/.local.
set(PROJECT1_INSTALL_DIR lib/project1)

install(TARGETS Project1 strob regtool RUNTIME DESTINATION ${PROJECT1_INSTALL_DIR})
install(TARGETS project1_gtk_module LIBRARY DESTINATION ${PROJECT1_INSTALL_DIR})
install(FILES ${PROJECT1_RUNTIME_FILES} DESTINATION ${PROJECT1_INSTALL_DIR})
install(DIRECTORY ${PROJECT1_SHIPPED_SKIN_DIRS} DESTINATION ${PROJECT1_INSTALL_DIR}/Skins)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/register-player ${CMAKE_SOURCE_DIR}/scripts/uninstall
        DESTINATION ${PROJECT1_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/project1.png
        DESTINATION share/icons/hicolor/128x128/apps)

# The rest depends on the prefix given at install time, so the install itself writes it.
install(CODE "set(PROJECT1_DESKTOP_SOURCE_DIR \"${CMAKE_SOURCE_DIR}/resources/desktop\")
              set(PROJECT1_INSTALL_DIR ${PROJECT1_INSTALL_DIR})")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktop.cmake)
