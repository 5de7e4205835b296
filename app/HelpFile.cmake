# help.chm in the program's folder, compiled from the Russian pages in dist/help.
# The pages are kept in UTF-8; the help viewer reads a Russian help file in the
# Windows Cyrillic code page, so they are converted on the way.
find_program(CHMCMD chmcmd REQUIRED)
find_program(ICONV iconv REQUIRED)

set(VELMAR_HELP_SOURCE ${CMAKE_SOURCE_DIR}/dist/help)
set(VELMAR_HELP_BUILD ${CMAKE_BINARY_DIR}/help)
file(MAKE_DIRECTORY ${VELMAR_HELP_BUILD})
file(GLOB VELMAR_HELP_FILES CONFIGURE_DEPENDS ${VELMAR_HELP_SOURCE}/*)

add_custom_command(
    OUTPUT ${VELMAR_APP_DIR}/help.chm
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${VELMAR_HELP_SOURCE} -DTARGET=${VELMAR_HELP_BUILD}
            -DICONV=${ICONV} -P ${CMAKE_CURRENT_SOURCE_DIR}/ConvertHelp.cmake
    COMMAND ${CHMCMD} --no-html-scan --verbosity 0 help.hhp
    COMMAND ${CMAKE_COMMAND} -E copy help.chm ${VELMAR_APP_DIR}/help.chm
    WORKING_DIRECTORY ${VELMAR_HELP_BUILD}
    DEPENDS ${VELMAR_HELP_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/ConvertHelp.cmake
    COMMENT "Help file help.chm"
    VERBATIM
)
add_custom_target(velmar_help ALL DEPENDS ${VELMAR_APP_DIR}/help.chm)
