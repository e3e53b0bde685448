# Makes OrviluxSetup.deb from the built tree with CPack and checks that it holds the program,
# the update's install helper, the device library, the map view module, the language files, the
# map pages, the launcher and the desktop entry.
# cmake -DBUILD_DIR=<build tree> -DINSTALL_DIR=opt/orvilux -P check_package.cmake
set(out ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${out}
                WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
set(deb ${out}/OrviluxSetup.deb)
if(NOT EXISTS ${deb})
  message(FATAL_ERROR "cpack made no ${deb}:\n${output}")
endif()
execute_process(COMMAND dpkg-deb --contents ${deb}
                RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed:\n${errors}")
endif()
execute_process(COMMAND dpkg-deb --field ${deb} Package Version Depends
                OUTPUT_VARIABLE fields)
message(STATUS "${fields}")

set(missing)
foreach(path
    ${INSTALL_DIR}/Dovozirirure
    ${INSTALL_DIR}/orvilux-update-install
    ${INSTALL_DIR}/libmeterlink.so
    ${INSTALL_DIR}/libdovo_map_view.so
    ${INSTALL_DIR}/lang/English.lang
    ${INSTALL_DIR}/lang/ChineseTraditional.lang
    ${INSTALL_DIR}/lang/ChineseSimplified.lang
    ${INSTALL_DIR}/mapGoogle.html
    ${INSTALL_DIR}/mapBaidu.html
    ${INSTALL_DIR}/leaflet/leaflet.js
    ${INSTALL_DIR}/leaflet/leaflet.css
    usr/bin/orvilux
    usr/share/applications/orvilux.desktop)
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${path}")
  if(NOT listing MATCHES " \\./${pattern}\n")
    list(APPEND missing ${path})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "OrviluxSetup.deb lacks: ${missing}\n${listing}")
endif()
if(NOT listing MATCHES "-rwxr-xr-x [^\n]* \\./usr/bin/orvilux\n")
  message(FATAL_ERROR "the launcher is not executable:\n${listing}")
endif()
if(NOT listing MATCHES "-rwxr-xr-x [^\n]* \\./${INSTALL_DIR}/orvilux-update-install\n")
  message(FATAL_ERROR "the update's install helper is not executable:\n${listing}")
endif()
if(NOT fields MATCHES "Package: orvilux")
  message(FATAL_ERROR "unexpected package fields:\n${fields}")
endif()
# Besides the libraries it links: the CJK font and the toolkit's translations, which a machine
# that never ran the install script lacks. The web engine comes in through the map view module.
string(REGEX MATCH "Depends: [^\n]*" depends "${fields}")
foreach(package pkexec fonts-wqy-microhei qt6-translations-l10n libqt6widgets6
                libqt6webenginewidgets6)
  if(NOT depends MATCHES "[ ,|]${package}( |,|$)")
    message(FATAL_ERROR "the package does not depend on ${package}:\n${depends}")
  endif()
endforeach()
message(STATUS "OrviluxSetup.deb holds:\n${listing}")
file(REMOVE_RECURSE ${out})
