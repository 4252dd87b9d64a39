# The medium check for medium authors (tools/mediumcheck.py): the program's
# own reading code on the stand-in, and its tests.
file(GLOB MEDIUMCHECK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/mediumcheck/*.cpp)
add_executable(mediumcheck ${MEDIUMCHECK_SOURCES})
target_link_libraries(mediumcheck PRIVATE installer_core)
