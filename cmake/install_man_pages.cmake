# Installs the manual pages with the paths they name made from the install
# prefix (the stock mazes, the guide), compressed with gzip -9n as Debian
# wants them. Run by cmake --install (and by cpack, with the prefix /usr);
# the variables come from the install(CODE) before it in CMakeLists.txt.
set(maze_dir "${CMAKE_INSTALL_PREFIX}/${NIBBLET_DATADIR}/nibblet/mazes")
set(doc_dir "${CMAKE_INSTALL_PREFIX}/${NIBBLET_DOCDIR}")
# cpack installs with its own prefix (/usr) and stages through DESTDIR,
# which file(INSTALL) puts in front by itself.
set(staged "${NIBBLET_BINARY_DIR}/man/installed")
file(MAKE_DIRECTORY "${staged}")
set(pages)
foreach(page ${NIBBLET_MAN_PAGES})
  get_filename_component(name "${page}" NAME)
  file(READ "${page}" text)
  string(REPLACE "@NIBBLET_MAZE_DIR@" "${maze_dir}" text "${text}")
  string(REPLACE "@NIBBLET_DOC_DIR@" "${doc_dir}" text "${text}")
  file(WRITE "${staged}/${name}" "${text}")
  execute_process(COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip "${staged}/${name}"
                  "${staged}/${name}.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${name}")
  endif()
  list(APPEND pages "${staged}/${name}.gz")
endforeach()
file(INSTALL ${pages} DESTINATION "${CMAKE_INSTALL_PREFIX}/${NIBBLET_MANDIR}/man6")
