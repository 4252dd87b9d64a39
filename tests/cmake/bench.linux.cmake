# The benchmark's floors on the stand-in: the copy's I/O alone, and the copy
# as designed (loop, dialog, drawing), which borrows the dialog layouts.
add_executable(copyfloor ${CMAKE_SOURCE_DIR}/tests/bench/copyfloor.cpp)
target_link_libraries(copyfloor PRIVATE winapi setup_resources)
# The floor's dialogs and boxes are answered by the scripted user; its end
# steps make the group and the registry values.
add_executable(designfloor ${CMAKE_SOURCE_DIR}/tests/bench/designfloor.cpp ${CMAKE_SOURCE_DIR}/tests/bench/floorend.cpp
               ${CMAKE_SOURCE_DIR}/tests/bench/floorrecord.cpp ${CMAKE_SOURCE_DIR}/src/platform/diskfile.cpp)
target_include_directories(designfloor PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/resources)
target_link_libraries(designfloor PRIVATE winapi player setup_resources)
# One paint of a one-pixel background, tiled as it is and as a block.
add_executable(paintcost ${CMAKE_SOURCE_DIR}/tests/bench/paintcost.cpp ${CMAKE_SOURCE_DIR}/src/ui/tiling.cpp)
target_include_directories(paintcost PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(paintcost PRIVATE winapi setup_resources)
# The program's system calls against the design floor's on a small medium
# (strace): a call per file or per chunk that the design does not need shows.
# Not in the sanitizer or fuzz builds: their runtimes make calls of their own
# and cannot run under ptrace.
if(NOT INSTALL_SANITIZE AND NOT INSTALL_FUZZ)
    add_test(NAME bench.linux.counts
             COMMAND ${HARNESS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/bench.py --counts-only --no-wine --big 1 --files 20
                     --check 1.01 --build-linux ${CMAKE_BINARY_DIR} --work ${CMAKE_BINARY_DIR}/bench-counts)
    set_tests_properties(bench.linux.counts PROPERTIES LABELS bench TIMEOUT 120)
endif()
