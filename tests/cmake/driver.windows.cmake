# The Wine driver: starts SETUP.EXE and plays a scenario's user against it.
file(GLOB DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/driver/*.cpp)
add_executable(driver ${DRIVER_SOURCES} ${SCENARIO_SOURCES})
target_include_directories(driver PRIVATE ${CMAKE_SOURCE_DIR}/tests/driver ${CMAKE_SOURCE_DIR}/tests/scenario
                           ${CMAKE_SOURCE_DIR}/tests/unit)
target_link_libraries(driver PRIVATE ${STATIC_FLAGS})
