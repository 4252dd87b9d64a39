# Readers of the registry and of shortcut files through the Win32 calls, run
# under Wine on what the stand-in wrote (the same sources build on Linux).
foreach(reader regread lnkread)
    add_executable(${reader} ${CMAKE_SOURCE_DIR}/tests/crosscheck/${reader}.cpp)
    target_link_libraries(${reader} PRIVATE ole32 uuid ${STATIC_FLAGS})
endforeach()
