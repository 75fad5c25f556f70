// The end of every run.
//
// There is no start-up check for floating-point support on this system: Extended is our own
// arithmetic, so there is always floating point, no processor state to set at the start and
// none to give back at the end, and the start-up failure report is never written.
#include "runtime/run/end_of_run.h"

#include "platform/system.h"
#include "runtime/records/output_records.h"
#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit {

void close_all_units(Runtime& rt) {
    for (const UnitSlot& slot : rt.units.slots) {
        if (slot.connected) release_unit(rt, slot.number);
    }
    settle_owed_line(rt, *find_unit(rt, CONSOLE_UNIT, Direction::output));
}

void end_run(Runtime& rt, int status) {
    close_all_units(rt);
    platform::exit_process(status);
}

}  // namespace linefit
