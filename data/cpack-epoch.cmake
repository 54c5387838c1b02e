# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the time that every file of the package
# bears, for the same bytes from the same sources. SOURCE_DATE_EPOCH as the caller set it, otherwise
# the time of the commit in the source folder, otherwise that of the newest entry of the changelog
# (a source tree without git history).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "")
  find_program(VORDELIMUS_GIT git)
  if(VORDELIMUS_GIT)
    execute_process(COMMAND "${VORDELIMUS_GIT}" -C "${CPACK_VORDELIMUS_SOURCE_DIR}" log -1
                            --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE failed)
    if(failed)
      set(epoch "")
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS "${CPACK_VORDELIMUS_SOURCE_DIR}/data/changelog" trailer REGEX "^ -- "
         LIMIT_COUNT 1)
    string(REGEX REPLACE ".*>  " "" date "${trailer}")
    execute_process(COMMAND date -u -d "${date}" +%s OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
