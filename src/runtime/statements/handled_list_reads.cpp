// The loading loop's reads: the statements' frame, set up once.
#include "runtime/statements/handled_list_reads.h"

#include "runtime/units/unit_table.h"

namespace linefit {

HandledListReads::HandledListReads(Runtime& rt, UnitId unit)
    : rt_(rt), unit_(find_unit(rt, unit, Direction::input)) {
    begin_statement(rt, StatementKind::read, ReadFlags{true, true});
    set_statement_unit(rt, unit_);
}

}  // namespace linefit
