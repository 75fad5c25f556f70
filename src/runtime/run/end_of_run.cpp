// The exit steps of every run.
#include "runtime/run/end_of_run.h"

#include "runtime/records/output_records.h"
#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit {

void close_all_units(Runtime& rt) {
    for (const UnitSlot& slot : rt.units.slots) {
        if (slot.connected) release_unit(rt, slot.number);
    }
    // This comes after the releases, so the console's owed line end follows whatever releasing a
    // unit still has to deliver.
    settle_owed_line(rt, *find_unit(rt, CONSOLE_UNIT, Direction::output));
}

}  // namespace linefit
