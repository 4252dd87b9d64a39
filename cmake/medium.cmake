# The sample medium, assembled into <build>/medium. The Windows build makes
# the editor and the uninstaller; the Linux build takes them from the
# Windows build named by INSTALL_WINDOWS_BUILD, so both media hold the same bytes.
# The uninstaller is built on both: the Linux one, linked with the player,
# is what a scenario runs where the uninstall entry names Purgex.exe.
set(MEDIUM_DIR ${CMAKE_BINARY_DIR}/medium)
set(BACKGROUND_BMP ${CMAKE_BINARY_DIR}/SFONDO.BMP)
# The picture is made by the harness, which also makes its other forms for the tests.
add_custom_command(OUTPUT ${BACKGROUND_BMP}
    COMMAND ${HARNESS_PYTHON} -m harness.background ${BACKGROUND_BMP}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/harness/background.py)

# Purgex reads the installation's record with the installer's own code, the library.
file(GLOB PURGEX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/purgex/*.cpp)
set(PURGEX_RC ${CMAKE_SOURCE_DIR}/src/purgex/purgex.rc)
set(PURGEX_RC_DEPENDS ${PURGEX_RC} ${CMAKE_SOURCE_DIR}/src/purgex/purgex_res.h
    ${CMAKE_SOURCE_DIR}/src/resources/script_strings.rc ${CMAKE_SOURCE_DIR}/src/resources/resource.h)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    foreach(kind editor notes)
        add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/${kind}.ico
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
            COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/src/resources/make_icon.py
                    ${CMAKE_BINARY_DIR}/icons/${kind}.ico ${kind}
            DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/make_icon.py)
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/icons/scrivex.rc "1 ICON \"editor.ico\"\n2 ICON \"notes.ico\"\n")
    set_source_files_properties(${CMAKE_BINARY_DIR}/icons/scrivex.rc PROPERTIES
        OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/icons/editor.ico;${CMAKE_BINARY_DIR}/icons/notes.ico")
    add_executable(scrivex WIN32 ${CMAKE_SOURCE_DIR}/src/scrivex/scrivex.cpp ${CMAKE_BINARY_DIR}/icons/scrivex.rc)
    set_target_properties(scrivex PROPERTIES OUTPUT_NAME Scrivex)
    add_executable(purgex WIN32 ${PURGEX_SOURCES} ${PURGEX_RC})
    target_include_directories(purgex PRIVATE ${CMAKE_SOURCE_DIR}/src/purgex)
    target_link_libraries(purgex PRIVATE library)
    set_source_files_properties(${PURGEX_RC} PROPERTIES OBJECT_DEPENDS "${PURGEX_RC_DEPENDS}")
    set_target_properties(purgex PROPERTIES OUTPUT_NAME Purgex)
    foreach(t scrivex purgex)
        target_link_libraries(${t} PRIVATE ${STATIC_FLAGS})
        target_link_options(${t} PRIVATE -Wl,--subsystem,windows:4.0 -Wl,--no-insert-timestamp)
    endforeach()
    set(MEDIUM_PROGRAMS $<TARGET_FILE:scrivex>;$<TARGET_FILE:purgex>)
    set(MEDIUM_DEPENDS setup scrivex purgex)
else()
    set(INSTALL_WINDOWS_BUILD "" CACHE PATH "Windows build directory whose editor and uninstaller go on the medium")
    set(MEDIUM_PROGRAMS ${INSTALL_WINDOWS_BUILD}/Scrivex.exe;${INSTALL_WINDOWS_BUILD}/Purgex.exe)
    set(MEDIUM_DEPENDS setup)

    add_embedded_resources(purgex ${PURGEX_RC} INCLUDES ${CMAKE_SOURCE_DIR}/src/resources
                           ${CMAKE_SOURCE_DIR}/src/purgex DEPENDS ${PURGEX_RC_DEPENDS})
    # With its own resources.
    add_executable(purgex ${CMAKE_SOURCE_DIR}/winapi/entry/main.cpp ${PURGEX_SOURCES} ${CMAKE_BINARY_DIR}/purgex_res.cpp)
    target_include_directories(purgex PRIVATE ${CMAKE_SOURCE_DIR}/src/purgex ${CMAKE_SOURCE_DIR}/winapi)
    target_link_libraries(purgex PRIVATE library player)
    set_target_properties(purgex PROPERTIES OUTPUT_NAME Purgex.exe SUFFIX "")
    # Its path rules are tested beside the program's own units.
    if(TARGET unit_tests)
        target_sources(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/purgex/paths.cpp)
        target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/purgex)
    endif()
endif()

add_custom_target(medium ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/medium -DOUT=${MEDIUM_DIR} -DSETUP=$<TARGET_FILE:setup>
            "-DPROGRAMS=${MEDIUM_PROGRAMS}" -DBACKGROUND=${BACKGROUND_BMP}
            -P ${CMAKE_SOURCE_DIR}/cmake/assemble_medium.cmake
    DEPENDS ${MEDIUM_DEPENDS} ${BACKGROUND_BMP} ${CMAKE_SOURCE_DIR}/cmake/assemble_medium.cmake
    COMMENT "Assembling the sample medium in ${MEDIUM_DIR}" VERBATIM)
