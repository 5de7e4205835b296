# help.chm in the program's folder, compiled from the Russian pages in dist/help,
# and the pages themselves in the folder help/ beside it, for the program's own
# help window, with the program's version in their footers (VersionedHelp.cmake).
# The pages are kept in UTF-8; ConvertHelp.cmake writes the copies that the help
# compiler reads from the laid-out pages.
find_program(CHMCMD chmcmd REQUIRED)
find_program(ICONV iconv REQUIRED)
find_program(PERL perl REQUIRED)

set(VELMAR_HELP_SOURCE ${CMAKE_SOURCE_DIR}/dist/help)
set(VELMAR_HELP_BUILD ${CMAKE_BINARY_DIR}/help)
file(MAKE_DIRECTORY ${VELMAR_HELP_BUILD})
file(GLOB VELMAR_HELP_FILES CONFIGURE_DEPENDS ${VELMAR_HELP_SOURCE}/*)

add_custom_command(
    OUTPUT ${VELMAR_APP_DIR}/help.chm
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${VELMAR_HELP_SOURCE} -DTARGET=${VELMAR_APP_DIR}/help
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/VersionedHelp.cmake
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${VELMAR_APP_DIR}/help -DTARGET=${VELMAR_HELP_BUILD}
            -DICONV=${ICONV} -DPERL=${PERL} -P ${CMAKE_CURRENT_SOURCE_DIR}/ConvertHelp.cmake
    COMMAND ${CHMCMD} --no-html-scan --verbosity 0 help.hhp
    COMMAND ${CMAKE_COMMAND} -E copy help.chm ${VELMAR_APP_DIR}/help.chm
    WORKING_DIRECTORY ${VELMAR_HELP_BUILD}
    DEPENDS ${VELMAR_HELP_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/ConvertHelp.cmake
            ${CMAKE_CURRENT_SOURCE_DIR}/VersionedHelp.cmake
    COMMENT "Help file help.chm and the help pages"
    VERBATIM
)
add_custom_target(velmar_help ALL DEPENDS ${VELMAR_APP_DIR}/help.chm)
