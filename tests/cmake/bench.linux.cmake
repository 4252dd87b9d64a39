# The benchmark's copy floor on the stand-in.
add_executable(copyfloor ${CMAKE_SOURCE_DIR}/tests/bench/copyfloor.cpp)
target_link_libraries(copyfloor PRIVATE winapi)
