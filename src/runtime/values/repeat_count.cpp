// The repeat count of a list-directed value.
#include "runtime/values/repeat_count.h"

namespace linefit {

namespace {

// The value of c as a digit of any base up to 36, or 36 when it is no digit at all.
constexpr unsigned digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
    return 36;
}

}  // namespace

IoFailure read_repeat_count(std::string_view text, std::uint16_t& count) {
    constexpr std::uint64_t DECIMAL_LIMIT = 2147483647;
    constexpr std::uint64_t BASED_LIMIT = 4294967295;
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    std::uint64_t value = 0;
    std::uint64_t limit = DECIMAL_LIMIT;
    unsigned base = 10;
    bool based = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') {
            if (based) return raise_io_failure(IoFailure::repeated_base_mark);
            // The digits so far were the base, written in decimal; none, or 0, means 16.
            if (value == 1 || value > 36) return raise_io_failure(IoFailure::invalid_base);
            base = value == 0 ? 16 : static_cast<unsigned>(value);
            based = true;
            value = 0;
            limit = BASED_LIMIT;
            continue;
        }
        const unsigned digit = digit_value(c);
        if (digit >= base) return raise_io_failure(IoFailure::invalid_integer);
        value = value * base + digit;
        if (value > limit) return raise_io_failure(IoFailure::integer_overflow);
    }
    // A count outside 1 to 65535 keeps its low 16 bits, the width of the count the scanner
    // holds: 65536 is 0 (and so fails as zero), and -1 is 65535. A file can rely on nothing
    // else, and a count that large repeats past any statement's items anyway.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - value : value);
    count = static_cast<std::uint16_t>(bits & 0xFFFFu);
    return IoFailure::none;
}

}  // namespace linefit
