// The fixed bytes that whole-program runs show again and again: the opening screen up to the
// first question, and the report of a console that ran out of input.
#pragma once

#include <string>

namespace linefit::test {

inline const std::string BANNER =
    "************************************\r\n"
    "Find the least squares linear fit***\r\n"
    "  y = a + b*x                       \r\n"
    "************************************\r\n"
    "\r\n";

// The first question as the screen shows it: its leading blank is the line control.
inline const std::string MODE_QUESTION = "Read data from a file (Y/n)? ";

inline const std::string END_OF_INPUT_REPORT =
    "\r\nrun-time error F6501: READ(CON)\r\n- no more input to read\r\n";

}  // namespace linefit::test
