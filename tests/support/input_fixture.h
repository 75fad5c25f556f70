// Reading tests' fixture: a data stream connected on a unit number the way an OPEN leaves a
// data file (a sequential file read in 1024-byte blocks).
#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/byte_stream.h"
#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"
#include "support/memory_streams.h"

namespace linefit::test {

inline Unit& connect_sequential(Runtime& rt, platform::ByteStream& data, Integer number = 1) {
    if (connect_stream(rt, number, "data.txt", data) != IoFailure::none) {
        throw std::logic_error("connect_sequential: the unit table is full");
    }
    return *find_unit(rt, unit_number(number), Direction::input);
}

}  // namespace linefit::test
