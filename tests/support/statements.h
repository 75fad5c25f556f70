// Running one statement, or one step of one, from a test: a WRITE of a single text on the
// console, list-directed or under a format, and a step of the runtime inside the frame of a
// statement that takes its failure back instead of ending the run.
#pragma once

#include <array>
#include <string_view>

#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "runtime/units/unit_table.h"

namespace linefit::test {

// The formats the program writes its texts with: a text alone, and a prompt, after which the
// line stays open for the reply.
inline constexpr std::array<EditDescriptor, 1> TEXT_FORMAT{{{EditDescriptor::Kind::text_field, 0}}};
inline constexpr std::array<EditDescriptor, 2> PROMPT_FORMAT{
    {{EditDescriptor::Kind::text_field, 0}, {EditDescriptor::Kind::no_end_of_record, 0}}};

inline void write_list_text(Runtime& rt, std::string_view text) {
    const IoItem item = IoItem::of_text(text);
    write_list(rt, CONSOLE_UNIT, {&item, 1});
}

inline void write_formatted_text(Runtime& rt, Format format, std::string_view text) {
    const IoItem item = IoItem::of_text(text);
    write_formatted(rt, CONSOLE_UNIT, format, {&item, 1});
}

// Begins a statement of the given kind and flags on unit (nullptr: none looked up yet), runs
// step, which returns an IoFailure, and settles a failure at the statement's frame as the
// statement would. Returns the step's failure; with flags that do not take it back, the
// report ends the run instead (inside a protected call, runtime/run/protected_run.h).
template <typename Step>
IoFailure run_statement_step(Runtime& rt, StatementKind kind, ReadFlags flags, Unit* unit,
                             Step&& step) {
    begin_statement(rt, kind, flags);
    if (unit != nullptr) set_statement_unit(rt, unit);
    const IoFailure failure = step();
    if (failure != IoFailure::none) (void)settle_io_failure(rt, failure);
    return failure;
}

// Connects unit number to name as an OPEN statement that takes its failure back.
inline IoFailure open_taking_failure(Runtime& rt, Integer number, std::string_view name) {
    return run_statement_step(rt, StatementKind::open, ReadFlags{false, true}, nullptr,
                              [&] { return connect_unit(rt, number, name); });
}

// How many units the table holds connected.
inline int connected_slots(const Runtime& rt) {
    int count = 0;
    for (const UnitSlot& slot : rt.units.slots)
        count += slot.connected ? 1 : 0;
    return count;
}

}  // namespace linefit::test
