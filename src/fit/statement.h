// The statement interface: the six operations through which the program's own logic reaches
// input and output, and the item, format and outcome types they carry. Each call is one
// complete statement: it completes, returns an outcome the statement asked to handle, or
// never returns because the run has ended with a report.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fit/io_failure.h"
#include "numeric/real.h"

namespace linefit {

struct Runtime;

// A statement's unit: a unit number, or "*" for the console unit.
struct UnitId {
    bool is_star = true;
    Integer number = 0;
};
inline constexpr UnitId CONSOLE_UNIT{true, 0};
constexpr UnitId unit_number(Integer n) { return UnitId{false, n}; }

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

void write_list(Runtime& rt, UnitId unit, std::span<const IoItem> items);
void write_formatted(Runtime& rt, UnitId unit, Format format, std::span<const IoItem> items);
ReadStatus read_list(Runtime& rt, UnitId unit, std::span<Real* const> items, ReadFlags flags = {});
ReadStatus read_formatted(Runtime& rt, UnitId unit, Format format, std::span<const TextRef> items,
                          ReadFlags flags = {});
void open_unit(Runtime& rt, Integer unit, std::string_view file_name, std::string_view status);
void close_unit(Runtime& rt, Integer unit);

}  // namespace linefit
