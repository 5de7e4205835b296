# cmake -DSOURCE=<pages> -DTARGET=<folder> -DICONV=<iconv> -P ConvertHelp.cmake
# Copies the help pages to TARGET, the texts in the Windows Cyrillic code page
# and marked so, the pictures as they are.
file(GLOB old ${TARGET}/*)
if(old)
    file(REMOVE_RECURSE ${old})
endif()
file(MAKE_DIRECTORY ${TARGET})
file(GLOB pages RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(page IN LISTS pages)
    if(page MATCHES "\\.(htm|html|hhc|hhk|hhp|css)$")
        file(READ ${SOURCE}/${page} text)
        string(REPLACE "charset=utf-8" "charset=windows-1251" text "${text}")
        file(WRITE ${TARGET}/${page}.utf8 "${text}")
        execute_process(
            COMMAND ${ICONV} -f UTF-8 -t CP1251 ${TARGET}/${page}.utf8
            OUTPUT_FILE ${TARGET}/${page}
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${page}: not representable in the Cyrillic code page")
        endif()
        file(REMOVE ${TARGET}/${page}.utf8)
    else()
        file(COPY ${SOURCE}/${page} DESTINATION ${TARGET})
    endif()
endforeach()
