# The background picture under Wine and on the stand-in: the same pixels,
# for the sample's picture, the same run-length encoded, and without width.
if(INSTALL_WINDOWS_BUILD)
    foreach(form plain rle8 no-width)
        set(name wine.background_pixels)
        set(option "")
        if(NOT form STREQUAL "plain")
            set(name wine.background_pixels_${form})
            set(option --${form})
        endif()
        add_test(NAME ${name}
                 COMMAND ${HARNESS_PYTHON} ${CMAKE_SOURCE_DIR}/tests/pixels/compare_background.py
                         ${INSTALL_WINDOWS_BUILD} $<TARGET_FILE:setup> ${CMAKE_BINARY_DIR}/pixels-work-${form} ${option})
        set_tests_properties(${name} PROPERTIES LABELS wine FIXTURES_REQUIRED wine_template TIMEOUT 300)
    endforeach()
endif()
