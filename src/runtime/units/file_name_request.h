// The request for a data file name when an OPEN statement is given a blank one: the next
// unused command-line argument, or else a prompt on standard output and a reply from the
// console, repeated until the reply is not blank.
#pragma once

#include <array>

#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

// Fills name with a non-empty, trimmed name and length with its length, or returns the
// failure (end of input while a reply is read) raised inside the running OPEN statement.
IoFailure ask_file_name(Runtime& rt, Integer unit, std::array<char, UNIT_NAME_CAPACITY>& name,
                        int& length);

}  // namespace linefit
