# Windows build: SETUP.EXE, the conformance tests and the Wine driver.
add_compile_options(-Wall -Wno-unused-parameter)
set(STATIC_FLAGS -static -static-libgcc -static-libstdc++)

# The installer's code, linked by SETUP.EXE, Purgex and the tests.
add_library(library STATIC ${LIBRARY_SOURCES})
target_include_directories(library PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/resources)
target_link_libraries(library PUBLIC ole32 uuid)

add_executable(setup WIN32 ${SETUP_SOURCES} ${RC_FILE})
target_link_libraries(setup PRIVATE library ${STATIC_FLAGS})
target_link_options(setup PRIVATE -Wl,--subsystem,windows:4.0 -Wl,--major-os-version,4 -Wl,--minor-os-version,0)
set_target_properties(setup PROPERTIES OUTPUT_NAME SETUP)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR}/src/setup -I${CMAKE_SOURCE_DIR}/src/resources")

# GoogleTest from the sources that Debian's googletest package installs.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB_RECURSE CONFORMANCE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/winapi/tests/*.cpp)
list(FILTER CONFORMANCE_TESTS EXCLUDE REGEX "/winapi/tests/standin/")
# Conformance tests of the platform calls, with the program's resources so
# that they can open its dialogs.
add_executable(winapi_tests ${CONFORMANCE_TESTS} ${RC_FILE})
target_include_directories(winapi_tests PRIVATE ${CMAKE_SOURCE_DIR}/winapi/tests/user32 ${CMAKE_SOURCE_DIR}/src/resources)
target_link_libraries(winapi_tests PRIVATE gtest gtest_main ole32 uuid ${STATIC_FLAGS})

# Tests of the program's own code that run on both platforms.
file(GLOB BOTH_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/both/*.cpp)
add_executable(both_tests ${BOTH_TESTS} ${RC_FILE})
target_link_libraries(both_tests PRIVATE library gtest gtest_main ${STATIC_FLAGS})

file(GLOB EXTRA_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cmake/*.windows.cmake)
foreach(f ${EXTRA_CMAKE})
    include(${f})
endforeach()
