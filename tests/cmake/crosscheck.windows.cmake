# Readers of the registry and of shortcut files through the Win32 calls, for
# the cross checks under Wine (the same sources build on Linux against the
# stand-in).
foreach(reader regread lnkread)
    add_executable(${reader} ${CMAKE_SOURCE_DIR}/tests/crosscheck/${reader}.cpp)
    target_link_libraries(${reader} PRIVATE ole32 uuid ${STATIC_FLAGS})
endforeach()
