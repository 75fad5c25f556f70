# The README's quick start: 'cmake --workflow --preset default' builds the two programs alone,
# at build/linefit and build/linefit-batch, so that a newcomer runs them within seconds, and
# the test workflows build everything and run the tests. Checked on the presets file itself, with CMake's own reader
# of JSON.
#
# Usage: cmake -DSOURCE=<the source folder> -P tests/docs/quick_start_test.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE}/CMakePresets.json presets)

# The JSON of the entry of the array `kind` (configurePresets, ...) whose name is `name`.
function(preset out kind name)
    string(JSON count LENGTH "${presets}" ${kind})
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON entry_name GET "${presets}" ${kind} ${index} name)
        if(entry_name STREQUAL name)
            string(JSON entry GET "${presets}" ${kind} ${index})
            set(${out} "${entry}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "CMakePresets.json has no ${kind} entry named ${name}")
endfunction()

# The type of each step of a workflow, and the build preset of its build step.
function(workflow_steps types build workflow)
    preset(flow workflowPresets ${workflow})
    string(JSON count LENGTH "${flow}" steps)
    math(EXPR last "${count} - 1")
    set(found_types)
    foreach(index RANGE ${last})
        string(JSON type GET "${flow}" steps ${index} type)
        list(APPEND found_types ${type})
        if(type STREQUAL "build")
            string(JSON step_name GET "${flow}" steps ${index} name)
            preset(build_preset buildPresets ${step_name})
            set(${build} "${build_preset}" PARENT_SCOPE)
        endif()
    endforeach()
    set(${types} "${found_types}" PARENT_SCOPE)
endfunction()

# The default workflow builds the two programs alone, where the quick start runs them.
workflow_steps(types build default)
string(JSON target_count ERROR_VARIABLE no_targets LENGTH "${build}" targets)
if(no_targets OR NOT target_count EQUAL 2)
    message(FATAL_ERROR "the default workflow builds more or less than the two programs")
endif()
string(JSON first GET "${build}" targets 0)
string(JSON second GET "${build}" targets 1)
if(NOT first STREQUAL "linefit" OR NOT second STREQUAL "linefit-batch")
    message(FATAL_ERROR "the default workflow builds ${first} and ${second}, not the programs")
endif()
string(JSON configure_name GET "${build}" configurePreset)
preset(configure configurePresets ${configure_name})
string(JSON binary_dir GET "${configure}" binaryDir)
if(NOT binary_dir STREQUAL "\${sourceDir}/build")
    message(FATAL_ERROR "the default workflow builds in ${binary_dir}, not build/")
endif()

# The test workflows build every target and run the tests.
foreach(workflow test sanitize arm64)
    workflow_steps(types build ${workflow})
    string(JSON targets ERROR_VARIABLE all_targets GET "${build}" targets)
    if(NOT all_targets)
        message(FATAL_ERROR "the ${workflow} workflow builds only ${targets}")
    endif()
    if(NOT "test" IN_LIST types)
        message(FATAL_ERROR "the ${workflow} workflow runs no tests")
    endif()
endforeach()
message(STATUS "the quick start's workflows are as the README says")
