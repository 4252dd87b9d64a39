# The benchmark's floors for Windows (run under Wine): the copy's I/O alone,
# and the copy as designed, with the program's dialog layouts.
add_executable(copyfloor ${CMAKE_SOURCE_DIR}/tests/bench/copyfloor.cpp)
target_link_libraries(copyfloor PRIVATE ${STATIC_FLAGS})
add_executable(designfloor WIN32 ${CMAKE_SOURCE_DIR}/tests/bench/designfloor.cpp
               ${CMAKE_SOURCE_DIR}/tests/bench/floorend.cpp ${CMAKE_SOURCE_DIR}/tests/bench/floorrecord.cpp
               ${CMAKE_SOURCE_DIR}/src/platform/diskfile.cpp ${RC_FILE})
target_include_directories(designfloor PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/resources)
target_link_libraries(designfloor PRIVATE ole32 uuid ${STATIC_FLAGS})
# What one turn of the message loop costs there, with and without a waiting mouse move.
add_executable(peekcost ${CMAKE_SOURCE_DIR}/tests/bench/peekcost.cpp)
target_link_libraries(peekcost PRIVATE ${STATIC_FLAGS})
# One paint of a one-pixel background, tiled as it is and as a block.
add_executable(paintcost WIN32 ${CMAKE_SOURCE_DIR}/tests/bench/paintcost.cpp ${CMAKE_SOURCE_DIR}/src/ui/tiling.cpp)
target_include_directories(paintcost PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(paintcost PRIVATE ${STATIC_FLAGS})
