# The layers of the program, each one library that links only the layers below it.
#
# A layer's headers are reachable only through its own include view: a folder in the build
# tree that holds a link to the layer's source folder under the same path as in src/. A target
# sees its own view and, through what it links, the views of the layers below; a header of a
# higher layer is simply not there, so an include that runs up the layers fails to build.

# linefit_layer(<target> <folder under src/> [SOURCES <files>] [BELOW <targets>...]
#               [USES <header libraries>...])
# The layer's sources are the .cpp files of its folder unless SOURCES names them. USES names
# outside libraries (cmake/header_libraries.cmake) that the layer's headers build on.
function(linefit_layer target folder)
    cmake_parse_arguments(LAYER "" "" "SOURCES;BELOW;USES" ${ARGN})
    set(view ${PROJECT_BINARY_DIR}/layers/${target})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${view}/${folder})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder}
             SYMBOLIC COPY_ON_ERROR)
    endif()

    if(LAYER_SOURCES)
        set(sources ${LAYER_SOURCES})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    endif()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${view})
        target_link_libraries(${target} PUBLIC ${LAYER_BELOW} ${LAYER_USES})
        target_compile_options(${target} PRIVATE ${LINEFIT_WARNINGS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${view})
        target_link_libraries(${target} INTERFACE ${LAYER_BELOW} ${LAYER_USES})
    endif()
endfunction()
