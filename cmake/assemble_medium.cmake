# Lays out a medium folder ready to burn: the program, its script, the
# background picture and the files the script lists.
# cmake -DSOURCE=medium -DOUT=dir -DSETUP=SETUP.EXE -DPROGRAMS="a;b" -DBACKGROUND=bmp -P assemble_medium.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(name SETUP.INF LEGGIMI.TXT LETTERA.TXT)
    file(COPY "${SOURCE}/${name}" DESTINATION "${OUT}")
endforeach()
file(COPY_FILE "${SETUP}" "${OUT}/SETUP.EXE")
if(BACKGROUND AND EXISTS "${BACKGROUND}")
    file(COPY "${BACKGROUND}" DESTINATION "${OUT}")
endif()
foreach(program ${PROGRAMS})
    if(EXISTS "${program}")
        file(COPY "${program}" DESTINATION "${OUT}")
    endif()
endforeach()
