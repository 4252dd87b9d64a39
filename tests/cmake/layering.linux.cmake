# The layering checks: the stand-in includes and calls nothing of the tests
# or the program, and no folders include or call each other in a circle but
# the known ones (tools/includes.py). The calls are read from this build's
# object files; the checks' own test shows that they fail when they should.
add_test(NAME layering.includes COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/includes.py)
add_test(NAME layering.calls COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/calls.py ${CMAKE_BINARY_DIR})
add_test(NAME layering.checks COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/test_layering.py)
set_tests_properties(layering.includes layering.calls layering.checks PROPERTIES LABELS layering TIMEOUT 120)
