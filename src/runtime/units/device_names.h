// Device names: the names a data file name may carry that denote a device instead of a file,
// and where each leads on this system. A name whose part before its last "." is a device
// name (in any case) is that device, its extension dropped.
//
// On this system CON and USER are the console, PRN and LPT1 standard output, ERR standard
// error and NUL /dev/null. Every other name, COM1, AUX, LINE and LPT2-LPT4 among them, is a
// file name.
#pragma once

#include <cstdint>
#include <string_view>

namespace linefit {

// The name the console unit is connected under, and the one USER stands for.
inline constexpr std::string_view CONSOLE_NAME = "CON";

// Where a device name leads on this system.
enum class DeviceTarget : std::uint8_t { console, standard_output, standard_error, system_path };

struct DeviceName {
    std::string_view name;
    DeviceTarget target;
    std::string_view path;  // for system_path: the name the system opens
};

// Whether a and b are the same letters, without regard to case.
bool same_letters(std::string_view a, std::string_view b);

// The device a name denotes, or nullptr: its part before the last "." must be 3 or 4
// characters long and one of the device names.
const DeviceName* device_of(std::string_view name);

}  // namespace linefit
