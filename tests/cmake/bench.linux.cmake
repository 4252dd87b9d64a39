# The benchmark's copy floor on the stand-in.
add_executable(copyfloor ${CMAKE_SOURCE_DIR}/tests/bench/copyfloor.cpp)
target_link_libraries(copyfloor PRIVATE winapi)
# One paint of a one-pixel background, tiled as it is and as a block.
add_executable(paintcost ${CMAKE_SOURCE_DIR}/tests/bench/paintcost.cpp ${CMAKE_SOURCE_DIR}/src/ui/tiling.cpp)
target_include_directories(paintcost PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(paintcost PRIVATE winapi)
