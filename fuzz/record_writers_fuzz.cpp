// Fuzz target: the record writers, in every format, on records whose names, groups, errors and
// classic texts hold any bytes and whose figures are any doubles. Each format must keep one
// record a row and give the names back: JSON Lines parse (nlohmann-json) with the names as
// given where they are valid UTF-8; a CSV read back by RFC 4180 gives the same cells, byte
// for byte; a TSV row split at tabs and its \t, \n, \r and \\ undone gives them too; the text
// table holds no control character and no byte that is not UTF-8, one line a record.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/records/record_formats.h"
#include "fuzz_support.h"

namespace {

using namespace linefit;
using namespace linefit::batch;

using Rows = std::vector<std::vector<std::string>>;

// Whether text is valid UTF-8 (no surrogates, no overlong forms, nothing past U+10FFFF).
bool valid_utf8(std::string_view text) {
    // Takes one character per pass: the lead byte sets the length and the first bits of code, each
    // following byte adds six bits, and the finished code is checked against its range. The bytes
    // E2 82 AC give 0x2, then 0x82, then 0x20AC, which passes.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 1;
        std::uint32_t code = byte;
        if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4, code = byte & 0x07;
        } else if (byte >= 0xE0) {
            // Lead bytes from F5 up fall through to here, since the first test stops at F4; they
            // get length 0, which is refused below.
            length = byte <= 0xEF ? 3 : 0, code = byte & 0x0F;
        } else if (byte >= 0xC2) {
            // C0 and C1 could only start overlong two-byte forms. They fail this test and are
            // refused by the next, so the range check further down needs no case for length 2.
            length = 2, code = byte & 0x1F;
        } else if (byte >= 0x80) {
            return false;
        }
        // A character cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // ED A0 80 adds up to 0xD800, a surrogate, and E0 80 80 to 0, an overlong form; both have
        // sound following bytes, so only this check refuses them.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
}

// Draws 2 and 3 both take the default case, so about half the figures try a double. An infinity or
// a NaN becomes the default Figure, so a Figure in state value always holds a finite number.
Figure any_figure(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return {};
        case 1:
            return {FigureState::overflow, 0};
        default: {
            const double value = input.ConsumeFloatingPoint<double>();
            return std::isfinite(value) ? Figure{FigureState::value, value} : Figure{};
        }
    }
}

// The two flags must be the same for all records of a run: the writer is told of them once for the
// whole output, and check_rows reads the group of every record when with_group is set.
FitRecord any_record(FuzzedDataProvider& input, bool with_group, bool with_classic) {
    FitRecord record;
    record.input = input.ConsumeRandomLengthString(64);
    if (with_group) record.group = input.ConsumeRandomLengthString(64);
    record.n = input.ConsumeIntegral<std::uint64_t>();
    record.skipped = input.ConsumeIntegral<std::uint64_t>();
    // A record has either an error or a fit with figures. The fitted branch leaves the error
    // empty, and check_rows then expects an empty last cell.
    if (input.ConsumeBool()) {
        record.error = input.ConsumeRandomLengthString(64);
        // Keeps the error branch from giving a record with no error text when the drawn string is
        // empty.
        if (record.error.empty()) record.error = "no fit";
    } else {
        FitFigures& f = record.figures;
        f.outcome = FitOutcome::fitted;
        for (Figure* figure : {&f.mean_x, &f.mean_y, &f.intercept, &f.slope, &f.se_intercept,
                               &f.se_slope, &f.resid_sd, &f.r, &f.r2}) {
            *figure = any_figure(input);
        }
    }
    if (with_classic) {
        // The dialogue's count is its points as digits, or nothing after a report; its
        // texts may be anything.
        std::string count;
        if (input.ConsumeBool()) count = std::to_string(input.ConsumeIntegral<std::uint16_t>());
        std::string intercept = input.ConsumeRandomLengthString(16);
        std::string slope = input.ConsumeRandomLengthString(16);
        std::string error = input.ConsumeRandomLengthString(16);
        record.classic = ClassicFields{count, intercept, slope, error};
    }
    return record;
}

// Writes the records through a real file handle and returns the file's bytes. Each call uses the
// same scratch file again, so the text is read back into a string of its own before the next
// format overwrites it.
std::string written(OutputFormat format, const std::vector<FitRecord>& records, bool with_group,
                    bool with_classic) {
    // Creates the file empty first, because the open below does not ask for it to be created.
    const std::string path = fuzz::write_scratch("data.dat", nullptr, 0);
    const int fd = fuzz::open_or_abort(path, O_WRONLY | O_TRUNC);
    RecordStream out(fd);
    RecordWriter writer(format, with_group, with_classic, out);
    writer.begin();
    for (const FitRecord& record : records)
        writer.write(record);
    writer.finish();
    // The flush must come before the close, while the handle can still take what the stream holds.
    if (!out.flush()) std::abort();
    ::close(fd);
    std::string text;
    const int in = fuzz::open_or_abort(path, O_RDONLY);
    char buffer[65536];
    for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(in);
    return text;
}

// RFC 4180: a quoted cell runs to its closing quote, "" inside it standing for one quote.
Rows read_csv(std::string_view text) {
    // Starts with one row of one empty cell, so there is always a current cell to add to. Each
    // newline opens another such row, which leaves a blank one over at the end.
    Rows rows(1, std::vector<std::string>(1));
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string& cell = rows.back().back();
        const char c = text[i];
        // A quote opens a quoted cell only as its first character. For "a""b" the doubled quote
        // adds one and the second is skipped, so the cell is a"b, and i stops on the closing
        // quote.
        if (c == '"' && cell.empty()) {
            for (++i;; ++i) {
                if (i >= text.size()) std::abort();  // a quote never closed
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    cell += text[i];
                }
            }
            // After the closing quote only a comma, a newline or the end of the text may follow.
            if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\n') std::abort();
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\n') {
            rows.emplace_back(1);
        } else {
            if (c == '"' || c == '\r') std::abort();  // unquoted, these would break the cell
            cell += c;
        }
    }
    // The blank row left over proves that the text ended in a newline; without one, the last row
    // would hold data here.
    if (rows.back() != std::vector<std::string>(1)) std::abort();  // the last row ends
    rows.pop_back();
    return rows;
}

// Undoes the escapes in a single pass from left to right, so an escaped backslash followed by the
// letter t gives a backslash and a t, not a tab. A lone backslash at the end or an unknown escape
// aborts.
std::string tsv_unescaped(std::string_view cell) {
    std::string text;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            text += cell[i];
            continue;
        }
        if (++i >= cell.size()) std::abort();
        switch (cell[i]) {
            case 't':
                text += '\t';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            default:
                std::abort();
        }
    }
    return text;
}

Rows read_tsv(std::string_view text) {
    Rows rows;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) std::abort();
        std::vector<std::string> row;
        for (std::size_t cell = at;;) {
            // Where no tab is left before the newline, the cell ends at the newline. Splitting
            // comes before unescaping, so a tab that belongs to a name is still two characters
            // here and cannot split its cell.
            const std::size_t tab = std::min(text.find('\t', cell), end);
            row.push_back(tsv_unescaped(text.substr(cell, tab - cell)));
            if (tab == end) break;
            cell = tab + 1;
        }
        rows.push_back(std::move(row));
        at = end + 1;
    }
    return rows;
}

// The cells a row must give back: the name, the group, and the error last.
void check_rows(const Rows& rows, const std::vector<FitRecord>& records, bool with_group) {
    // One row more than the records, for the heading. There is at least one record, so rows[0]
    // exists once this has passed.
    if (rows.size() != records.size() + 1) std::abort();
    const std::size_t width = rows[0].size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::vector<std::string>& row = rows[i + 1];
        // Every row must be as wide as the heading, so a separator that leaked out of a name shows
        // up even where the compared cells happen to match. Names are compared byte for byte,
        // valid UTF-8 or not.
        if (row.size() != width || row[0] != records[i].input) std::abort();
        if (with_group && row[1] != *records[i].group) std::abort();
        if (row.back() != records[i].error) std::abort();
    }
}

// There is no heading line here: one object a line, and nothing after the last. A line that does
// not parse, or lacks a key, makes the library throw, and the uncaught exception ends the run as a
// failure.
void check_json(std::string_view text, const std::vector<FitRecord>& records) {
    std::size_t at = 0;
    for (const FitRecord& record : records) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) std::abort();
        const nlohmann::json object = nlohmann::json::parse(text.substr(at, end - at));
        const std::string file = object.at("file").get<std::string>();
        if (!valid_utf8(file)) std::abort();
        // A name that is not valid UTF-8 cannot stand in JSON as it is, so for such a name only
        // the validity of what was written is checked.
        if (valid_utf8(record.input) && file != record.input) std::abort();
        if (record.group) {
            const std::string group = object.at("group").get<std::string>();
            if (valid_utf8(*record.group) && group != *record.group) std::abort();
        }
        // Read as a 64-bit integer, so a count past 2^53, which a double could round, must come
        // back exactly.
        if (object.at("n").get<std::uint64_t>() != record.n) std::abort();
        at = end + 1;
    }
    if (at != text.size()) std::abort();
}

void check_table(std::string_view text, const std::vector<FitRecord>& records) {
    if (!valid_utf8(text)) std::abort();
    std::size_t lines = 0;
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of a character beyond ASCII would be
        // negative and count as below 0x20. Tabs and carriage returns are refused too; only the
        // newline is let through.
        if (c == '\n')
            ++lines;
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            std::abort();
    }
    if (lines != records.size() + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool with_group = input.ConsumeBool();
    const bool with_classic = input.ConsumeBool();
    std::vector<FitRecord> records;
    // At least one record is made even from an empty input, since the provider gives the lowest
    // value of the range once its data runs out.
    const int count = input.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < count; ++i)
        records.push_back(any_record(input, with_group, with_classic));

    // The same records go through all four formats. The text that written returns lives to the end
    // of each full statement, so the views the checks take of it stay valid.
    check_json(written(OutputFormat::json, records, with_group, with_classic), records);
    check_rows(read_csv(written(OutputFormat::csv, records, with_group, with_classic)), records,
               with_group);
    check_rows(read_tsv(written(OutputFormat::tsv, records, with_group, with_classic)), records,
               with_group);
    check_table(written(OutputFormat::text, records, with_group, with_classic), records);
    return 0;
}
