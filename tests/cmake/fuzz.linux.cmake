# The picture reader's and the script reader's fuzz targets (configure with
# -DINSTALL_FUZZ=ON and clang, which instruments the whole build): the
# program's objects on the stand-in, driven by libFuzzer, run by CTest for a
# bounded time.
if(INSTALL_FUZZ)
    foreach(target bitmap_fuzz script_fuzz)
        add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/${target}.cpp)
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/winapi ${CMAKE_SOURCE_DIR}/winapi/kernel32)
        target_link_libraries(${target} PRIVATE library player setup_resources)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${target}_corpus)
    endforeach()
    add_test(NAME bitmap_fuzz
        COMMAND ${CMAKE_COMMAND} -E env WINAPI_SCREEN=64x48
                $<TARGET_FILE:bitmap_fuzz> -max_total_time=60 -max_len=4096 -rss_limit_mb=2048
                ${CMAKE_BINARY_DIR}/bitmap_fuzz_corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/bitmap_seeds)
    add_test(NAME script_fuzz
        COMMAND $<TARGET_FILE:script_fuzz> -max_total_time=60 -max_len=4096 -rss_limit_mb=2048
                ${CMAKE_BINARY_DIR}/script_fuzz_corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/script_seeds)
    set_tests_properties(bitmap_fuzz script_fuzz PROPERTIES LABELS fuzz TIMEOUT 180)
endif()
