# The Wine driver: starts SETUP.EXE and plays a scenario's user against it,
# with a hook library that tells it of windows shown inside the program.
# Named one by one: other tools of this folder are programs of their own.
set(DRIVER_SOURCES driver.cpp observe.cpp icon.cpp act.cpp pictures.cpp screen.cpp strings_check.cpp)
list(TRANSFORM DRIVER_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/tests/driver/)
# The scenario's actions and transcript lines are the player's, with the
# stand-in's code page (plain C++), so that both platforms write the same bytes.
add_executable(driver ${DRIVER_SOURCES} ${CMAKE_SOURCE_DIR}/player/actions.cpp
               ${CMAKE_SOURCE_DIR}/winapi/kernel32/codepage.cpp)
target_include_directories(driver PRIVATE ${CMAKE_SOURCE_DIR}/tests/driver ${CMAKE_SOURCE_DIR}/player
                           ${CMAKE_SOURCE_DIR}/tests/unit)
# The code page's public header; searched after the toolchain's own, whose
# windows.h wins over the stand-in's.
target_compile_options(driver PRIVATE -idirafter ${CMAKE_SOURCE_DIR}/winapi/include)
target_link_libraries(driver PRIVATE ${STATIC_FLAGS})

# Exported undecorated, so that the driver finds the hook procedure by name.
add_library(driverhook SHARED ${CMAKE_SOURCE_DIR}/tests/driver/hook/hook.cpp)
set_target_properties(driverhook PROPERTIES PREFIX "" OUTPUT_NAME driverhook)
target_link_libraries(driverhook PRIVATE ${STATIC_FLAGS} -Wl,--kill-at)
add_dependencies(driver driverhook)
