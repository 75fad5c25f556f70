// Device names.
#include "runtime/units/device_names.h"

#include <algorithm>
#include <array>

namespace linefit {

namespace {

constexpr std::array<std::string_view, 12> DEVICE_NAMES{
    "CON", "USER", "PRN", "LPT1", "ERR", "LPT2", "LPT3", "LPT4", "NUL", "COM1", "AUX", "LINE",
};

// The names with what each means on this system, asked once.
const std::array<DeviceName, DEVICE_NAMES.size()>& devices_here() {
    static const auto table = [] {
        std::array<DeviceName, DEVICE_NAMES.size()> devices{};
        for (std::size_t i = 0; i < DEVICE_NAMES.size(); ++i) {
            const platform::DeviceOnSystem here = platform::device_on_this_system(DEVICE_NAMES[i]);
            devices[i] = {DEVICE_NAMES[i], here.meaning, here.path};
        }
        return devices;
    }();
    return table;
}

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
    for (const DeviceName& device : devices_here()) {
        if (same_letters(base, device.name)) {
            return device.target == DeviceTarget::plain_name ? nullptr : &device;
        }
    }
    return nullptr;
}

}  // namespace linefit
