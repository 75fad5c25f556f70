// Device names.
#include "runtime/units/device_names.h"

#include <algorithm>
#include <array>

namespace linefit {

namespace {

constexpr std::array<DeviceName, 12> DEVICE_NAMES{{
    {"CON", DeviceTarget::console, {}},
    {"USER", DeviceTarget::console, {}},
    {"PRN", DeviceTarget::standard_output, {}},
    {"LPT1", DeviceTarget::standard_output, {}},
    {"ERR", DeviceTarget::standard_error, {}},
    {"LPT2", DeviceTarget::system_path, "/dev/lp1"},
    {"LPT3", DeviceTarget::system_path, "/dev/lp2"},
    {"LPT4", DeviceTarget::system_path, "/dev/lp3"},
    {"NUL", DeviceTarget::system_path, "/dev/null"},
    {"COM1", DeviceTarget::system_path, "/dev/ttyS0"},
    {"AUX", DeviceTarget::system_path, "/dev/ttyS0"},
    {"LINE", DeviceTarget::system_path, "/dev/ttyS0"},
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
