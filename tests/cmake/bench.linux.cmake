# The benchmark's floors on the stand-in: the copy's I/O alone, and the copy
# as designed (loop, dialog, drawing), which borrows the dialog layouts.
add_executable(copyfloor ${CMAKE_SOURCE_DIR}/tests/bench/copyfloor.cpp)
target_link_libraries(copyfloor PRIVATE winapi)
add_executable(designfloor ${CMAKE_SOURCE_DIR}/tests/bench/designfloor.cpp)
target_link_libraries(designfloor PRIVATE winapi)
