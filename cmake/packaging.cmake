# What `cmake --install` puts where, and the packages `cpack` makes from it: on Windows a .zip
# of the programs, their manuals as plain text, the licence, the README and the examples;
# elsewhere a Debian package of the programs, their manual pages, the licence in Debian's
# copyright format, the README and the examples.
#
# Each program installed has its manual page docs/<program>.1 (one source for every system,
# cmake/manual.cmake). Building a program makes its manual too, so that whatever built the
# programs leaves all that the install needs.

set(LINEFIT_PROGRAMS linefit linefit-batch)

include(GNUInstallDirs)
if(WIN32)
    set(LINEFIT_PROGRAM_DIR .)
    set(LINEFIT_MANUAL_DIR .)
    set(LINEFIT_DOC_DIR .)
    find_program(LINEFIT_GROFF groff REQUIRED)
else()
    set(LINEFIT_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
    set(LINEFIT_MANUAL_DIR ${CMAKE_INSTALL_MANDIR}/man1)
    set(LINEFIT_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/linefit)
    set(LINEFIT_GROFF "")
endif()

# linefit_manual(<program>): the program's manual for this system, made whenever the program
# is built, and installed beside it: on Windows as plain text (<program>.txt), elsewhere as
# the compressed manual page. The build folder also keeps the page for this system,
# <program>.1, which the documentation tests run the examples of.
function(linefit_manual program)
    set(page ${PROJECT_SOURCE_DIR}/docs/${program}.1)
    if(WIN32)
        set(system windows)
        set(installed ${PROJECT_BINARY_DIR}/${program}.txt)
    else()
        set(system linux)
        set(installed ${PROJECT_BINARY_DIR}/${program}.1.gz)
    endif()
    add_custom_command(
        OUTPUT ${installed} ${PROJECT_BINARY_DIR}/${program}.1
        COMMAND ${CMAKE_COMMAND} -DSYSTEM=${system} -DPAGE=${page}
                -DOUTPUT=${PROJECT_BINARY_DIR}/${program}.1 -DINSTALLED=${installed}
                -DGROFF=${LINEFIT_GROFF} -P ${PROJECT_SOURCE_DIR}/cmake/manual.cmake
        DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/manual.cmake VERBATIM)
    add_custom_target(${program}_manual DEPENDS ${installed})
    add_dependencies(${program} ${program}_manual)
    install(TARGETS ${program} RUNTIME DESTINATION ${LINEFIT_PROGRAM_DIR})
    install(FILES ${installed} DESTINATION ${LINEFIT_MANUAL_DIR})
endfunction()

foreach(program IN LISTS LINEFIT_PROGRAMS)
    linefit_manual(${program})
endforeach()

# The licence: on Windows as LICENSE.txt with the system's line ends; in the Debian package as
# /usr/share/doc/linefit/copyright, in Debian's machine-readable format (each line of the
# licence text indented by one blank, an empty line written as " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX REPLACE "\n$" "" licence "${licence}")
if(WIN32)
    string(REPLACE "\n" "\r\n" licence_file "${licence}\n")
    file(WRITE ${PROJECT_BINARY_DIR}/LICENSE.txt "${licence_file}")
    install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION ${LINEFIT_DOC_DIR})
else()
    # The first line of the MIT text is its title; the copyright line is its second field.
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
    set(holder ${CMAKE_MATCH_1})
    string(REGEX REPLACE "^[^\n]*\n\n" "" terms "${licence}")
    string(REGEX REPLACE "^Copyright[^\n]*\n\n" "" terms "${terms}")
    string(REPLACE "\n\n" "\n.\n" terms "${terms}")
    string(REPLACE "\n" "\n " terms " ${terms}")
    file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: linefit

Files: *
Copyright: ${holder}
License: MIT

Files: examples/norris.dat
Copyright: none: the Norris data set of the Statistical Reference Datasets for linear
 regression (National Institute of Standards and Technology)
License: public-domain
 A work of the United States government, in the public domain.

License: MIT
${terms}
")
    install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${LINEFIT_DOC_DIR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${LINEFIT_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${LINEFIT_DOC_DIR}/examples)

set(CPACK_PACKAGE_NAME linefit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fit a straight line to points by least squares")
set(CPACK_PACKAGE_DESCRIPTION
    "linefit fits y = a + b*x to up to 1000 points typed at the console or read from a text file, in single precision, and prints the intercept and the slope. linefit-batch fits lines to the points of any number of files for scripts, every figure exact, and writes a table, CSV, TSV or JSON Lines.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-x86_64)
else()
    set(CPACK_GENERATOR DEB)
    # The programs are linked statically: they need no other package.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_SECTION science)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "linefit developers <linefit@localhost>")
endif()
include(CPack)
