# What the install holds besides the programs (whose install rules sit beside
# their targets): the desktop entry, the documentation with the copyright
# file and an example of the PC settings; and the Debian package CPack makes
# of the whole install (`cmake --build --preset release --target package`,
# or scripts/package).
#
# The package takes every install rule of the project, so a tool or a data
# folder that installs itself is in the package without a line here.

set(KADRIX_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

# The desktop entry opens KADRIX in a terminal of 80 x 25 (the desktop's
# x-terminal-emulator, else xterm) in ~/kadrix, as scripts/start does; the
# icon is a plain drawing, one scalable file.
install(FILES "${KADRIX_PACKAGING_DIR}/kadrix.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${KADRIX_PACKAGING_DIR}/kadrix.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# Bash completion of every command's options: one script, with the label
# programs' names (labels/formats/CMakeLists.txt) written in, copied into the
# build tree's share/bash-completion/completions as kadrix, where each of the
# other commands' names is a link to it (bash-completion loads a command's
# completion by its name), and installed so.
get_property(KADRIX_FORMAT_NAMES GLOBAL PROPERTY KADRIX_FORMATS)
list(JOIN KADRIX_FORMAT_NAMES " " KADRIX_FORMAT_NAMES)
set(completion_script "${PROJECT_BINARY_DIR}/packaging/bash-completion/kadrix")
configure_file("${KADRIX_PACKAGING_DIR}/bash-completion/kadrix" "${completion_script}" @ONLY)
set(KADRIX_COMPLETION_SUBDIR "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
set(completions "${PROJECT_BINARY_DIR}/${KADRIX_COMPLETION_SUBDIR}")
set(completion_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
    "${completion_script}" "${completions}/kadrix")
set(completion_files "${completions}/kadrix")
foreach(name KADRIX kadrix-labels kadrix-records kadrix-lp)
  list(APPEND completion_commands COMMAND ${CMAKE_COMMAND} -E create_symlink kadrix
       "${completions}/${name}")
  list(APPEND completion_files "${completions}/${name}")
endforeach()
add_custom_command(OUTPUT ${completion_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${completions}"
  ${completion_commands}
  DEPENDS "${completion_script}"
  COMMENT "Copying the bash completion"
  VERBATIM)
add_custom_target(kadrix_completion ALL DEPENDS ${completion_files})
install(FILES ${completion_files} DESTINATION "${KADRIX_COMPLETION_SUBDIR}")

# The documentation: the README, every page of docs/ and the example PC
# settings file; the copyright file in Debian's machine-readable format and
# the changelog, compressed as Debian keeps them.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${KADRIX_PACKAGING_DIR}/copyright"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/" DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs"
        FILES_MATCHING PATTERN "*.md")
install(FILES "${KADRIX_PACKAGING_DIR}/pc.conf"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")

set(KADRIX_CHANGELOG "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${KADRIX_CHANGELOG}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging"
  COMMAND gzip -9 -n -c "${KADRIX_PACKAGING_DIR}/changelog" > "${KADRIX_CHANGELOG}"
  DEPENDS "${KADRIX_PACKAGING_DIR}/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(kadrix_changelog ALL DEPENDS "${KADRIX_CHANGELOG}")
install(FILES "${KADRIX_CHANGELOG}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package. A package is installed in /usr; the program and data
# directories inside it are the ones configured (CMAKE_INSTALL_LIBEXECDIR
# and so on), so the programs find each other there as in the build tree.
set(KADRIX_PACKAGE_MAINTAINER "KADRIX developers <kadrix@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kadrix")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "KADRIX developers")
set(CPACK_PACKAGE_CONTACT "${KADRIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "identification labels for a photographic collection")
set(CPACK_PACKAGE_DESCRIPTION
    "KADRIX prints identification labels for a photographic collection (35mm\n"
    "slides, 2 1/4 slides, prints and flat art) and keeps one small text file\n"
    "per record. An archivist types a record on a full-screen 80 x 25 form in a\n"
    "terminal, prints its labels on a character printer (or as true-to-size\n"
    "PDF labels) and reloads saved records to reprint them.\n"
    "\n"
    "The package holds the programs, their screen libraries, kadrix-labels\n"
    "(saved records to PDF labels), kadrix-records (saved records to and from\n"
    "CSV tables), kadrix-lp (raw jobs to a CUPS queue), kadrix-web (the\n"
    "programs in a browser tab for each signed-in user, with its systemd unit,\n"
    "not enabled) and the manual pages.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

# kadrix_VERSION_ARCH.deb, as Debian names its packages.
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KADRIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The shared libraries the executables link give the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF labels are drawn in DejaVu Sans Mono. A CUPS on this computer is
# wanted only where kadrix-lp sends the labels to a queue here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
# ncurses-base describes only the commonest terminals; ncurses-term has the
# rest (xterm-kitty, alacritty, foot, ...), without which KADRIX refuses to
# start in them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ncurses-term")
# Control files and directories with the permissions Debian expects,
# whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
