# Header-only libraries from the build machine's Debian packages, each seen through a view of
# its own: a folder in the build tree holding one link to the library's folder, given as a
# SYSTEM include of an INTERFACE target (so that their headers are out of our warnings). A
# cross build keeps its includes inside the target's root and must not see the build machine's
# /usr/include as a whole, whose C library headers are not the target's; these libraries are
# plain C++ over the standard library and build for every target.

# linefit_header_library(<target> <folder> <a header below the folder> <package> [OPTIONAL])
# Without OPTIONAL a library that is not found stops the configuration with the package to
# install; with it, the target is simply not made.
function(linefit_header_library target folder probe package)
    cmake_parse_arguments(LIBRARY "OPTIONAL" "" "" ${ARGN})
    string(MAKE_C_IDENTIFIER "LINEFIT_${folder}_INCLUDE_DIR" variable)
    string(TOUPPER ${variable} variable)
    find_path(${variable} ${folder}/${probe} PATHS /usr/include /usr/local/include
              NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${variable} AND LIBRARY_OPTIONAL)
        return()
    elseif(NOT ${variable})
        message(FATAL_ERROR "${folder}/${probe} not found: install ${package}")
    endif()
    set(view ${PROJECT_BINARY_DIR}/header_libraries/${target})
    file(MAKE_DIRECTORY ${view})
    if(NOT EXISTS ${view}/${folder})
        file(CREATE_LINK ${${variable}}/${folder} ${view}/${folder} SYMBOLIC COPY_ON_ERROR)
    endif()
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${view})
endfunction()
