// Device names.
#include "runtime/units/device_names.h"

#include <algorithm>
#include <array>

namespace linefit {

namespace {

// Only the names that lead to a stream the program already has, or to the null device. The
// serial line and the further printer ports (COM1, AUX, LINE, LPT2-LPT4) are ordinary file
// names here: on this system they would open a serial line or a printer port by a short name
// a user may well give a data file (line.dat, aux.csv), and such an open waits for ever or
// fails; a name never reaches a serial line or a printer port.
constexpr std::array<DeviceName, 6> DEVICE_NAMES{{
    {"CON", DeviceTarget::console, {}},
    {"USER", DeviceTarget::console, {}},
    {"PRN", DeviceTarget::standard_output, {}},
    {"LPT1", DeviceTarget::standard_output, {}},
    {"ERR", DeviceTarget::standard_error, {}},
    {"NUL", DeviceTarget::system_path, "/dev/null"},
}};

}  // namespace

bool same_letters(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

const DeviceName* device_of(std::string_view name) {
    const auto dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    if (base.size() < 3 || base.size() > 4) return nullptr;
    for (const DeviceName& device : DEVICE_NAMES) {
        if (same_letters(base, device.name)) return &device;
    }
    return nullptr;
}

}  // namespace linefit
