# Read by cpack before it makes each package. Every time stamp in the packages is the time of
# the last commit, through SOURCE_DATE_EPOCH, so that the same commit gives the same bytes
# whenever and wherever it is packed; a time the caller sets takes precedence. Outside a git
# checkout the packages carry the time they are made, and cpack says so.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
endif()
execute_process(COMMAND git -C "${CPACK_VEXA_SOURCE_DIR}" log -1 --format=%ct
                OUTPUT_VARIABLE vexa_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE vexa_git_failed ERROR_QUIET)
if(vexa_git_failed OR NOT vexa_commit_time MATCHES "^[0-9]+$")
    message(WARNING "${CPACK_VEXA_SOURCE_DIR} is no git checkout: the packages carry the time "
                    "they are made (set SOURCE_DATE_EPOCH to make them reproducible)")
    return()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${vexa_commit_time})
