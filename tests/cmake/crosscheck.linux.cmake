# What one platform writes, the other reads: the stand-in's registry file and
# shortcuts under Wine, and Wine's registry export and shortcuts on the
# stand-in. The two readers build here against the stand-in and in the
# Windows build for Wine, from the same sources.
foreach(reader regread lnkread)
    add_executable(${reader} ${CMAKE_SOURCE_DIR}/tests/crosscheck/${reader}.cpp)
    target_link_libraries(${reader} PRIVATE winapi setup_resources)
endforeach()

set(CROSSCHECK ${HARNESS_PYTHON} ${CMAKE_SOURCE_DIR}/tests/crosscheck/crosscheck.py)
set(CROSSCHECK_WORK ${CMAKE_BINARY_DIR}/crosscheck-work)
set(CROSSCHECK_SCENARIOS ${CMAKE_SOURCE_DIR}/tests/scenarios)

# regedit's UTF-16 export, read by the stand-in as Windows reads it.
add_test(NAME crosscheck.standin-reads-regedit5
         COMMAND ${CROSSCHECK} standin-reads ${CMAKE_SOURCE_DIR}/tests/crosscheck/regedit5.reg
                 ${CMAKE_SOURCE_DIR}/tests/crosscheck/regedit5.expected
                 --build-linux ${CMAKE_BINARY_DIR} --work ${CROSSCHECK_WORK}/regedit5)
set_tests_properties(crosscheck.standin-reads-regedit5 PROPERTIES LABELS conformance)

if(INSTALL_WINDOWS_BUILD)
    set(builds --build-linux ${CMAKE_BINARY_DIR} --build-windows ${INSTALL_WINDOWS_BUILD})
    foreach(name demo register_cp1252_names)
        add_test(NAME crosscheck.registry-to-wine.${name}
                 COMMAND ${CROSSCHECK} registry-to-wine ${CROSSCHECK_SCENARIOS}/${name}.scn ${builds}
                         --work ${CROSSCHECK_WORK}/registry-to-wine)
        set_tests_properties(crosscheck.registry-to-wine.${name} PROPERTIES LABELS wine
                             FIXTURES_REQUIRED wine_template)
    endforeach()

    # Every shortcut file that the scenarios make on the stand-in.
    file(GLOB scenarios CONFIGURE_DEPENDS ${CROSSCHECK_SCENARIOS}/*.scn)
    add_test(NAME crosscheck.links-to-wine
             COMMAND ${CROSSCHECK} links-to-wine ${scenarios} ${builds} --work ${CROSSCHECK_WORK}/links-to-wine)
    set_tests_properties(crosscheck.links-to-wine PROPERTIES LABELS wine FIXTURES_REQUIRED wine_template)

    # Each Windows version's fresh machine: the stand-in's and Wine's template prefix alike.
    foreach(version win95 nt40)
        add_test(NAME crosscheck.fresh-machine.${version}
                 COMMAND ${CROSSCHECK} fresh-machine ${version} ${builds} --windows-version ${version}
                         --work ${CROSSCHECK_WORK}/fresh-machine)
        set_tests_properties(crosscheck.fresh-machine.${version} PROPERTIES LABELS wine
                             FIXTURES_REQUIRED wine_template_${version})
    endforeach()

    foreach(name demo register_cp1252_names group_entries)
        add_test(NAME crosscheck.from-wine.${name}
                 COMMAND ${CROSSCHECK} from-wine ${CROSSCHECK_SCENARIOS}/${name}.scn ${builds} --windows-version win95
                         --work ${CROSSCHECK_WORK}/from-wine)
        set_tests_properties(crosscheck.from-wine.${name} PROPERTIES LABELS wine
                             FIXTURES_REQUIRED wine_template_win95)
    endforeach()
endif()
