# Part of the install (see Install.cmake): the files whose content or presence depends on the
# prefix and on what is there already. Runs inside the install script, which sets
# CMAKE_INSTALL_PREFIX, PROJECT1_DESKTOP_SOURCE_DIR and PROJECT1_INSTALL_DIR. Every file written
# here is added to the install manifest, as install(FILES) does for its own.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program "${CMAKE_INSTALL_PREFIX}/${PROJECT1_INSTALL_DIR}/Project1")

# update.ini may hold a packager's or a person's download server and checksum: one that is there
# already is kept.
set(update "${root}/${PROJECT1_INSTALL_DIR}/update.ini")
if(EXISTS "${update}" OR IS_SYMLINK "${update}")
  message(STATUS "Keeping: ${update}")
else()
  message(STATUS "Installing: ${update}")
  file(COPY_FILE "${PROJECT1_DESKTOP_SOURCE_DIR}/update.ini" "${update}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${update}")
endif()

# skin.ini points the skin manager at the Skins folder installed beside the program, so that the
# shipped skins are offered; one that is there already is kept.
set(skin "${root}/${PROJECT1_INSTALL_DIR}/skin.ini")
if(EXISTS "${skin}" OR IS_SYMLINK "${skin}")
  message(STATUS "Keeping: ${skin}")
else()
  message(STATUS "Installing: ${skin}")
  file(COPY_FILE "${PROJECT1_DESKTOP_SOURCE_DIR}/skin.ini" "${skin}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${skin}")
endif()

set(link "${root}/bin/Project1")
message(STATUS "Installing: ${link}")
file(MAKE_DIRECTORY "${root}/bin")
file(REMOVE "${link}")
file(CREATE_LINK "../${PROJECT1_INSTALL_DIR}/Project1" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")

# The desktop file's strings escape a backslash as "\\".
function(desktop_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Exec names the program by its full path, since the desktop's PATH need not hold bin/. The path
# is quoted; inside the quotes '"', '`', '$' and '\' take a backslash, and a '%' is written "%%"
# (a field code otherwise). The string rule applies on top of that.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${program}")
string(REPLACE "%" "%%" exec "${exec}")
desktop_string(exec "\"${exec}\"")
desktop_string(try_exec "${program}")
desktop_string(icon "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/128x128/apps/project1.png")
file(READ "${PROJECT1_DESKTOP_SOURCE_DIR}/project1.desktop.in" entry)
string(REPLACE "@EXEC@" "${exec}" entry "${entry}")
string(REPLACE "@TRYEXEC@" "${try_exec}" entry "${entry}")
string(REPLACE "@ICON@" "${icon}" entry "${entry}")
set(desktop "${root}/share/applications/project1.desktop")
message(STATUS "Installing: ${desktop}")
file(WRITE "${desktop}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${desktop}")
