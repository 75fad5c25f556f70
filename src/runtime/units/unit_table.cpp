// The unit table.
#include "runtime/units/unit_table.h"

#include <algorithm>
#include <array>
#include <limits>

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

void make_console_unit(Unit& unit, platform::Handle handle, bool terminal_input) {
    unit = Unit{};
    set_name(unit, CONSOLE_NAME);
    unit.connection.handle = handle;
    unit.connection.kind = UnitKind::device;
    unit.connection.mode = AccessMode::read_write;
    unit.connection.terminal_input = terminal_input;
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

AccessMode access_of(platform::OpenMode mode) {
    switch (mode) {
        case platform::OpenMode::read_write:
            return AccessMode::read_write;
        case platform::OpenMode::read:
            return AccessMode::read;
        case platform::OpenMode::write:
            return AccessMode::write;
    }
    return AccessMode::read;
}

// Opens an existing file by name: read-write, else read-only, else write-only; the last
// attempt's refusal decides the failure. A named pipe is taken read-only, so that it shows
// its end of input once its writers are gone (read-write it would be a writer of its own).
platform::SystemError open_by_name(Unit& unit, std::string_view path) {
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
        unit.connection.handle = opened.handle;
        unit.connection.owns_handle = true;
        unit.connection.mode = access_of(mode);
        unit.connection.terminal_input = platform::is_terminal(opened.handle);
        return platform::SystemError::none;
    }
    return error;
}

UnitSlot* slot_of(Runtime& rt, Integer number) {
    for (UnitSlot& slot : rt.units.slots) {
        if (slot.connected && slot.number == number) return &slot;
    }
    return nullptr;
}

UnitSlot* free_slot(Runtime& rt) {
    for (UnitSlot& slot : rt.units.slots) {
        if (!slot.connected) return &slot;
    }
    return nullptr;
}

}  // namespace

void connect_console(Runtime& rt) {
    const bool input_is_terminal = platform::is_terminal(rt.streams.input);
    const bool output_is_terminal = platform::is_terminal(rt.streams.output);
    rt.units.shared_console = input_is_terminal && output_is_terminal;
    make_console_unit(rt.units.console_input, rt.streams.input, input_is_terminal);
    make_console_unit(rt.units.console_output, rt.streams.output, false);
}

Unit* find_unit(Runtime& rt, UnitId unit, Direction direction) {
    auto console = [&]() -> Unit* {
        return direction == Direction::input ? &rt.units.console_for_input()
                                             : &rt.units.console_for_output();
    };
    if (unit.is_star) return console();
    UnitSlot* slot = slot_of(rt, unit.number);
    if (slot == nullptr) return nullptr;
    return slot->unit.connection.stands_for_console ? console() : &slot->unit;
}

std::string_view trim_name(std::string_view name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

IoFailure connect_unit(Runtime& rt, Integer number, std::string_view name) {
    // A slot keeps a 16-bit unit number; a wider one would alias another unit.
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max()) {
        return raise_io_failure(IoFailure::invalid_open);
    }
    UnitSlot* const connected = slot_of(rt, number);
    UnitSlot* const slot = connected != nullptr ? connected : free_slot(rt);
    if (slot == nullptr) return raise_io_failure(IoFailure::too_many_units);

    // The new Unit is made aside, so that a failed open leaves the table as it was.
    Unit fresh;
    if (same_letters(name, "USER")) name = CONSOLE_NAME;
    const DeviceName* const device = device_of(name);
    if (device != nullptr) {
        name = name.substr(0, std::min(name.size(), name.rfind('.')));
        fresh.connection.kind = UnitKind::device;
    } else {
        fresh.connection.kind = UnitKind::sequential_file;
    }
    set_name(fresh, name);

    switch (device != nullptr ? device->target : DeviceTarget::system_path) {
        case DeviceTarget::console:
            fresh.connection.stands_for_console = true;
            fresh.connection.handle = rt.streams.output;
            break;
        case DeviceTarget::standard_output:
            fresh.connection.handle = rt.streams.output;
            fresh.connection.mode = AccessMode::write;
            break;
        case DeviceTarget::standard_error:
            fresh.connection.handle = rt.streams.error;
            fresh.connection.mode = AccessMode::write;
            break;
        case DeviceTarget::system_path:
        case DeviceTarget::plain_name: {
            const std::string_view path = device != nullptr ? device->path : name;
            if (const platform::SystemError error = open_by_name(fresh, path);
                error != platform::SystemError::none) {
                return raise_io_failure(failure_of_open(error));
            }
            break;
        }
    }

    if (connected != nullptr) release_unit(rt, number);
    slot->number = static_cast<std::int16_t>(number);
    slot->unit = fresh;
    slot->connected = true;
    return IoFailure::none;
}

void release_unit(Runtime& rt, Integer number) {
    UnitSlot* const slot = slot_of(rt, number);
    if (slot == nullptr) return;
    Unit& unit = *find_unit(rt, unit_number(number), Direction::output);
    settle_owed_line(rt, unit);
    if (slot->unit.connection.owns_handle) platform::close_handle(slot->unit.connection.handle);
    slot->unit = Unit{};
    slot->connected = false;
}

}  // namespace linefit
