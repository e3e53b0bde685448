# The Linux artefact: the Debian package OrviluxSetup.deb. The program, the device library, the
# language files and the map pages share one folder under /opt, where the program finds them;
# a launcher in /usr/bin starts it there, and a desktop entry offers it in the menus. Releases
# sign the package (see README.md); the update check installs only a signed one.
if(NOT TARGET Dovozirirure)
  return()
endif()

install(TARGETS Dovozirirure RUNTIME DESTINATION ${DOVO_INSTALL_DIR})
# The update's install helper, which the program runs through pkexec (see README.md).
if(TARGET orvilux-update-install)
  install(TARGETS orvilux-update-install RUNTIME DESTINATION ${DOVO_INSTALL_DIR})
endif()
if(TARGET meterlink)
  install(TARGETS meterlink LIBRARY DESTINATION ${DOVO_INSTALL_DIR})
endif()
# The map view with the web engine, which the program loads when the map is first shown.
install(TARGETS dovo_map_view LIBRARY DESTINATION ${DOVO_INSTALL_DIR})
# Made by the build beside the program (the language files and the map pages with Leaflet).
install(DIRECTORY ${CMAKE_BINARY_DIR}/app/lang ${CMAKE_BINARY_DIR}/app/leaflet
        DESTINATION ${DOVO_INSTALL_DIR})
install(FILES ${CMAKE_BINARY_DIR}/app/mapGoogle.html ${CMAKE_BINARY_DIR}/app/mapBaidu.html
        DESTINATION ${DOVO_INSTALL_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/orvilux.in
               ${CMAKE_BINARY_DIR}/packaging/orvilux @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/orvilux DESTINATION usr/bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/packaging/orvilux.desktop
        DESTINATION usr/share/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvilux)
set(CPACK_PACKAGE_FILE_NAME OrviluxSetup)
set(CPACK_PACKAGE_VENDOR "Orvilux")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvilux Spectral Analyzer for handheld spectrometers")
set(CPACK_PACKAGE_VERSION "${DOVO_PACKAGE_VERSION}")
# Install destinations above are relative to the root of the target system.
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvilux <support@orvilux.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The update check installs the next version through pkexec. The Chinese interfaces need a CJK
# font, and the toolkit's own dialogs take their texts from its translations; neither is a
# library the program links, so the library scan cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pkexec | policykit-1, fonts-wqy-microhei, qt6-translations-l10n")
include(CPack)

if(DOVO_BUILD_TESTS)
  # Packs the built tree and checks the package's file list; run after the whole build.
  add_test(NAME package_deb_contents
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DINSTALL_DIR=${DOVO_INSTALL_DIR}
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_package.cmake)
  set_tests_properties(package_deb_contents PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
endif()
