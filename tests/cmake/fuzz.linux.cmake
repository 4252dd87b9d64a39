# The picture reader's and the script reader's fuzz targets (configure with -DINSTALL_FUZZ=ON and
# clang): the reader and the stand-in built with libFuzzer and the
# sanitizers, run by CTest for a bounded time.
if(INSTALL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "INSTALL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    set(FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_executable(bitmap_fuzz
        ${CMAKE_SOURCE_DIR}/tests/fuzz/bitmap_fuzz.cpp
        ${CMAKE_SOURCE_DIR}/src/ui/bmpfile.cpp
        ${CMAKE_SOURCE_DIR}/src/platform/diskfile.cpp
        ${CMAKE_SOURCE_DIR}/src/ui/message.cpp
        ${CMAKE_SOURCE_DIR}/src/script/text.cpp
        ${WINAPI_SOURCES} ${SCENARIO_SOURCES} ${PLAYER_SOURCES})
    target_include_directories(bitmap_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/resources
                               ${CMAKE_SOURCE_DIR}/winapi/include ${CMAKE_SOURCE_DIR}/winapi ${CMAKE_SOURCE_DIR}/tests/scenario
                               ${CMAKE_SOURCE_DIR}/tests/player ${CMAKE_SOURCE_DIR}/winapi/kernel32)
    target_compile_options(bitmap_fuzz PRIVATE ${FUZZ_FLAGS})
    target_link_options(bitmap_fuzz PRIVATE ${FUZZ_FLAGS})
    target_link_libraries(bitmap_fuzz PRIVATE setup_resources winapi_fresh_machine Threads::Threads)
    set(FUZZ_CORPUS ${CMAKE_BINARY_DIR}/bitmap_fuzz_corpus)
    add_test(NAME bitmap_fuzz
        COMMAND ${CMAKE_COMMAND} -E env WINAPI_SCREEN=64x48
                $<TARGET_FILE:bitmap_fuzz> -max_total_time=60 -max_len=4096 -rss_limit_mb=2048 ${FUZZ_CORPUS}
                ${CMAKE_SOURCE_DIR}/tests/fuzz/bitmap_seeds)
    set_tests_properties(bitmap_fuzz PROPERTIES LABELS fuzz TIMEOUT 180)
    file(MAKE_DIRECTORY ${FUZZ_CORPUS})

    add_executable(script_fuzz
        ${CMAKE_SOURCE_DIR}/tests/fuzz/script_fuzz.cpp
        ${CMAKE_SOURCE_DIR}/src/script/script.cpp
        ${CMAKE_SOURCE_DIR}/src/script/text.cpp
        ${CMAKE_SOURCE_DIR}/src/installer/startup.cpp
        ${CMAKE_SOURCE_DIR}/src/installer/entries.cpp
        ${CMAKE_SOURCE_DIR}/src/installer/state.cpp
        ${CMAKE_SOURCE_DIR}/src/ui/message.cpp
        ${CMAKE_SOURCE_DIR}/src/platform/diskfile.cpp
        ${WINAPI_SOURCES} ${SCENARIO_SOURCES} ${PLAYER_SOURCES})
    target_include_directories(script_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/resources
                               ${CMAKE_SOURCE_DIR}/winapi/include ${CMAKE_SOURCE_DIR}/winapi ${CMAKE_SOURCE_DIR}/tests/scenario
                               ${CMAKE_SOURCE_DIR}/tests/player ${CMAKE_SOURCE_DIR}/winapi/kernel32)
    target_compile_options(script_fuzz PRIVATE ${FUZZ_FLAGS})
    target_link_options(script_fuzz PRIVATE ${FUZZ_FLAGS})
    target_link_libraries(script_fuzz PRIVATE setup_resources winapi_fresh_machine Threads::Threads)
    set(SCRIPT_CORPUS ${CMAKE_BINARY_DIR}/script_fuzz_corpus)
    add_test(NAME script_fuzz
        COMMAND $<TARGET_FILE:script_fuzz> -max_total_time=60 -max_len=4096 -rss_limit_mb=2048 ${SCRIPT_CORPUS}
                ${CMAKE_SOURCE_DIR}/tests/fuzz/script_seeds)
    set_tests_properties(script_fuzz PROPERTIES LABELS fuzz TIMEOUT 180)
    file(MAKE_DIRECTORY ${SCRIPT_CORPUS})
endif()
