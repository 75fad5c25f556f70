// The device names: the names a data file name may carry that denote a device instead of a
// file, and what each means on each system the program is built for. The one table of them;
// the runtime decides which names it looks up (runtime/units/device_names.h), the system's
// implementation file which column is its own (device_here in system.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace linefit::platform {

// What a device name means on one system.
enum class DeviceMeaning : std::uint8_t {
    console,          // the console: standard input and standard output
    standard_output,  // standard output, nothing opened
    standard_error,   // standard error, nothing opened
    system_path,      // a device that open_existing opens by the name in path
    plain_name,       // no device there: the name is an ordinary file name
};

struct DeviceOnSystem {
    DeviceMeaning meaning = DeviceMeaning::plain_name;
    std::string_view path;  // for system_path: the name the system opens
};

struct DeviceName {
    std::string_view name;  // in capitals
    DeviceOnSystem posix;
    DeviceOnSystem windows;
};

// The console and standard error are the standard streams everywhere, and the printer names
// go to standard output, which is where a printer stream goes when there is none.
//
// POSIX: the null device by its path. The serial line and the further printer ports (COM1,
// AUX, LINE, LPT2 to LPT4) are plain file names: they would open a serial line or a printer
// port by a short name a user may well give a data file (line.dat, aux.csv), and such an open
// waits for ever or fails; a name never reaches a serial line or a printer port.
//
// Windows: the system's own devices of those names; AUX and LINE are the first serial line.
inline constexpr DeviceOnSystem CONSOLE{DeviceMeaning::console, {}};
inline constexpr DeviceOnSystem OUTPUT{DeviceMeaning::standard_output, {}};
inline constexpr DeviceOnSystem ERROR_STREAM{DeviceMeaning::standard_error, {}};
inline constexpr DeviceOnSystem PLAIN{DeviceMeaning::plain_name, {}};
constexpr DeviceOnSystem system_device(std::string_view path) {
    return {DeviceMeaning::system_path, path};
}

inline constexpr std::array<DeviceName, 12> DEVICE_NAMES{{
    {"CON", CONSOLE, CONSOLE},
    {"USER", CONSOLE, CONSOLE},
    {"PRN", OUTPUT, OUTPUT},
    {"LPT1", OUTPUT, OUTPUT},
    {"ERR", ERROR_STREAM, ERROR_STREAM},
    {"LPT2", PLAIN, system_device("LPT2")},
    {"LPT3", PLAIN, system_device("LPT3")},
    {"LPT4", PLAIN, system_device("LPT4")},
    {"NUL", system_device("/dev/null"), system_device("NUL")},
    {"COM1", PLAIN, system_device("COM1")},
    {"AUX", PLAIN, system_device("COM1")},
    {"LINE", PLAIN, system_device("COM1")},
}};

}  // namespace linefit::platform
