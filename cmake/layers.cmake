# The layers of the program, each one library that links only the layers below it.
#
# A layer's headers are reachable only through its own include view: a folder in the build
# tree that holds a link to each file of the layer's source folder under the same path as in
# src/. A target
# sees its own view and, through what it links, the views of the layers below; a header of a
# higher layer is simply not there, so an include that runs up the layers fails to build.

# linefit_layer(<target> <folder under src/> [SOURCES <files>] [BELOW <targets>...]
#               [USES <header libraries>...])
# The layer's sources are the .cpp files of its folder unless SOURCES names them. USES names
# outside libraries (cmake/header_libraries.cmake) that the layer's headers build on.
function(linefit_layer target folder)
    cmake_parse_arguments(LAYER "" "" "SOURCES;BELOW;USES" ${ARGN})
    # The view holds the folder's own files, not its subfolders: a subfolder is a layer of its
    # own (numeric/exact above numeric, batch/input above batch/output), seen only by the layers
    # that link it.
    set(view ${PROJECT_BINARY_DIR}/layers/${target})
    if(IS_SYMLINK ${view}/${folder})
        file(REMOVE ${view}/${folder})  # a view of an earlier build that linked the folder whole
    endif()
    file(MAKE_DIRECTORY ${view}/${folder})
    file(GLOB entries LIST_DIRECTORIES false CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*)
    foreach(entry ${entries})
        get_filename_component(name ${entry} NAME)
        if(NOT EXISTS ${view}/${folder}/${name})
            file(CREATE_LINK ${entry} ${view}/${folder}/${name} SYMBOLIC COPY_ON_ERROR)
        endif()
    endforeach()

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
