# The background picture under Wine and on the stand-in: the same pixels.
if(INSTALL_WINDOWS_BUILD)
    add_test(NAME wine.background_pixels
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/pixels/compare_background.py
                     ${INSTALL_WINDOWS_BUILD} $<TARGET_FILE:setup> ${CMAKE_BINARY_DIR}/pixels-work)
    set_tests_properties(wine.background_pixels PROPERTIES LABELS wine FIXTURES_REQUIRED wine_template TIMEOUT 300)
endif()
