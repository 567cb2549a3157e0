# What `cmake --install` puts where (GNUInstallDirs), and the Debian package `cpack -G DEB` makes.
# The program finds its pack at share/torvanelle from its own folder, so an installed tree can be
# moved as a whole.

set(TORVANELLE_APP_ID com.quendrake.torvanelle)
set(TORVANELLE_ICON_SIZES 16 24 32 48 64 128 256 512)

install(TARGETS torvanelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TORVANELLE_PACK_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/torvanelle
        PATTERN ".resgen-stamp" EXCLUDE)
foreach(size IN LISTS TORVANELLE_ICON_SIZES)
  install(FILES ${TORVANELLE_PACK_DIR}/icon/torvanelle-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME torvanelle.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/${TORVANELLE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/dist/${TORVANELLE_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TORVANELLE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TORVANELLE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TORVANELLE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The fonts' own licences stay beside them in the pack.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
        ${CMAKE_SOURCE_DIR}/CONTRIBUTING.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's links lead into docs/: the pages and pictures go beside it.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME torvanelle)
set(CPACK_PACKAGE_VENDOR "The Torvanelle authors")
set(CPACK_PACKAGE_CONTACT "Torvanelle maintainers <maintainers@torvanelle.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A single-player arcade lane shooter made for phones, playable on the desktop with the "
       "mouse or the keys: the hero fires along five lanes at waves of enemies and two bosses, "
       "and intermissions sell upgrades.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fallback fonts draw what the pack's fonts lack (Japanese); xdg-open opens links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-droid-fallback | fonts-vlgothic, xdg-utils")
include(CPack)
