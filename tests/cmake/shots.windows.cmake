# shots.exe: saves the screen at each stage of a driven run, for the demo.
# It sits beside the driver and shares its window classification, but it is
# a program of its own: keep it out of the driver's globbed sources.
get_target_property(driver_sources driver SOURCES)
list(FILTER driver_sources EXCLUDE REGEX "/shots\\.cpp$")
set_target_properties(driver PROPERTIES SOURCES "${driver_sources}")

add_executable(shots ${CMAKE_SOURCE_DIR}/tests/driver/shots.cpp ${CMAKE_SOURCE_DIR}/tests/driver/observe.cpp)
target_include_directories(shots PRIVATE ${CMAKE_SOURCE_DIR}/tests/driver)
target_link_libraries(shots PRIVATE ${STATIC_FLAGS})
