// Device names.
#include "runtime/units/device_names.h"

#include <algorithm>

#include "platform/system.h"

namespace linefit {

// Decides for connect_unit whether a name is a device or a file to open, by comparing its part
// before the last dot with the platform's table, ASCII case ignored.
bool same_letters(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

const platform::DeviceOnSystem* device_of(std::string_view name) {
    // Only the last dot counts: "con.dat" gives "con", but "con.a.b" gives "con.a", which the
    // length test rejects.
    const auto dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    if (base.size() < 3 || base.size() > 4) return nullptr;
    for (const platform::DeviceName& device : platform::DEVICE_NAMES) {
        if (same_letters(base, device.name)) {
            const platform::DeviceOnSystem& here = platform::device_here(device);
            // With nullptr here, connect_unit opens the name as a file, its extension kept.
            return here.meaning == platform::DeviceMeaning::plain_name ? nullptr : &here;
        }
    }
    return nullptr;
}

}  // namespace linefit
