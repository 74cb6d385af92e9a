# Creates the paddock store from the schema and the coefficient values, only when it does not exist.
# A store that is already there holds the user's paddocks: it is never touched.
if(EXISTS "${OUT}")
    return()
endif()
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(tmp "${OUT}.new")
file(REMOVE "${tmp}")
execute_process(COMMAND "${SQLITE3}" "${tmp}" "BEGIN;" ".read ${SCHEMA}" ".read ${VALUES}" "COMMIT;"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "Could not create the paddock store: ${err}")
endif()
file(RENAME "${tmp}" "${OUT}")
message(STATUS "Created ${OUT}")
