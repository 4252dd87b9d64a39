# The medium check for medium authors (tools/mediumcheck.py): the program's
# own reading code on the stand-in, and its tests.
file(GLOB MEDIUMCHECK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/mediumcheck/*.cpp)
add_executable(mediumcheck ${MEDIUMCHECK_SOURCES})
target_link_libraries(mediumcheck PRIVATE library player setup_resources)

set(MEDIUMCHECK_TEST ${CMAKE_SOURCE_DIR}/tests/mediumcheck/test_mediumcheck.py)
add_test(NAME medium.problems COMMAND ${HARNESS_PYTHON} ${MEDIUMCHECK_TEST} ${CMAKE_BINARY_DIR} Media)
add_test(NAME medium.sample COMMAND ${HARNESS_PYTHON} ${MEDIUMCHECK_TEST} ${CMAKE_BINARY_DIR} SampleMedium)
set_tests_properties(medium.problems medium.sample PROPERTIES LABELS medium TIMEOUT 300)
if(INSTALL_WINDOWS_BUILD)
    # The table of media under Wine: the real program shows the boxes the check reports.
    add_test(NAME medium.wine COMMAND ${HARNESS_PYTHON} ${MEDIUMCHECK_TEST} ${CMAKE_BINARY_DIR}
                                      --windows-build ${INSTALL_WINDOWS_BUILD} WineMedia)
    set_tests_properties(medium.wine PROPERTIES LABELS "medium;wine" TIMEOUT 600
                         FIXTURES_REQUIRED wine_template_win95)
    # The same under Wine set to NT 4.0, the check on its NT 4.0 machine.
    add_test(NAME medium.wine-nt40 COMMAND ${HARNESS_PYTHON} ${MEDIUMCHECK_TEST} ${CMAKE_BINARY_DIR}
                                           --windows-build ${INSTALL_WINDOWS_BUILD} --wine-version nt40 WineMedia)
    set_tests_properties(medium.wine-nt40 PROPERTIES LABELS "medium;wine" TIMEOUT 600
                         FIXTURES_REQUIRED wine_template_nt40)
endif()
