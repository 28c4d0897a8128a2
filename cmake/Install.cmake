# cmake --install and the Debian package: the game and the skin checker in
# games/, the shipped files in share/games/tivolux/ (where the game finds them
# from its own folder), a menu entry, icons, AppStream metainfo, man pages, the
# copyright and the changelog where Debian wants them; `cpack -G DEB` packs
# that tree. Only for Linux-like systems; other targets ship a folder of their
# own.
include(GNUInstallDirs)

set(TIVOLUX_INSTALL_GAMESDIR games CACHE STRING
  "Folder below the prefix for the executables (games, or bin)")
# The game looks for its data exactly here below the prefix.
set(TIVOLUX_INSTALL_DATADIR share/games/tivolux)
set(TIVOLUX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tivolux)
set(TIVOLUX_HOMEPAGE "https://tivolux.example.org/" CACHE STRING
  "The project's home page, named in the package and the metainfo")
set(TIVOLUX_SCREENSHOTS "${TIVOLUX_HOMEPAGE}screenshots" CACHE STRING
  "Where the metainfo's screenshots (docs/menu.png, docs/rally.png) are published")
set(TIVOLUX_MAINTAINER
  "The Tivolux developers <maintainers@users.noreply.c-seed-dd416129.example>")
set(TIVOLUX_LICENSE MIT)
# Fixed, so the same sources always make the same package.
set(TIVOLUX_RELEASE_DATE 2026-12-18)
set(TIVOLUX_CHANGELOG_DATE "Fri, 18 Dec 2026 19:00:00 +0000")

# Installed folders readable by everyone, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TIVOLUX_LINUX ${CMAKE_SOURCE_DIR}/data/linux)
set(TIVOLUX_STAGED ${CMAKE_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${TIVOLUX_STAGED})

install(TARGETS tivolux tivolux-skincheck RUNTIME DESTINATION ${TIVOLUX_INSTALL_GAMESDIR})

install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/gr.sys ${CMAKE_SOURCE_DIR}/data/tivolux.ini
  DESTINATION ${TIVOLUX_INSTALL_DATADIR})
file(GLOB TIVOLUX_INSTALL_SKINS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/skins/*)
install(FILES ${TIVOLUX_INSTALL_SKINS} DESTINATION ${TIVOLUX_INSTALL_DATADIR}/Gfx)

install(FILES ${TIVOLUX_LINUX}/tivolux.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
configure_file(${TIVOLUX_LINUX}/io.github.tivolux.Tivolux.metainfo.xml.in
  ${TIVOLUX_STAGED}/io.github.tivolux.Tivolux.metainfo.xml @ONLY)
install(FILES ${TIVOLUX_STAGED}/io.github.tivolux.Tivolux.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons FILES_MATCHING PATTERN "*.png")

# Man pages and the changelog compressed as Debian wants them: gzip -9n, no
# name or time stamp inside, so the bytes never change.
find_program(TIVOLUX_GZIP gzip REQUIRED)
set(TIVOLUX_COMPRESSED)
foreach(page tivolux.6 tivolux-skincheck.6 changelog copyright)
  configure_file(${TIVOLUX_LINUX}/${page} ${TIVOLUX_STAGED}/${page} @ONLY)
endforeach()
foreach(page tivolux.6 tivolux-skincheck.6 changelog)
  add_custom_command(OUTPUT ${TIVOLUX_STAGED}/${page}.gz
    COMMAND ${TIVOLUX_GZIP} -9nf -k ${TIVOLUX_STAGED}/${page}
    DEPENDS ${TIVOLUX_STAGED}/${page}
    COMMENT "Compressing ${page}")
  list(APPEND TIVOLUX_COMPRESSED ${TIVOLUX_STAGED}/${page}.gz)
endforeach()
add_custom_target(tivolux_install_files ALL DEPENDS ${TIVOLUX_COMPRESSED})
install(FILES ${TIVOLUX_STAGED}/tivolux.6.gz ${TIVOLUX_STAGED}/tivolux-skincheck.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TIVOLUX_STAGED}/copyright ${TIVOLUX_STAGED}/changelog.gz
  DESTINATION ${TIVOLUX_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tivolux)
set(CPACK_PACKAGE_VENDOR "The Tivolux developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TIVOLUX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TIVOLUX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "two-paddle arcade ball game
Tivolux is a fast full-screen ball game for one or two players: a ball
served from the middle rebounds from the edges and the paddles, every hit
makes the ball and the paddle faster, and the first side to six points wins.
Power-ups, spark bursts, flying-letter credits and a greetings scroller run
on top of play; the mouse-driven menu lies over a live computer-played
demonstration. Play against a friend or the computer, in English or German,
with the shipped skins or your own.")
include(CPack)
