# Linux build: the product against the stand-in layer, and the tests.
find_program(WINDRES i686-w64-mingw32-windres REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

if(INSTALL_FUZZ)
    # The whole build is instrumented, so that the fuzz targets link the
    # product's and the stand-in's objects like every other program.
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "INSTALL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# The fuzz build runs under the same sanitizers.
if(INSTALL_SANITIZE OR INSTALL_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# The stand-in reads the very resources that windres compiles for Windows:
# a program's resource script RC, compiled with the include folders INCLUDES
# (the first is where its files such as icons lie), into <build>/NAME.res,
# embedded as g_resourceData in <build>/NAME_res.cpp.
function(add_embedded_resources name rc)
    cmake_parse_arguments(ARG "" "" "INCLUDES;DEPENDS" ${ARGN})
    set(res ${CMAKE_BINARY_DIR}/${name}.res)
    set(res_cpp ${CMAKE_BINARY_DIR}/${name}_res.cpp)
    list(GET ARG_INCLUDES 0 folder)
    list(TRANSFORM ARG_INCLUDES PREPEND -I)
    add_custom_command(OUTPUT ${res}
        COMMAND ${WINDRES} ${ARG_INCLUDES} -O res ${rc} ${res}
        DEPENDS ${rc} ${ARG_DEPENDS}
        WORKING_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${res_cpp}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${res_cpp} -DSYMBOL=g_resourceData
                -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
        DEPENDS ${res} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake)
endfunction()

add_embedded_resources(setup ${RC_FILE} INCLUDES ${CMAKE_SOURCE_DIR}/src/setup ${CMAKE_SOURCE_DIR}/src/resources
    DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/script_strings.rc ${CMAKE_SOURCE_DIR}/src/resources/resource.h
            ${CMAKE_SOURCE_DIR}/src/setup/install.ico)
add_library(setup_resources STATIC ${CMAKE_BINARY_DIR}/setup_res.cpp)

# The fresh machine is one data file, built into the stand-in and read by
# the scenario tools as it is.
set(FRESH_MACHINE_CPP ${CMAKE_BINARY_DIR}/fresh_machine.cpp)
add_custom_command(OUTPUT ${FRESH_MACHINE_CPP}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/winapi/kernel32/fresh_machine.txt -DOUTPUT=${FRESH_MACHINE_CPP}
            -DSYMBOL=g_freshMachine -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/winapi/kernel32/fresh_machine.txt ${CMAKE_SOURCE_DIR}/cmake/embed.cmake)
add_library(winapi_fresh_machine STATIC ${FRESH_MACHINE_CPP})

# Object libraries, compiled once; the interface targets hand all their
# objects to every program that links them.
# One folder per system library; the entry point and the tests are not part of it.
file(GLOB WINAPI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/winapi/*/*.cpp)
list(FILTER WINAPI_SOURCES EXCLUDE REGEX "/winapi/(entry|tests)/")
add_library(winapi_objects OBJECT ${WINAPI_SOURCES})
target_include_directories(winapi_objects PUBLIC ${CMAKE_SOURCE_DIR}/winapi/include)
target_include_directories(winapi_objects PRIVATE ${CMAKE_SOURCE_DIR}/winapi)
add_library(winapi INTERFACE)
target_sources(winapi INTERFACE $<TARGET_OBJECTS:winapi_objects>)
target_include_directories(winapi INTERFACE ${CMAKE_SOURCE_DIR}/winapi/include)
# No program's resources: each program links its own.
target_link_libraries(winapi INTERFACE winapi_fresh_machine Threads::Threads)

# The player: the scripted and the terminal user, plugged into the stand-in
# through its hooks, with the scenario's actions as its parsing part.
add_library(player_objects OBJECT ${PLAYER_SOURCES})
target_include_directories(player_objects PUBLIC ${CMAKE_SOURCE_DIR}/player ${CMAKE_SOURCE_DIR}/winapi/include)
add_library(player INTERFACE)
target_sources(player INTERFACE $<TARGET_OBJECTS:player_objects>)
target_include_directories(player INTERFACE ${CMAKE_SOURCE_DIR}/player)
target_link_libraries(player INTERFACE winapi)

# The installer's code, linked by SETUP.EXE, Purgex, the medium check, the
# tests and the benchmarks.
add_library(library_objects OBJECT ${LIBRARY_SOURCES})
target_include_directories(library_objects PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/resources
                           ${CMAKE_SOURCE_DIR}/winapi/include)
add_library(library INTERFACE)
target_sources(library INTERFACE $<TARGET_OBJECTS:library_objects>)
target_include_directories(library INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/resources)
target_link_libraries(library INTERFACE winapi)

# The program: the stand-in's entry point calls the product's WinMain.
# Linked with the player, so that a person or a scenario answers it.
add_executable(setup ${CMAKE_SOURCE_DIR}/winapi/entry/main.cpp ${SETUP_SOURCES})
target_include_directories(setup PRIVATE ${CMAKE_SOURCE_DIR}/winapi)
target_link_libraries(setup PRIVATE library player setup_resources)
set_target_properties(setup PROPERTIES OUTPUT_NAME SETUP.EXE SUFFIX "")

include(GoogleTest)
# A GoogleTest program of its sources, linked with LIBS, its tests under LABEL.
function(add_gtest_program name label)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
    if(NOT ARG_SOURCES)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label} TIMEOUT 60)
endfunction()

file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_gtest_program(unit_tests unit SOURCES ${UNIT_TESTS} LIBS library player setup_resources
                  INCLUDES ${CMAKE_SOURCE_DIR}/winapi/tests/standin ${CMAKE_SOURCE_DIR}/winapi/tests/kernel32)

# Conformance tests against the stand-in alone: no user is plugged in.
file(GLOB_RECURSE CONFORMANCE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/winapi/tests/*.cpp)
list(FILTER CONFORMANCE_TESTS EXCLUDE REGEX "/winapi/tests/standin/")
add_gtest_program(winapi_tests conformance SOURCES ${CONFORMANCE_TESTS} LIBS winapi setup_resources
                  INCLUDES ${CMAKE_SOURCE_DIR}/winapi/tests/user32 ${CMAKE_SOURCE_DIR}/src/resources)

# The stand-in's own tests: what only the stand-in has (its machine folder,
# its registry file, its pixel surfaces), so Linux only.
file(GLOB STANDIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/winapi/tests/standin/*.cpp)
add_gtest_program(standin_tests standin SOURCES ${STANDIN_TESTS} LIBS winapi setup_resources
                  INCLUDES ${CMAKE_SOURCE_DIR}/winapi/tests/standin)

# The player's tests: the scripted and the terminal user on the stand-in.
file(GLOB PLAYER_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/player/tests/*.cpp)
add_gtest_program(player_tests player SOURCES ${PLAYER_TESTS} LIBS player setup_resources
                  INCLUDES ${CMAKE_SOURCE_DIR}/winapi/tests/standin ${CMAKE_SOURCE_DIR}/src/resources)

file(GLOB BOTH_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/both/*.cpp)
add_gtest_program(both_tests both SOURCES ${BOTH_TESTS} LIBS library setup_resources)

# Extra test targets of each area, the medium check among them.
file(GLOB EXTRA_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cmake/*.linux.cmake)
foreach(f ${EXTRA_CMAKE})
    include(${f})
endforeach()
