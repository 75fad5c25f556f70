# GoogleTest for the tests: the installed libraries (Debian's libgtest-dev) where the build is
# for this machine and they are there; otherwise the sources that Debian's googletest package
# ships, compiled with the tests (always so for a cross build, as installed libraries are built
# for this machine). Either way the tests link GTest::gtest and GTest::gtest_main.
#
# Sets LINEFIT_GOOGLETEST to where GoogleTest was found ("installed" or the sources' folder),
# or to "" when it was found nowhere.

set(LINEFIT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources, compiled with the tests where no installed GoogleTest serves")

set(LINEFIT_GOOGLETEST "")
if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest QUIET)
    if(GTest_FOUND)
        set(LINEFIT_GOOGLETEST installed)
    endif()
endif()
if(NOT LINEFIT_GOOGLETEST AND EXISTS ${LINEFIT_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${LINEFIT_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL)
    set(LINEFIT_GOOGLETEST ${LINEFIT_GOOGLETEST_SOURCE})
endif()
