// Writing and reading the records of exact sums.
#include "batch/records/sums_records.h"

#include <nlohmann/json.hpp>

#include "batch/output/text_escapes.h"

namespace linefit::batch {

namespace {

using Json = nlohmann::json;

constexpr const char* KIND_KEY = "linefit_batch_sums";

// The finest scale a record may give. A number of at most MOST_SIGNIFICANT_DIGITS digits
// inside the range of doubles has at most about 1400 decimals, so the sums of such numbers
// never need more; a larger scale would only make the merge compute huge powers of ten.
constexpr std::int64_t FINEST_SCALE = 10000;

std::string integer_text(const BigInteger& value) {
    return "\"" + value.str() + "\"";
}

// A decimal integer: an optional minus and digits.
bool is_integer_text(const std::string& text) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > digits &&
           text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// No points have no sums; and every principal minor of the moment matrix [[n, x, y], [x, xx, xy],
// [y, xy, yy]] is at least zero, as it is for the sums of any points: then so is every figure's
// radicand, for these sums and for any merged with them.
bool could_be_points(const PointSums& s) {
    if (s.count == 0) return s.x == 0 && s.y == 0 && s.xx == 0 && s.xy == 0 && s.yy == 0;
    const BigInteger n(s.count);
    const BigInteger xx_yy = s.xx * s.yy - s.xy * s.xy;
    const BigInteger n_xx = n * s.xx - s.x * s.x;
    const BigInteger n_yy = n * s.yy - s.y * s.y;
    const BigInteger determinant =
        n * xx_yy - s.x * (s.x * s.yy - s.xy * s.y) + s.y * (s.x * s.xy - s.xx * s.y);
    return s.xx >= 0 && s.yy >= 0 && n_xx >= 0 && n_yy >= 0 && xx_yy >= 0 && determinant >= 0;
}

SumsRecord refused(std::string problem) {
    SumsRecord record;
    record.problem = std::move(problem);
    return record;
}

// A count or scale: a JSON integer from 0 to `most`.
bool read_natural(const Json& object, const char* key, std::uint64_t most, std::uint64_t& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned()) return false;
    value = found->get<std::uint64_t>();
    return value <= most;
}

bool read_sum(const Json& object, const char* key, BigInteger& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    const std::string& text = found->get_ref<const std::string&>();
    if (!is_integer_text(text)) return false;
    value = BigInteger(text);
    return true;
}

}  // namespace

// Written by hand, as the JSON Lines of the figures are (RecordWriter::write_json says why not
// with nlohmann-json): its counts and digit strings would come out the same, but not a name
// that holds a control character or bytes that are not UTF-8 (json_string's escapes).
std::string sums_record(const FitRecord& record) {
    const PointSums& sums = record.sums;
    std::string line = "{\"" + std::string(KIND_KEY) + "\":" + std::to_string(SUMS_RECORD_VERSION) +
                       ",\"file\":" + json_string(record.input);
    if (record.group) line += ",\"group\":" + json_string(*record.group);
    line += ",\"n\":" + std::to_string(sums.count) +
            ",\"skipped\":" + std::to_string(record.skipped) +
            ",\"scale_x\":" + std::to_string(sums.scale_x) +
            ",\"scale_y\":" + std::to_string(sums.scale_y) + ",\"x\":" + integer_text(sums.x) +
            ",\"y\":" + integer_text(sums.y) + ",\"xx\":" + integer_text(sums.xx) +
            ",\"xy\":" + integer_text(sums.xy) + ",\"yy\":" + integer_text(sums.yy) + "}\n";
    return line;
}

SumsRecord read_sums_record(std::string_view line) {
    // Step 1: a JSON object of our kind and version.
    const Json object = Json::parse(line.begin(), line.end(), nullptr, false);
    const bool ours_at_start = line.starts_with("{\"" + std::string(KIND_KEY) + "\"");
    if (object.is_discarded()) {
        return refused(ours_at_start ? "a sums record cut short"
                                     : "not a record of linefit-batch --sums");
    }
    if (!object.is_object() || !object.contains(KIND_KEY)) {
        return refused("not a record of linefit-batch --sums");
    }
    const Json& version = object[KIND_KEY];
    if (!version.is_number_integer() || version.get<std::int64_t>() != SUMS_RECORD_VERSION) {
        return refused("a sums record of version " + shown_text(version.dump(), 20) +
                       "; this linefit-batch reads version " + std::to_string(SUMS_RECORD_VERSION));
    }

    // Step 2: its fields.
    SumsRecord record;
    const auto file = object.find("file");
    if (file == object.end() || !file->is_string())
        return refused("a sums record without \"file\"");
    record.file = file->get<std::string>();
    if (const auto group = object.find("group"); group != object.end()) {
        if (!group->is_string()) return refused("a sums record whose \"group\" is not a string");
        record.group = group->get<std::string>();
    }
    std::uint64_t scale_x = 0;
    std::uint64_t scale_y = 0;
    PointSums& sums = record.sums;
    const std::pair<const char*, bool> fields[] = {
        {"n", read_natural(object, "n", UINT64_MAX, sums.count)},
        {"skipped", read_natural(object, "skipped", UINT64_MAX, record.skipped)},
        {"scale_x", read_natural(object, "scale_x", FINEST_SCALE, scale_x)},
        {"scale_y", read_natural(object, "scale_y", FINEST_SCALE, scale_y)},
        {"x", read_sum(object, "x", sums.x)},
        {"y", read_sum(object, "y", sums.y)},
        {"xx", read_sum(object, "xx", sums.xx)},
        {"xy", read_sum(object, "xy", sums.xy)},
        {"yy", read_sum(object, "yy", sums.yy)}};
    for (const auto& [key, good] : fields) {
        if (!good) return refused("a sums record without a valid \"" + std::string(key) + "\"");
    }
    sums.scale_x = static_cast<int>(scale_x);
    sums.scale_y = static_cast<int>(scale_y);

    // Step 3: sums that points can have.
    if (!could_be_points(sums)) return refused("a sums record that no points can have");
    return record;
}

}  // namespace linefit::batch
