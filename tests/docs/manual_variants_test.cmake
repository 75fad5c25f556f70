# The one manual source gives each system its own manual (cmake/manual.cmake): the Linux page
# speaks only of Linux and the Windows one only of Windows, and a page whose system blocks do
# not pair up is refused rather than made into a manual with the wrong system's text.
#   cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -P manual_variants_test.cmake

set(script ${SOURCE}/cmake/manual.cmake)

function(fail text)
    message(SEND_ERROR "${text}")
endfunction()

# make_variant(<page> <system> <output variable> <status variable>)
function(make_variant page system text_variable status_variable)
    set(output ${WORK}/${system}.1)
    file(REMOVE ${output})
    execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DSYSTEM=${system}
                            -DOUTPUT=${output} -P ${script}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    set(text "")
    if(EXISTS ${output})
        file(READ ${output} text)
    endif()
    set(${text_variable} "${text}" PARENT_SCOPE)
    set(${status_variable} ${status} PARENT_SCOPE)
endfunction()

# expect_words(<system> <text> HAS <words>... LACKS <words>...)
function(expect_words system text)
    cmake_parse_arguments(WORDS "" "" "HAS;LACKS" ${ARGN})
    foreach(word IN LISTS WORDS_HAS)
        string(FIND "${text}" "${word}" at)
        if(at EQUAL -1)
            fail("the ${system} manual lacks \"${word}\"")
        endif()
    endforeach()
    foreach(word IN LISTS WORDS_LACKS)
        string(FIND "${text}" "${word}" at)
        if(NOT at EQUAL -1)
            fail("the ${system} manual holds \"${word}\"")
        endif()
    endforeach()
endfunction()

file(MAKE_DIRECTORY ${WORK})

# The real page: each variant holds its system's facts and examples, none of the other's,
# and no block markers.
make_variant(${SOURCE}/docs/linefit.1 linux linux_page status)
if(NOT status EQUAL 0)
    fail("the Linux manual was not made")
endif()
expect_words(Linux "${linux_page}"
    HAS "/dev/null" "Ctrl+D" "$ printf" ".SH LINUX"
    LACKS "\\n[windows]" "PowerShell" "findstr" "C:\\e" "Ctrl+Z and Enter" ".SH WINDOWS")

make_variant(${SOURCE}/docs/linefit.1 windows windows_page status)
if(NOT status EQUAL 0)
    fail("the Windows manual was not made")
endif()
expect_words(Windows "${windows_page}"
    HAS "Ctrl+Z and Enter" "PowerShell" "findstr" "echo." "$LASTEXITCODE" "%ERRORLEVEL%" "C:\\e"
        ".SH WINDOWS"
    LACKS "\\n[windows]" "/dev/null" "Ctrl+D" "printf" "\n$ " "tr \\-d" ".SH LINUX")

# The batch program's page likewise.
make_variant(${SOURCE}/docs/linefit-batch.1 linux linux_page status)
if(NOT status EQUAL 0)
    fail("the Linux manual of linefit-batch was not made")
endif()
expect_words(Linux "${linux_page}"
    HAS "Ctrl+D" "$ printf" ".SH LINUX"
    LACKS "\\n[windows]" "PowerShell" "C:\\e" "Ctrl+Z and Enter" ".SH WINDOWS")
make_variant(${SOURCE}/docs/linefit-batch.1 windows windows_page status)
if(NOT status EQUAL 0)
    fail("the Windows manual of linefit-batch was not made")
endif()
expect_words(Windows "${windows_page}"
    HAS "Ctrl+Z and Enter" "PowerShell" "$LASTEXITCODE" "%ERRORLEVEL%" "C:\\e" ".SH WINDOWS"
    LACKS "\\n[windows]" "/dev/null" "Ctrl+D" "printf" "\n$ " ".SH LINUX")

# Pages whose blocks do not pair up are refused.
set(open_windows ".if \\n[windows] \\{\\\n")
set(open_linux ".if !\\n[windows] \\{\\\n")
set(close ".\\}\n")
set(broken_pages
    "unclosed" "${open_windows}Windows text\n"
    "nested" "${open_windows}${open_linux}text\n${close}${close}"
    "stray_close" "text\n${close}")
list(LENGTH broken_pages count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
    math(EXPR text_index "${index} + 1")
    list(GET broken_pages ${index} name)
    list(GET broken_pages ${text_index} text)
    file(WRITE ${WORK}/${name}.1 ".TH BROKEN 1\n${text}")
    make_variant(${WORK}/${name}.1 linux ignored status)
    if(status EQUAL 0)
        fail("a page with blocks ${name} was made into a manual")
    endif()
endforeach()
