// Device names: which names a data file name may carry that denote a device instead of a
// file. A name whose part before its last "." is a device name (in any case) is that device,
// its extension dropped. What each name means on this system (the console, a standard stream,
// a device the system opens by a name of its own, or no device at all) is the platform's
// device table's to say (platform/device_table.h).
#pragma once

#include <string_view>

#include "platform/device_table.h"

namespace linefit {

// The name the console unit is connected under, the one USER stands for, and the unit name
// of a report on a statement that has no unit of its own.
inline constexpr std::string_view CONSOLE_NAME = "CON";

// Whether a and b are the same letters, without regard to case.
bool same_letters(std::string_view a, std::string_view b);

// The device a name denotes on this system, or nullptr: its part before the last "." must be
// 3 or 4 characters long and one of the device names, and that name a device here.
const platform::DeviceOnSystem* device_of(std::string_view name);

}  // namespace linefit
