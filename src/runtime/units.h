// The unit table: the console unit connected at the start of the run, and the lookup of the
// Unit a statement works on.
#pragma once

#include <string_view>

#include "fit/statement.h"
#include "runtime/runtime.h"

namespace linefit {

enum class Direction : std::uint8_t { input, output };

// Connects the console before the program's first statement: one shared Unit when standard
// input and standard output are both terminals, one Unit per direction otherwise.
void connect_console(Runtime& rt);

// The Unit a statement on `unit` works on, or nullptr when the number is not connected.
Unit* find_unit(Runtime& rt, UnitId unit, Direction direction);

// Leading blanks removed, then trailing ones; only the blank counts, tabs stay.
std::string_view trim_name(std::string_view name);

}  // namespace linefit
