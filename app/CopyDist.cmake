# cmake -DSOURCE=<dist> -DTARGET=<program folder> -P CopyDist.cmake
# Copies dist/ into the program's folder, all but the sources of the help file.
file(COPY ${SOURCE}/ DESTINATION ${TARGET} PATTERN "help" EXCLUDE)
