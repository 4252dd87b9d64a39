# The benchmark's copy floor for Windows (run under Wine).
add_executable(copyfloor ${CMAKE_SOURCE_DIR}/tests/bench/copyfloor.cpp)
target_link_libraries(copyfloor PRIVATE ${STATIC_FLAGS})
# What one turn of the message loop costs there, with and without a waiting mouse move.
add_executable(peekcost ${CMAKE_SOURCE_DIR}/tests/bench/peekcost.cpp)
target_link_libraries(peekcost PRIVATE ${STATIC_FLAGS})
