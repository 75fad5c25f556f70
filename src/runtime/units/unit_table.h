// The unit table: the console unit connected at the start of the run, the lookup of the Unit
// a statement works on, and the connection and release of numbered units (the work of the
// OPEN and CLOSE statements, whose frames are in runtime/statements/connect_statements.cpp).
//
// Names: a name is trimmed of blanks; "USER" means "CON"; a device name (device_names.h) is
// that device, its extension dropped. Every other name is an existing file: nothing is ever
// created or truncated.
#pragma once

#include <string_view>

#include "platform/byte_stream.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

enum class Direction : std::uint8_t { input, output };

// Connects the console before the program's first statement: one shared Unit when standard
// input and standard output are both terminals, one Unit per direction otherwise.
void connect_console(Runtime& rt);

// The slot unit `number` is connected in, or nullptr.
inline UnitSlot* connected_slot(Runtime& rt, Integer number) {
    for (UnitSlot& slot : rt.units.slots) {
        if (slot.connected && slot.number == number) return &slot;
    }
    return nullptr;
}

// The Unit a statement on `unit` works on, or nullptr when the number is not connected.
// Inline: every statement looks its unit up, a data file's reads thousands of times.
inline Unit* find_unit(Runtime& rt, UnitId unit, Direction direction) {
    if (!unit.is_star) {
        UnitSlot* const slot = connected_slot(rt, unit.number);
        if (slot == nullptr) return nullptr;
        if (!slot->unit->connection.stands_for_console) return slot->unit;
    }
    return direction == Direction::input ? &rt.units.console_for_input()
                                         : &rt.units.console_for_output();
}

// Leading blanks removed, then trailing ones; only the blank counts, tabs stay.
std::string_view trim_name(std::string_view name);

// The failure an OPEN raises when the system refuses to open its file for `error`.
IoFailure failure_of_open(platform::SystemError error);

// Connects unit `number` to the trimmed, non-empty `name` as an existing file or a device,
// positioned at its start. On failure (file_not_found, access_denied, too_many_open_files,
// invalid_open, too_many_units) the table is as it was. A number already connected is
// released first once the new connection has been made. A regular file is read through the
// run's read-ahead when that is on and free.
IoFailure connect_unit(Runtime& rt, Integer number, std::string_view name);

// Connects unit `number` to a stream its caller opened, as a sequential file named `name`
// (cut to UNIT_NAME_CAPACITY characters) in reports, reading from where the stream stands.
// Nothing is looked up or opened, and release_unit leaves the stream to its caller. Fails
// like connect_unit for a number a slot cannot hold or a full table.
IoFailure connect_stream(Runtime& rt, Integer number, std::string_view name,
                         platform::ByteStream& stream);

// Releases unit `number`: a line it owes is ended, a file the system opened for it is given
// back (the file stays as it was), and its slot is freed. A number not connected is
// left alone. Raises nothing.
void release_unit(Runtime& rt, Integer number);

}  // namespace linefit
