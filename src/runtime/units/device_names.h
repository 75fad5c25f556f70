// Device names: the names a data file name may carry that denote a device instead of a file,
// and where each leads on this system. A name whose part before its last "." is a device
// name (in any case) is that device, its extension dropped.
//
// What each name means (the console, a standard stream, a device the system opens by a name
// of its own, or on some systems no device at all) is the system's to say: the platform layer
// gives it.
#pragma once

#include <string_view>

#include "platform/system.h"

namespace linefit {

// The name the console unit is connected under, and the one USER stands for.
inline constexpr std::string_view CONSOLE_NAME = "CON";

// Where a device name leads on this system.
using DeviceTarget = platform::DeviceMeaning;

struct DeviceName {
    std::string_view name;
    DeviceTarget target;
    std::string_view path;  // for system_path: the name the system opens
};

// Whether a and b are the same letters, without regard to case.
bool same_letters(std::string_view a, std::string_view b);

// The device a name denotes, or nullptr: its part before the last "." must be 3 or 4
// characters long and one of the device names, and that name a device on this system.
const DeviceName* device_of(std::string_view name);

}  // namespace linefit
