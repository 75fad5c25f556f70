// The statement vocabulary shared by every layer of the runtime: how a statement names its
// unit, the items, formats and edit descriptors it carries, and the outcomes and flags of a
// read. The operations themselves are in runtime/statements/statement.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "numeric/real.h"

namespace linefit {

// A statement's unit: a unit number, or "*" for the console unit.
struct UnitId {
    bool is_star = true;
    Integer number = 0;
};
inline constexpr UnitId CONSOLE_UNIT{true, 0};
constexpr UnitId unit_number(Integer n) {
    return UnitId{false, n};
}

// One element of a write statement's item list.
struct IoItem {
    enum class Kind : std::uint8_t { text, integer, real };
    Kind kind = Kind::text;
    std::string_view text{};
    Integer integer = 0;
    Real real = 0.0f;

    static constexpr IoItem of_text(std::string_view t) { return {Kind::text, t, 0, 0.0f}; }
    static constexpr IoItem of_integer(Integer n) { return {Kind::integer, {}, n, 0.0f}; }
    static constexpr IoItem of_real(Real x) { return {Kind::real, {}, 0, x}; }
};

// A Text item of a read statement: L characters that receive the text.
struct TextRef {
    char* chars;
    int length;
};

struct EditDescriptor {
    enum class Kind : std::uint8_t { text_field, integer_field, no_end_of_record };
    Kind kind;
    int width = 0;  // 0: no width given (a text_field then takes its item's length)
};
using Format = std::span<const EditDescriptor>;

enum class ReadStatus : std::uint8_t { ok, end_of_file, error };

struct ReadFlags {
    bool handles_end = false;
    bool handles_error = false;
};

enum class StatementKind : std::uint8_t { none, read, write, open, close };

}  // namespace linefit
