// The loading of a data file.
#include "runtime/loading/point_loading.h"

#include "runtime/statements/handled_list_reads.h"
#include "runtime/statements/statement.h"

namespace linefit {

Integer load_points(Runtime& rt, PointColumn& point_x, PointColumn& point_y) {
    Integer index = 1;
    HandledListReads reads(rt, unit_number(DATA_UNIT));
    while (index <= MAX_POINTS) {
        const auto slot = static_cast<std::size_t>(index - 1);
        const std::array<Real*, 2> items{&point_x[slot], &point_y[slot]};
        const ReadStatus status = reads.read(items);
        if (status == ReadStatus::end_of_file) break;
        // After a bad value the same place is read again, from just after that value.
        if (status == ReadStatus::ok) ++index;
    }
    close_unit(rt, DATA_UNIT);
    return index - 1;
}

}  // namespace linefit
