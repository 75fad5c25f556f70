# Makes one system's manual from the one source page, in script mode (cmake -P):
#   -DPAGE=<docs/program.1> -DSYSTEM=linux|windows -DOUTPUT=<page for that system>
#   [-DINSTALLED=<file to install> [-DGROFF=<groff>, for Windows]]
#
# The source page marks what belongs to one system with groff conditionals on the register
# "windows", each block opened by a line of its own and closed by a line ".\}":
#   .if \n[windows] \{\      the Windows variant's block
#   .if !\n[windows] \{\     the Linux variant's block
# groff alone (man -l docs/linefit.1) shows the Linux variant, and the Windows one with
# -rwindows=1. Here the blocks of the other system are dropped, and the markers of this
# system's blocks and all comments removed, so that each variant is a plain page of its own.
# For Linux the page is then compressed, the same bytes from every build (gzip -n: no name or
# time stamp); for Windows, groff makes it plain text without bold or underline, with CR LF
# line ends.

foreach(variable PAGE SYSTEM OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "manual.cmake: ${variable} is not given")
    endif()
endforeach()
if(SYSTEM STREQUAL "windows")
    set(keep_block "windows")
elseif(SYSTEM STREQUAL "linux")
    set(keep_block "linux")
else()
    message(FATAL_ERROR "manual.cmake: no such system: ${SYSTEM}")
endif()

# The page is taken line by line from its text (a CMake list would read ";" and brackets its
# own way).
file(READ ${PAGE} text)
set(block "")  # the system of the block being read, or "" outside blocks
set(number 0)
set(kept "")
while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
        string(LENGTH "${text}" end)
    endif()
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(LENGTH "${text}" length)
    if(next GREATER length)
        set(next ${length})
    endif()
    string(SUBSTRING "${text}" ${next} -1 text)
    math(EXPR number "${number} + 1")

    if(line STREQUAL ".if \\n[windows] \\{\\" OR line STREQUAL ".if !\\n[windows] \\{\\")
        if(block)
            message(FATAL_ERROR "${PAGE}:${number}: a system's block inside another")
        endif()
        if(line MATCHES "!")
            set(block linux)
        else()
            set(block windows)
        endif()
    elseif(line STREQUAL ".\\}")
        if(NOT block)
            message(FATAL_ERROR "${PAGE}:${number}: the end of a block that was not opened")
        endif()
        set(block "")
    elseif(line MATCHES "^\\.\\\\\"")
        # A comment is for the source's readers: the manual made from it has none.
    elseif(NOT block OR block STREQUAL keep_block)
        string(APPEND kept "${line}\n")
    endif()
endwhile()
if(block)
    message(FATAL_ERROR "${PAGE}: a block for ${block} is not closed")
endif()
string(REGEX REPLACE "\n+$" "\n" kept "${kept}")
file(WRITE ${OUTPUT} "${kept}")

if(NOT INSTALLED)
    return()
elseif(SYSTEM STREQUAL "linux")
    execute_process(COMMAND gzip -9 -n -c ${OUTPUT} OUTPUT_FILE ${INSTALLED}.new
                    RESULT_VARIABLE status)
else()
    execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${OUTPUT} OUTPUT_VARIABLE shown
                    RESULT_VARIABLE status)
    string(REPLACE "\n" "\r\n" shown "${shown}")
    file(WRITE ${INSTALLED}.new "${shown}")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "manual.cmake: making ${INSTALLED} failed (${status})")
endif()
file(RENAME ${INSTALLED}.new ${INSTALLED})
