# cmake -DSOURCE=<pages> -DTARGET=<folder> -DICONV=<iconv> -DPERL=<perl> -P ConvertHelp.cmake
# Copies the help pages to TARGET for the help compiler. A CHM viewer reads the
# project, the contents and the index in the code page of the file's language
# (Russian: the Windows Cyrillic code page), so they are converted to it. The
# pages are written in ASCII, every other letter as a numeric character
# reference: an HTML renderer shows those right whatever charset it assumes, and
# viewers differ in whether they follow the page's meta charset or the
# language's code page. The pictures are copied as they are.
file(GLOB old ${TARGET}/*)
if(old)
    file(REMOVE_RECURSE ${old})
endif()
file(MAKE_DIRECTORY ${TARGET})
file(GLOB pages RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(page IN LISTS pages)
    if(page MATCHES "\\.(htm|html)$")
        file(READ ${SOURCE}/${page} text)
        string(REPLACE "charset=utf-8" "charset=windows-1251" text "${text}")
        file(WRITE ${TARGET}/${page}.utf8 "${text}")
        execute_process(
            COMMAND ${PERL} -CSD -pe "s/([^\\x00-\\x7f])/sprintf('&#%d;', ord(\$1))/ge"
                    ${TARGET}/${page}.utf8
            OUTPUT_FILE ${TARGET}/${page}
            RESULT_VARIABLE failed)
    elseif(page MATCHES "\\.(hhc|hhk|hhp|css)$")
        file(READ ${SOURCE}/${page} text)
        string(REPLACE "charset=utf-8" "charset=windows-1251" text "${text}")
        file(WRITE ${TARGET}/${page}.utf8 "${text}")
        execute_process(
            COMMAND ${ICONV} -f UTF-8 -t CP1251 ${TARGET}/${page}.utf8
            OUTPUT_FILE ${TARGET}/${page}
            RESULT_VARIABLE failed)
    else()
        file(COPY ${SOURCE}/${page} DESTINATION ${TARGET})
        continue()
    endif()
    if(failed)
        message(FATAL_ERROR "${page}: not representable in the Cyrillic code page")
    endif()
    file(REMOVE ${TARGET}/${page}.utf8)
endforeach()
