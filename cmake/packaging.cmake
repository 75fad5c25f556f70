# What `cmake --install` puts where, and the packages `cpack` makes from it: on Windows a .zip
# of the program, its manual as plain text, the README and the examples; elsewhere a Debian
# package of the program and its manual page.

if(WIN32)
    # The manual page made readable where there is no man: plain ASCII text, without the
    # bold and underline that a terminal would show. groff makes it at build time.
    find_program(LINEFIT_GROFF groff REQUIRED)
    set(manual ${PROJECT_BINARY_DIR}/linefit.txt)
    add_custom_command(OUTPUT ${manual}
                       COMMAND ${LINEFIT_GROFF} -man -Tascii -P-cbou
                               ${PROJECT_SOURCE_DIR}/docs/linefit.1 > ${manual}
                       DEPENDS ${PROJECT_SOURCE_DIR}/docs/linefit.1 VERBATIM)
    add_custom_target(linefit_manual ALL DEPENDS ${manual})

    install(TARGETS linefit RUNTIME DESTINATION .)
    install(FILES ${manual} ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
    if(EXISTS ${PROJECT_SOURCE_DIR}/examples)
        install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)
    endif()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-x86_64)
else()
    # Debian wants manual pages compressed, and the same bytes from every build (-n: no name
    # or time stamp in the archive).
    set(manual ${PROJECT_BINARY_DIR}/linefit.1.gz)
    add_custom_command(OUTPUT ${manual}
                       COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/docs/linefit.1 > ${manual}
                       DEPENDS ${PROJECT_SOURCE_DIR}/docs/linefit.1 VERBATIM)
    add_custom_target(linefit_manual ALL DEPENDS ${manual})

    install(TARGETS linefit RUNTIME DESTINATION bin)
    install(FILES ${manual} DESTINATION share/man/man1)
    set(CPACK_GENERATOR DEB)
    # The program is linked statically: it needs no other package.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_SECTION science)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "linefit developers <linefit@localhost>")
endif()

set(CPACK_PACKAGE_NAME linefit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fit a straight line to points by least squares")
set(CPACK_PACKAGE_DESCRIPTION
    "linefit fits y = a + b*x to up to 1000 points typed at the console or read from a text file, in single precision, and prints the intercept and the slope.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
