// The OPEN and CLOSE statements: the statement frame around the unit table's connect and
// release. A failed OPEN is reported with the trimmed name it was opening (or the name given
// to a stream its caller opened).
#include <algorithm>
#include <array>

#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "runtime/units/device_names.h"
#include "runtime/units/file_name_request.h"
#include "runtime/units/unit_table.h"

namespace linefit {

namespace {

bool is_status_old(std::string_view status) {
    return same_letters(status, "OLD");
}

// The work of the OPEN statement: the name, trimmed (or asked for when blank), connected.
IoFailure open_named_unit(Runtime& rt, Integer unit, std::string_view file_name,
                          std::string_view status) {
    StatementState& s = rt.statement;
    const std::string_view trimmed =
        trim_name(file_name.substr(0, std::min<std::size_t>(file_name.size(), UNIT_NAME_CAPACITY)));
    std::copy(trimmed.begin(), trimmed.end(), s.open_name.begin());
    s.open_name_length = static_cast<int>(trimmed.size());

    // Only existing files are connected: the one status offered is OLD.
    if (!is_status_old(trim_name(status))) return raise_io_failure(IoFailure::invalid_open);

    if (s.open_name_length == 0) {
        std::array<char, UNIT_NAME_CAPACITY> asked{};
        int asked_length = 0;
        LINEFIT_FORWARD_FAILURE(ask_file_name(rt, unit, asked, asked_length));
        s.open_name_length = std::clamp(asked_length, 0, UNIT_NAME_CAPACITY);
        std::copy_n(asked.begin(), s.open_name_length, s.open_name.begin());
    }

    const std::string_view name(s.open_name.data(), static_cast<std::size_t>(s.open_name_length));
    return connect_unit(rt, unit, name);
}

}  // namespace

void open_unit(Runtime& rt, Integer unit, std::string_view file_name, std::string_view status) {
    begin_statement(rt, StatementKind::open);
    if (const IoFailure failure = open_named_unit(rt, unit, file_name, status);
        failure != IoFailure::none) {
        (void)settle_io_failure(rt, failure);
    }
}

void open_unit_on(Runtime& rt, Integer unit, std::string_view name, platform::ByteStream& stream) {
    begin_statement(rt, StatementKind::open);
    StatementState& s = rt.statement;
    s.open_name_length = static_cast<int>(std::min<std::size_t>(name.size(), UNIT_NAME_CAPACITY));
    std::copy_n(name.begin(), s.open_name_length, s.open_name.begin());
    if (const IoFailure failure = connect_stream(rt, unit, name, stream);
        failure != IoFailure::none) {
        (void)settle_io_failure(rt, failure);
    }
}

void close_unit(Runtime& rt, Integer unit) {
    begin_statement(rt, StatementKind::close);
    Unit* const found = find_unit(rt, unit_number(unit), Direction::output);
    if (found == nullptr) return;
    set_statement_unit(rt, found);
    release_unit(rt, unit);
}

}  // namespace linefit
