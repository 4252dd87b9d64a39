# The picture reader's fuzz target (configure with -DINSTALL_FUZZ=ON and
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
                               ${CMAKE_SOURCE_DIR}/winapi/include ${CMAKE_SOURCE_DIR}/winapi ${CMAKE_SOURCE_DIR}/tests/scenario)
    target_compile_options(bitmap_fuzz PRIVATE ${FUZZ_FLAGS})
    target_link_options(bitmap_fuzz PRIVATE ${FUZZ_FLAGS})
    target_link_libraries(bitmap_fuzz PRIVATE setup_resources Threads::Threads)
    set(FUZZ_CORPUS ${CMAKE_BINARY_DIR}/bitmap_fuzz_corpus)
    add_test(NAME bitmap_fuzz
        COMMAND ${CMAKE_COMMAND} -E env WINAPI_SCREEN=64x48
                $<TARGET_FILE:bitmap_fuzz> -max_total_time=60 -max_len=4096 -rss_limit_mb=2048 ${FUZZ_CORPUS}
                ${CMAKE_SOURCE_DIR}/tests/fuzz/bitmap_seeds)
    set_tests_properties(bitmap_fuzz PROPERTIES LABELS fuzz TIMEOUT 180)
    file(MAKE_DIRECTORY ${FUZZ_CORPUS})
endif()
