# shots.exe: saves the screen once a window of a class is drawn, for the
# demo's picture of the editor. It sits beside the driver and shares its
# screen reading, but it is a program of its own: keep it out of the
# driver's globbed sources.
get_target_property(driver_sources driver SOURCES)
list(FILTER driver_sources EXCLUDE REGEX "/shots\\.cpp$")
set_target_properties(driver PROPERTIES SOURCES "${driver_sources}")

add_executable(shots ${CMAKE_SOURCE_DIR}/tests/driver/shots.cpp ${CMAKE_SOURCE_DIR}/tests/driver/screen.cpp)
target_include_directories(shots PRIVATE ${CMAKE_SOURCE_DIR}/tests/driver)
target_link_libraries(shots PRIVATE ${STATIC_FLAGS})
add_dependencies(shots driverhook)
