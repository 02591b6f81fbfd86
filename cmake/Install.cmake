# The installed program: the executable, its window module and its language
# pack together in <prefix>/lib/tarnix (the program looks for both beside
# its own executable), a link in <prefix>/bin, and the desktop's files under
# <prefix>/share. `cpack -G DEB` packs the same tree.
include(GNUInstallDirs)

set(TARNIX_PROGRAM_DIR lib/tarnix)
set(desktop ${PROJECT_SOURCE_DIR}/data/desktop)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarnix)

install(TARGETS tarnix RUNTIME DESTINATION ${TARNIX_PROGRAM_DIR})
if(TARNIX_WINDOW)
  install(TARGETS tarnix_window LIBRARY DESTINATION ${TARNIX_PROGRAM_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/tarnix.lng DESTINATION ${TARNIX_PROGRAM_DIR})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${TARNIX_PROGRAM_DIR}/tarnix \"\${bin}/tarnix\" SYMBOLIC)
")

install(FILES ${desktop}/tarnix.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${desktop}/tarnix.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${desktop}/tarnix-mime.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages
        RENAME tarnix.xml)

# Manual page and changelog compressed as Debian wants them (no time stamp).
foreach(page tarnix.1 changelog)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${page}.gz
    COMMAND gzip -9n -c ${desktop}/${page} > ${PROJECT_BINARY_DIR}/${page}.gz
    DEPENDS ${desktop}/${page} VERBATIM)
endforeach()
add_custom_target(tarnix_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/tarnix.1.gz
                                          ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/tarnix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${desktop}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarnix Patcher developers <dev@tarnix-patcher.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file patcher for IPS, PPF and NINJA patches")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarnix Patcher applies a patch file to a file in place and creates\npatch files from an unpatched and a patched copy of a file, on the\ncommand line or in its window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tarnix-patcher.net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcrypto is loaded only when a digest is made, so dpkg-shlibdeps can't see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libssl3)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
