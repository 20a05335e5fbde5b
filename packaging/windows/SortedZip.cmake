# Run by cpack after it has made a package, before it copies it out: CPack stores a ZIP's
# members in the order the file system lists them, which differs from one folder to the next;
# strip-nondeterminism sorts them and gives every member the time of the last commit.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
    return()
endif()
find_program(VEXA_STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT VEXA_STRIP_NONDETERMINISM)
    message(WARNING "strip-nondeterminism not found: the ZIP's members keep the file system's order")
    return()
endif()
set(vexa_time "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(vexa_time --timestamp "$ENV{SOURCE_DATE_EPOCH}")
endif()
# A ZIP stores local times: the same for everyone only in one time zone.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${VEXA_STRIP_NONDETERMINISM}" --type zip
                        ${vexa_time} ${CPACK_PACKAGE_FILES}
                COMMAND_ERROR_IS_FATAL ANY)
