// The unit table.
#include "runtime/units.h"

#include <algorithm>

#include "platform/system.h"

namespace linefit {

namespace {

void make_console_unit(Unit& unit, platform::Handle handle, bool terminal_input) {
    // Starting from a fresh Unit clears any state left from earlier use, so only the fields set
    // below differ from their defaults.
    unit = Unit{};
    constexpr std::string_view CONSOLE_NAME = "CON";
    std::copy(CONSOLE_NAME.begin(), CONSOLE_NAME.end(), unit.name.begin());
    unit.name_length = static_cast<int>(CONSOLE_NAME.size());
    unit.handle = handle;
    unit.kind = UnitKind::device;
    unit.mode = AccessMode::read_write;
    unit.buffer_size = CONSOLE_BUFFER_SIZE;
    unit.terminal_input = terminal_input;
}

}  // namespace

void connect_console(Runtime& rt) {
    const bool input_is_terminal = platform::is_terminal(rt.streams.input);
    const bool output_is_terminal = platform::is_terminal(rt.streams.output);
    // One console serves both directions only when both streams are terminals. Both units are set
    // up either way.
    rt.units.shared_console = input_is_terminal && output_is_terminal;
    make_console_unit(rt.units.console_input, rt.streams.input, input_is_terminal);
    make_console_unit(rt.units.console_output, rt.streams.output, false);
}

// The result points into rt.units, so changes to it last beyond the statement. It is null for a
// number no connected slot holds, which callers test before use.
Unit* find_unit(Runtime& rt, UnitId unit, Direction direction) {
    auto console = [&]() -> Unit* {
        return direction == Direction::input ? &rt.units.console_for_input()
                                             : &rt.units.console_for_output();
    };
    if (unit.is_star) return console();
    for (UnitSlot& slot : rt.units.slots) {
        if (slot.connected && slot.number == unit.number) {
            // A number connected to the console leads to the same Unit as the star, so both share
            // one line state.
            return slot.unit.is_console ? console() : &slot.unit;
        }
    }
    return nullptr;
}

std::string_view trim_name(std::string_view name) {
    const auto first = name.find_first_not_of(' ');
    // An empty or all-blank name ends here as an empty view, which makes open_named_unit ask for a
    // name.
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(' ');
    // "  A B " has first 2 and last 4, so 3 characters remain: "A B", its inner blank kept.
    return name.substr(first, last - first + 1);
}

}  // namespace linefit
