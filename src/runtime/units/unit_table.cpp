// The unit table.
#include "runtime/units/unit_table.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <span>

#include "platform/system.h"
#include "runtime/records/output_records.h"
#include "runtime/units/device_names.h"
#include "runtime/vocabulary/io_failure.h"

namespace linefit {

namespace {

void set_name(Unit& unit, std::string_view name) {
    const auto length = std::min(name.size(), unit.connection.name.size());
    std::copy_n(name.begin(), length, unit.connection.name.begin());
    unit.connection.name_length = static_cast<int>(length);
}

void make_console_unit(Unit& unit, platform::ByteStream* stream, bool terminal_input) {
    // Made in place, its buffers left as they are: a Unit made aside and copied would touch a
    // copy's worth of stack and the buffers' every byte.
    ::new (&unit) Unit{};
    set_name(unit, CONSOLE_NAME);
    unit.connection.given = stream;
    unit.connection.kind = UnitKind::device;
    unit.connection.terminal_input = terminal_input;
}

// Opens an existing file by name: read-write, else read-only, else write-only; the last
// attempt's refusal decides the failure. A named pipe is taken read-only, so that it shows
// its end of input once its writers are gone (read-write it would be a writer of its own).
// `regular` tells whether the file opened is a regular one.
platform::SystemError open_by_name(Unit& unit, std::string_view path, bool& regular) {
    constexpr std::array<platform::OpenMode, 3> ATTEMPTS{
        platform::OpenMode::read_write, platform::OpenMode::read, platform::OpenMode::write};
    platform::SystemError error = platform::SystemError::none;
    for (const platform::OpenMode mode : ATTEMPTS) {
        const platform::Opened opened = platform::open_existing(path, mode);
        error = opened.error;
        if (opened.handle == platform::NO_HANDLE) continue;
        if (opened.is_fifo && mode == platform::OpenMode::read_write) {
            platform::close_handle(opened.handle);
            continue;
        }
        unit.connection.opened = platform::HandleStream(opened.handle);
        unit.connection.terminal_input = unit.connection.opened.is_terminal();
        regular = opened.is_regular;
        return platform::SystemError::none;
    }
    return error;
}

UnitSlot* free_slot(Runtime& rt) {
    for (UnitSlot& slot : rt.units.slots) {
        if (!slot.connected) return &slot;
    }
    return nullptr;
}

// The slot unit `number` will take: its own when it is connected, else the first free one.
// Raises invalid_open for a number a slot cannot hold (a wider one would alias another unit)
// and too_many_units when every slot is taken.
IoFailure slot_for(Runtime& rt, Integer number, UnitSlot*& slot) {
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max()) {
        return raise_io_failure(IoFailure::invalid_open);
    }
    UnitSlot* const connected = connected_slot(rt, number);
    slot = connected != nullptr ? connected : free_slot(rt);
    if (slot == nullptr) return raise_io_failure(IoFailure::too_many_units);
    return IoFailure::none;
}

// Puts a Unit made aside into its slot, releasing first what the number was connected to.
void install(Runtime& rt, UnitSlot& slot, Integer number, const Unit& fresh) {
    if (slot.connected) release_unit(rt, number);
    slot.number = static_cast<std::int16_t>(number);
    std::construct_at(slot.unit, fresh);
    slot.connected = true;
}

// Lends the run's read-ahead to a unit just connected to a regular file by name, when it is
// on and no other unit has it.
void lend_read_ahead(Runtime& rt, Unit& unit) {
    ReadAhead& ahead = rt.units.read_ahead;
    if (ahead.block_size == 0 || ahead.stream.attached()) return;
    const std::size_t size = std::min(ahead.block_size, READ_AHEAD_BLOCK);
    ahead.stream.attach(unit.connection.opened, std::span(rt.units.read_ahead_block).first(size));
    unit.connection.read_ahead = &ahead.stream;
}

}  // namespace

void connect_console(Runtime& rt) {
    const bool input_is_terminal = rt.streams.input->is_terminal();
    const bool output_is_terminal = rt.streams.output->is_terminal();
    rt.units.shared_console = input_is_terminal && output_is_terminal;
    make_console_unit(rt.units.console_input, rt.streams.input, input_is_terminal);
    make_console_unit(rt.units.console_output, rt.streams.output, false);
}

std::string_view trim_name(std::string_view name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

IoFailure connect_unit(Runtime& rt, Integer number, std::string_view name) {
    UnitSlot* slot = nullptr;
    LINEFIT_FORWARD_FAILURE(slot_for(rt, number, slot));

    // The new Unit is made aside, so that a failed open leaves the table as it was.
    Unit fresh;
    if (same_letters(name, "USER")) name = CONSOLE_NAME;
    const platform::DeviceOnSystem* const device = device_of(name);
    if (device != nullptr) {
        name = name.substr(0, std::min(name.size(), name.rfind('.')));
        fresh.connection.kind = UnitKind::device;
    } else {
        fresh.connection.kind = UnitKind::sequential_file;
    }
    set_name(fresh, name);

    bool regular = false;
    using platform::DeviceMeaning;
    switch (device != nullptr ? device->meaning : DeviceMeaning::system_path) {
        case DeviceMeaning::console:
            fresh.connection.stands_for_console = true;
            break;
        case DeviceMeaning::standard_output:
            fresh.connection.given = rt.streams.output;
            break;
        case DeviceMeaning::standard_error:
            fresh.connection.given = rt.streams.error;
            break;
        case DeviceMeaning::system_path:
        case DeviceMeaning::plain_name: {
            const std::string_view path = device != nullptr ? device->path : name;
            if (const platform::SystemError error = open_by_name(fresh, path, regular);
                error != platform::SystemError::none) {
                return raise_io_failure(failure_of_open(error));
            }
            break;
        }
    }

    install(rt, *slot, number, fresh);
    if (regular) lend_read_ahead(rt, *slot->unit);
    return IoFailure::none;
}

IoFailure connect_stream(Runtime& rt, Integer number, std::string_view name,
                         platform::ByteStream& stream) {
    UnitSlot* slot = nullptr;
    LINEFIT_FORWARD_FAILURE(slot_for(rt, number, slot));
    Unit fresh;
    set_name(fresh, name);
    fresh.connection.given = &stream;
    fresh.connection.kind = UnitKind::sequential_file;
    install(rt, *slot, number, fresh);
    return IoFailure::none;
}

void release_unit(Runtime& rt, Integer number) {
    UnitSlot* const slot = connected_slot(rt, number);
    if (slot == nullptr) return;
    Unit& unit = *find_unit(rt, unit_number(number), Direction::output);
    settle_owed_line(rt, unit);
    if (slot->unit->connection.read_ahead != nullptr) slot->unit->connection.read_ahead->detach();
    if (slot->unit->connection.owns_opened()) {
        platform::close_handle(slot->unit->connection.opened.handle());
    }
    slot->connected = false;  // its room is left as it is until the slot is taken again
}

IoFailure failure_of_open(platform::SystemError error) {
    switch (error) {
        case platform::SystemError::not_found:
            return IoFailure::file_not_found;
        case platform::SystemError::access_denied:
            return IoFailure::access_denied;
        case platform::SystemError::no_more_handles:
            return IoFailure::too_many_open_files;
        default:
            return IoFailure::invalid_open;
    }
}

}  // namespace linefit
