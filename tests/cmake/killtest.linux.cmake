# Kills during a copy over an earlier installation: every target must be its
# earlier or its new file afterwards (tools/killtest.py, on this build).
add_test(NAME scenario.linux.kills_during_copy
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/killtest.py --kills 30
                 --program ${CMAKE_BINARY_DIR}/SETUP.EXE --work ${CMAKE_BINARY_DIR}/killtest)
set_tests_properties(scenario.linux.kills_during_copy PROPERTIES LABELS scenario TIMEOUT 300)
