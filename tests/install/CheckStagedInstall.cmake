# Installs the build into a staging folder (DESTDIR, prefix /usr), as a package would, and checks
# that the desktop integration lands where desktops look for it and passes the desktop's own checks.
#   cmake -DBUILD_DIR=<build> -DSTAGE=<folder> -P CheckStagedInstall.cmake
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${out}\n${err}")
endif()

set(root "${STAGE}/usr")
foreach(path
        bin/quorlan
        share/applications/com.harwend.Quorlan.desktop
        share/icons/hicolor/scalable/apps/com.harwend.Quorlan.svg
        share/metainfo/com.harwend.Quorlan.metainfo.xml
        share/man/man1/quorlan.1.gz
        share/doc/quorlan/copyright
        share/doc/quorlan/changelog.gz)
    if(NOT EXISTS "${root}/${path}")
        message(FATAL_ERROR "The staged install lacks ${path}")
    endif()
endforeach()
# Every other program built is installed beside the first.
if(EXISTS "${BUILD_DIR}/bin/quorlan-cli")
    foreach(path bin/quorlan-cli share/man/man1/quorlan-cli.1.gz)
        if(NOT EXISTS "${root}/${path}")
            message(FATAL_ERROR "The staged install lacks ${path}")
        endif()
    endforeach()
endif()
# Nothing lands outside /usr, and no store comes with the program.
file(GLOB top RELATIVE "${STAGE}" "${STAGE}/*")
if(NOT top STREQUAL "usr")
    message(FATAL_ERROR "The install writes outside /usr: ${top}")
endif()
file(GLOB_RECURSE stores "${STAGE}/*.mdb")
if(stores)
    message(FATAL_ERROR "The install carries a store: ${stores}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${root}/share/applications/com.harwend.Quorlan.desktop"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic "${root}/share/metainfo/com.harwend.Quorlan.metainfo.xml"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}${err}")
endif()
message(STATUS "${out}")
