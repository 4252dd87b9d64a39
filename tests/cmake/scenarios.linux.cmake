# Scenario runs on the stand-in and, when the Windows build is known, under
# Wine; the Windows test programs and the checks of SETUP.EXE under Wine.
set(INSTALL_WINDOWS_BUILD "" CACHE PATH "Build directory of the mingw-w64 build, for the Wine and PE tests")
set(SCENARIO_RUNNER ${HARNESS_PYTHON} -m harness.run_scenario)
set(WINE_MACHINE ${HARNESS_PYTHON} -m harness.wine_machine)
set(SCENARIO_WORK ${CMAKE_BINARY_DIR}/scenario-work)

set(WINE_VERSIONS win95 nt40 winxp)

file(GLOB SCENARIO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.scn)
foreach(scn ${SCENARIO_FILES})
    # A scenario's platforms line decides which runs exist: configure again when it changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scn})
    get_filename_component(name ${scn} NAME_WE)
    file(STRINGS ${scn} platforms_line REGEX "^platforms[ \t]")
    set(platforms linux wine)
    if(platforms_line)
        string(REGEX REPLACE "^platforms[ \t]+" "" platforms "${platforms_line}")
        separate_arguments(platforms)
    endif()
    if(linux IN_LIST platforms)
        add_test(NAME scenario.linux.${name}
                 COMMAND ${SCENARIO_RUNNER} --platform linux
                         --build-linux ${CMAKE_BINARY_DIR} --build-windows "${INSTALL_WINDOWS_BUILD}"
                         --scenario ${scn} --work ${SCENARIO_WORK}/linux/${name})
        set_tests_properties(scenario.linux.${name} PROPERTIES LABELS scenario SKIP_RETURN_CODE 77)
        # The stand-in set to NT 4.0, on the Italian NT 4.0 machine.
        add_test(NAME scenario.linux-nt40.${name}
                 COMMAND ${SCENARIO_RUNNER} --platform linux --windows-version nt40
                         --build-linux ${CMAKE_BINARY_DIR} --build-windows "${INSTALL_WINDOWS_BUILD}"
                         --scenario ${scn} --work ${SCENARIO_WORK}/linux-nt40/${name})
        set_tests_properties(scenario.linux-nt40.${name} PROPERTIES LABELS scenario SKIP_RETURN_CODE 77)
    endif()
    # Under Wine, once for each Windows version Wine is set to: on NT 4.0
    # and XP the NT 4.0 machine (the harness reads the transcript with its
    # folders, or NAME.nt.expected where NT's outcome differs).
    if(wine IN_LIST platforms AND INSTALL_WINDOWS_BUILD)
        foreach(version ${WINE_VERSIONS})
            add_test(NAME scenario.wine-${version}.${name}
                     COMMAND ${SCENARIO_RUNNER} --platform wine --windows-version ${version}
                             --build-linux ${CMAKE_BINARY_DIR} --build-windows "${INSTALL_WINDOWS_BUILD}"
                             --scenario ${scn} --work ${SCENARIO_WORK}/wine-${version}/${name})
            set_tests_properties(scenario.wine-${version}.${name} PROPERTIES LABELS wine SKIP_RETURN_CODE 77
                                 FIXTURES_REQUIRED wine_template_${version})
        endforeach()
    endif()
endforeach()

if(INSTALL_WINDOWS_BUILD)
    # One template prefix for the Windows build, made before the Wine tests copy it.
    add_test(NAME wine.template
             COMMAND ${WINE_MACHINE} template ${INSTALL_WINDOWS_BUILD})
    set_tests_properties(wine.template PROPERTIES LABELS wine FIXTURES_SETUP wine_template)
    foreach(version ${WINE_VERSIONS})
        add_test(NAME wine.template-${version}
                 COMMAND ${WINE_MACHINE} template ${INSTALL_WINDOWS_BUILD} ${version})
        set_tests_properties(wine.template-${version} PROPERTIES LABELS wine FIXTURES_SETUP wine_template_${version})
    endforeach()

    foreach(program winapi_tests both_tests)
        add_test(NAME wine.${program}
                 COMMAND ${WINE_MACHINE} run ${INSTALL_WINDOWS_BUILD}
                         ${SCENARIO_WORK}/wine/${program} ${INSTALL_WINDOWS_BUILD}/${program}.exe)
        set_tests_properties(wine.${program} PROPERTIES LABELS wine FIXTURES_REQUIRED wine_template)
    endforeach()

    string(REPLACE "/" "\\" setup_windows_path "Z:${INSTALL_WINDOWS_BUILD}/SETUP.exe")
    add_test(NAME wine.strings
             COMMAND ${WINE_MACHINE} run ${INSTALL_WINDOWS_BUILD}
                     ${SCENARIO_WORK}/wine/strings ${INSTALL_WINDOWS_BUILD}/driver.exe --strings
                     "${setup_windows_path}")
    set_tests_properties(wine.strings PROPERTIES LABELS wine FIXTURES_REQUIRED wine_template)

    add_test(NAME pe.setup COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/pe_check.py
                                   ${INSTALL_WINDOWS_BUILD}/SETUP.exe)
    set_tests_properties(pe.setup PROPERTIES LABELS pe)
endif()
