# cmake -DSOURCE=<dist/help> -DTARGET=<program folder>/help -DVERSION=<version> -P VersionedHelp.cmake
# Lays out the help pages as the program's help window shows them: the pages with the
# program's version in their footers (@VELMAR_VERSION@ in the sources), the rest as it is.
file(REMOVE_RECURSE ${TARGET})
file(MAKE_DIRECTORY ${TARGET})
file(GLOB pages RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(page IN LISTS pages)
    if(page MATCHES "\\.(htm|html)$")
        file(READ ${SOURCE}/${page} text)
        string(REPLACE "@VELMAR_VERSION@" "${VERSION}" text "${text}")
        file(WRITE ${TARGET}/${page} "${text}")
    else()
        file(COPY ${SOURCE}/${page} DESTINATION ${TARGET})
    endif()
endforeach()
