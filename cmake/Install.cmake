# Where `cmake --install` puts Quorlan, by the GNU conventions (GNUInstallDirs), and the Debian
# package CPack builds from the same rules.
#
# To add to it: a program target joins QUORLAN_PROGRAMS (a target that does not exist is skipped), a
# program's manual page is the one it prints with --man, and
# a file of the desktop integration goes beside the others in resources/desktop/.
include(GNUInstallDirs)

set(QUORLAN_DESKTOP_ID com.harwend.Quorlan)
set(QUORLAN_PACKAGE_NAME quorlan)
set(QUORLAN_PROGRAMS quorlan quorlan-cli)

foreach(program IN LISTS QUORLAN_PROGRAMS)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${QUORLAN_DESKTOP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${QUORLAN_DESKTOP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/art/app.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUORLAN_DESKTOP_ID}.svg)

# The manual pages are the ones each program prints with --man (src/CMakeLists.txt writes them into
# QUORLAN_MAN_DIR), so that they never drift from --help.
foreach(program IN LISTS QUORLAN_PROGRAMS)
    if(TARGET ${program})
        set(page ${QUORLAN_MAN_DIR}/${program}.1)
        set(compressed ${QUORLAN_MAN_DIR}/${program}.1.gz)
        # Compressed as Debian ships manual pages: gzip -9, no name or time stamp inside.
        add_custom_command(OUTPUT ${compressed}
            COMMAND gzip -9nc ${page} > ${compressed}
            DEPENDS ${page} VERBATIM)
        list(APPEND QUORLAN_COMPRESSED_DOCS ${compressed})
        install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()

# The package's own documents: its copyright and change log, where Debian looks for them.
set(QUORLAN_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${QUORLAN_CHANGELOG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${QUORLAN_CHANGELOG}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
list(APPEND QUORLAN_COMPRESSED_DOCS ${QUORLAN_CHANGELOG})
add_custom_target(compressed_docs ALL DEPENDS ${QUORLAN_COMPRESSED_DOCS})
add_dependencies(compressed_docs man_pages)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${QUORLAN_CHANGELOG}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QUORLAN_PACKAGE_NAME})

# The Debian package (`cpack -G DEB` in the build folder). Its dependencies are Debian's package
# names: those of the shared libraries the programs link, found by dpkg-shlibdeps, and the fonts
# the windows are drawn in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUORLAN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Harwend")
set(CPACK_PACKAGE_CONTACT "Harwend <quorlan@harwend.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "risk of nutrient loss from grazing paddocks")
set(CPACK_PACKAGE_DESCRIPTION [[
Quorlan assesses, paddock by paddock, the risk that phosphorus and nitrogen
leave a grazing farm (dairy, beef or sheep). The user names the farm and the
paddock, picks the region on a map and answers fixed questions about the land,
the nutrient management and the pasture. Quorlan ranks seven loss pathways
from Low to Very High, lists the factors behind every high risk, and keeps
the assessments in a store for reloading and printing.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
