// The OPEN and CLOSE statements. (Placeholder until unit connection is built.)
#include "fit/statement.h"
#include "runtime/runtime.h"

namespace linefit {

void open_unit(Runtime& rt, Integer unit, std::string_view file_name, std::string_view status) {
    (void)rt;
    (void)unit;
    (void)file_name;
    (void)status;
}

void close_unit(Runtime& rt, Integer unit) {
    for (UnitSlot& slot : rt.units.slots) {
        if (slot.connected && slot.number == unit) slot.connected = false;
    }
}

}  // namespace linefit
