# The check's CD names against images that xorriso makes, the floppy image,
# and the author's command (tools/mediumimages.py) installing from both
# images under Wine.
set(CDMEDIA_TEST ${CMAKE_SOURCE_DIR}/tests/mediumcheck/test_cdmedia.py)
add_test(NAME medium.cd-names COMMAND ${HARNESS_PYTHON} ${CDMEDIA_TEST} ${CMAKE_BINARY_DIR} CdNames Floppy)
set_tests_properties(medium.cd-names PROPERTIES LABELS medium TIMEOUT 300)
if(INSTALL_WINDOWS_BUILD)
    add_test(NAME medium.images COMMAND ${HARNESS_PYTHON} ${CDMEDIA_TEST} ${CMAKE_BINARY_DIR}
                                        --windows-build ${INSTALL_WINDOWS_BUILD} WineImages)
    set_tests_properties(medium.images PROPERTIES LABELS "medium;wine" TIMEOUT 600
                         FIXTURES_REQUIRED wine_template_win95)
endif()
