# The benchmark's copy floor for Windows (run under Wine).
add_executable(copyfloor ${CMAKE_SOURCE_DIR}/tests/bench/copyfloor.cpp)
target_link_libraries(copyfloor PRIVATE ${STATIC_FLAGS})
