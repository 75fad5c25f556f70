// Writing and reading the records of exact sums.
#include "batch/records/sums_records.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>
#include <vector>

#include "batch/output/text_escapes.h"

namespace linefit::batch {

namespace {

using Json = nlohmann::json;

constexpr const char* KIND_KEY = "linefit_batch_sums";

// The finest scale a record may give. A number of at most MOST_SIGNIFICANT_DIGITS digits
// inside the range of doubles has at most about 1400 decimals, so the sums of such numbers
// never need more; a larger scale would only make the merge compute huge powers of ten.
constexpr std::uint64_t FINEST_SCALE = 10000;

// How many digits a sum of honest points can have. Every value the reader takes is less than
// 10^309 in magnitude (a larger one is past the largest double, about 1.8e308, and skipped),
// so at scale s its units are less than 10^(309 + s), and a square or a product of two less
// than 10^(618 + s + t); a sum of n of them is less than n times that, which has at most
// digits(n) more digits. So x has at most 309 + scale_x + digits(n) digits, xx at most
// 618 + 2 scale_x + digits(n), xy at most 618 + scale_x + scale_y + digits(n), after an
// optional minus. A longer text is refused by its length, before it is converted.
constexpr std::size_t VALUE_DIGITS = 309;
constexpr std::size_t COUNT_DIGITS = 20;  // of 2^64 - 1
// The longest a sum can be in any record (xx at the finest scale, with its sign): a longer
// text is refused while the record is read.
constexpr std::size_t LONGEST_SUM = 1 + 2 * (VALUE_DIGITS + FINEST_SCALE) + COUNT_DIGITS;

// A record is one flat object; fields that other tools add to it may hold values nested at
// most this deep. Deeper nesting is refused as it is read, so that a line of a million "["
// costs no more than its reading.
constexpr std::size_t DEEPEST = 64;

// How much of the text of a version we do not read is kept, to show its start.
constexpr std::size_t VERSION_TEXT = 256;

// The top-level fields a record is read from, in the order in which they are checked.
enum Field : std::size_t {
    kind,
    file,
    file_hex,
    group,
    group_hex,
    n,
    skipped,
    scale_x,
    scale_y,
    x,
    y,
    xx,
    xy,
    yy,
    FIELD_COUNT
};
constexpr std::array<const char*, FIELD_COUNT> FIELD_NAMES = {
    KIND_KEY,  "file",    "file_hex", "group", "group_hex", "n",  "skipped",
    "scale_x", "scale_y", "x",        "y",     "xx",        "xy", "yy"};

// What the record needs of a field's value.
struct FieldValue {
    enum class Kind { natural, negative, fraction, text, other } kind = Kind::other;
    std::uint64_t natural = 0;  // a JSON integer from 0 to 2^64 - 1
    std::string text;           // a string's value
};

// The JSON text of a value, written as nlohmann-json writes it, up to VERSION_TEXT bytes:
// enough to show the start of a version that is not ours.
class ValueText {
  public:
    void scalar(const Json& value) {
        separate();
        add(value.dump());
    }
    void open(char bracket) {
        separate();
        add(std::string(1, bracket));
        first_.push_back(true);
    }
    void close(char bracket) {
        first_.pop_back();
        add(std::string(1, bracket));
    }
    void key(const std::string& name) {
        separate();
        add(Json(name).dump() + ":");
        after_key_ = true;
    }
    const std::string& text() const { return text_; }

  private:
    void separate() {
        if (first_.empty()) return;
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (!first_.back()) add(",");
        first_.back() = false;
    }
    void add(const std::string& part) {
        if (text_.size() < VERSION_TEXT) text_ += part.substr(0, VERSION_TEXT - text_.size());
    }

    std::string text_;
    std::vector<bool> first_;  // for each open bracket: nothing is in it yet
    bool after_key_ = false;
};

// Reads a line as JSON, keeping the top-level fields of a record and nothing else, and
// refusing, as it reads, what no record holds: a top level that is not an object, nesting
// deeper than DEEPEST, a sum longer than LONGEST_SUM. Its memory is that of the fields kept.
class RecordFields final : public nlohmann::json_sax<Json> {
  public:
    std::array<std::optional<FieldValue>, FIELD_COUNT> fields;
    std::string refusal;  // why it stopped reading, when it refused
    ValueText version_text;

    bool null() override { return scalar(nullptr, {}); }
    bool boolean(bool value) override { return scalar(value, {}); }
    bool number_integer(number_integer_t value) override {
        return scalar(value, {FieldValue::Kind::negative, 0, {}});
    }
    bool number_unsigned(number_unsigned_t value) override {
        return scalar(value, {FieldValue::Kind::natural, value, {}});
    }
    bool number_float(number_float_t value, const string_t&) override {
        return scalar(value, {FieldValue::Kind::fraction, 0, {}});
    }
    bool string(string_t& value) override {
        if (depth_ == 0) return refuse("not a record of linefit-batch --sums");
        if (wants_text()) add_text(Json(value));
        if (depth_ == 1 && current_ < FIELD_COUNT) {
            if (current_ >= x && value.size() > LONGEST_SUM) return refuse(too_long(current_));
            fields[current_] = FieldValue{FieldValue::Kind::text, 0, std::move(value)};
        }
        return true;
    }
    bool binary(binary_t&) override { return scalar(nullptr, {}); }  // not in JSON text
    bool start_object(std::size_t) override { return open('{'); }
    bool key(string_t& name) override {
        if (depth_ == 1) {
            current_ = FIELD_COUNT;
            for (std::size_t field = 0; field < FIELD_COUNT; ++field) {
                if (name == FIELD_NAMES[field]) current_ = field;
            }
        } else if (in_kind_) {
            version_text.key(name);
        }
        return true;
    }
    bool end_object() override { return close('}'); }
    bool start_array(std::size_t) override { return open('['); }
    bool end_array() override { return close(']'); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    static std::string too_long(std::size_t field) {
        return "a sums record whose \"" + std::string(FIELD_NAMES[field]) +
               "\" has more digits than its n and scales allow";
    }

  private:
    bool refuse(std::string why) {
        refusal = std::move(why);
        return false;
    }

    // The text of the version is kept while its value is read.
    bool wants_text() const { return in_kind_ || (depth_ == 1 && current_ == kind); }
    void add_text(const Json& json) {
        if (!in_kind_) version_text = {};
        version_text.scalar(json);
    }

    // A number, true, false or null: a field's value, when it stands at the top.
    template <typename T>
    bool scalar(const T& json, FieldValue value) {
        if (depth_ == 0) return refuse("not a record of linefit-batch --sums");
        if (wants_text()) add_text(Json(json));
        if (depth_ == 1 && current_ < FIELD_COUNT) fields[current_] = std::move(value);
        return true;
    }

    bool open(char bracket) {
        if (depth_ == 0) {
            if (bracket != '{') return refuse("not a record of linefit-batch --sums");
            depth_ = 1;
            return true;
        }
        if (depth_ >= DEEPEST) return refuse("a sums record nested too deep");
        if (depth_ == 1 && current_ < FIELD_COUNT) {
            fields[current_] = FieldValue{};
            if (current_ == kind) {
                in_kind_ = true;
                version_text = {};
            }
        }
        if (in_kind_) version_text.open(bracket);
        ++depth_;
        return true;
    }

    bool close(char bracket) {
        --depth_;
        if (in_kind_) version_text.close(bracket);
        if (depth_ == 1) in_kind_ = false;
        return true;
    }

    std::size_t depth_ = 0;              // of the value being read; the record's fields are at 1
    std::size_t current_ = FIELD_COUNT;  // the field being read, when it is one kept
    bool in_kind_ = false;               // within the value of KIND_KEY
};

// A decimal integer: an optional minus and digits.
bool is_integer_text(const std::string& text) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > digits &&
           text.find_first_not_of("0123456789", digits) == std::string::npos;
}

std::size_t decimal_digits(std::uint64_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

bool is_square(const BigInteger& value, BigInteger& root) {
    if (value < 0) return false;
    root = boost::multiprecision::sqrt(value);
    return root * root == value;
}

// Whether points exist whose sums these are. With A = n xx - x^2, B = n xy - x y and
// C = n yy - y^2 (n^2 times the variances and the covariance of the points):
// - no points have no sums;
// - one point (x, y) has xx = x^2, xy = x y and yy = y^2;
// - two points have A = (x1 - x2)^2, B = (x1 - x2)(y1 - y2), C = (y1 - y2)^2: A and C are
//   squares whose roots have the parity of x and y (x1 = (x + sqrt(A)) / 2 is an integer
//   number of units), and B^2 = AC;
// - any points have A >= 0, C >= 0 and B^2 <= AC (Cauchy-Schwarz): the moment matrix
//   [[n, x, y], [x, xx, xy], [y, xy, yy]] is then positive semidefinite, as it is for the
//   sums of any points, and so is every figure's radicand, for these sums and for any
//   merged with them.
bool could_be_points(const PointSums& s) {
    if (s.count == 0) return s.x == 0 && s.y == 0 && s.xx == 0 && s.xy == 0 && s.yy == 0;
    if (s.count == 1) return s.xx == s.x * s.x && s.xy == s.x * s.y && s.yy == s.y * s.y;
    const BigInteger n(s.count);
    const BigInteger a = n * s.xx - s.x * s.x;
    const BigInteger b = n * s.xy - s.x * s.y;
    const BigInteger c = n * s.yy - s.y * s.y;
    if (a < 0 || c < 0 || b * b > a * c) return false;
    if (s.count > 2) return true;
    BigInteger dx;
    BigInteger dy;
    return is_square(a, dx) && is_square(c, dy) && dx * dy == abs(b) && ((s.x + dx) & 1) == 0 &&
           ((s.y + dy) & 1) == 0;
}

SumsRecord refused(std::string problem) {
    SumsRecord record;
    record.problem = std::move(problem);
    return record;
}

std::string without_valid(std::size_t field) {
    return "a sums record without a valid \"" + std::string(FIELD_NAMES[field]) + "\"";
}

// A name's bytes from the hexadecimal of a "file_hex" or "group_hex" field.
std::optional<std::string> hex_bytes(const std::string& hex) {
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        const int high = nibble(hex[at]);
        const int low = nibble(hex[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string hex_text(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        hex += DIGITS[static_cast<unsigned char>(c) >> 4];
        hex += DIGITS[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// A name as a JSON string, and, when it is not UTF-8 (which the string cannot hold), its
// bytes in the field KEY_hex too.
std::string name_fields(const char* key, std::string_view name) {
    std::string fields = ",\"" + std::string(key) + "\":" + json_string(name);
    if (!is_utf8(name)) fields += ",\"" + std::string(key) + "_hex\":\"" + hex_text(name) + "\"";
    return fields;
}

std::string integer_text(const BigInteger& value) {
    return "\"" + value.str() + "\"";
}

// A name from its field, or from its _hex field when there is one.
bool read_name(const RecordFields& read, Field text_field, Field hex_field, std::string& name,
               std::string& problem) {
    const std::optional<FieldValue>& hex = read.fields[hex_field];
    if (hex) {
        std::optional<std::string> bytes;
        if (hex->kind == FieldValue::Kind::text) bytes = hex_bytes(hex->text);
        if (!bytes) {
            problem = without_valid(hex_field);
            return false;
        }
        name = std::move(*bytes);
        return true;
    }
    name = read.fields[text_field]->text;
    return true;
}

}  // namespace

// Written by hand, as the JSON Lines of the figures are (RecordWriter::write_json says why not
// with nlohmann-json): its counts and digit strings would come out the same, but not a name
// that holds a control character or bytes that are not UTF-8 (json_string's escapes).
std::string sums_record(const FitRecord& record) {
    const PointSums& sums = record.sums;
    std::string line = "{\"" + std::string(KIND_KEY) + "\":" + std::to_string(SUMS_RECORD_VERSION) +
                       name_fields("file", record.input);
    if (record.group) line += name_fields("group", *record.group);
    line += ",\"n\":" + std::to_string(sums.count) +
            ",\"skipped\":" + std::to_string(record.skipped) +
            ",\"scale_x\":" + std::to_string(sums.scale_x) +
            ",\"scale_y\":" + std::to_string(sums.scale_y) + ",\"x\":" + integer_text(sums.x) +
            ",\"y\":" + integer_text(sums.y) + ",\"xx\":" + integer_text(sums.xx) +
            ",\"xy\":" + integer_text(sums.xy) + ",\"yy\":" + integer_text(sums.yy) + "}\n";
    return line;
}

SumsRecord read_sums_record(std::string_view line) {
    // Step 1: a JSON object of our kind and version, read within the bounds of a record.
    RecordFields read;
    const bool parsed = Json::sax_parse(line.begin(), line.end(), &read);
    const bool ours_at_start = line.starts_with("{\"" + std::string(KIND_KEY) + "\"");
    // A refusal as it read is told as such in what starts as a record; another line, such as
    // an array, is not a record.
    if (!read.refusal.empty() && (ours_at_start || read.fields[kind])) return refused(read.refusal);
    if (!parsed) {
        return refused(ours_at_start ? "a sums record cut short"
                                     : "not a record of linefit-batch --sums");
    }
    const std::optional<FieldValue>& version = read.fields[kind];
    if (!version) return refused("not a record of linefit-batch --sums");
    if (version->kind != FieldValue::Kind::natural || version->natural != SUMS_RECORD_VERSION) {
        return refused("a sums record of version " + shown_text(read.version_text.text(), 20) +
                       "; this linefit-batch reads version " + std::to_string(SUMS_RECORD_VERSION));
    }

    // Step 2: its names.
    SumsRecord record;
    std::string problem;
    const auto is_text = [&](Field field) {
        return read.fields[field] && read.fields[field]->kind == FieldValue::Kind::text;
    };
    if (!is_text(file)) return refused("a sums record without \"file\"");
    if (!read_name(read, file, file_hex, record.file, problem)) return refused(problem);
    if (read.fields[group]) {
        if (!is_text(group)) return refused("a sums record whose \"group\" is not a string");
        record.group.emplace();
        if (!read_name(read, group, group_hex, *record.group, problem)) return refused(problem);
    }

    // Step 3: its counts, scales and the digits of its sums, each checked before any is
    // converted.
    const std::pair<Field, std::uint64_t> naturals[] = {
        {n, UINT64_MAX}, {skipped, UINT64_MAX}, {scale_x, FINEST_SCALE}, {scale_y, FINEST_SCALE}};
    for (const auto& [field, most] : naturals) {
        const std::optional<FieldValue>& value = read.fields[field];
        if (!value || value->kind != FieldValue::Kind::natural || value->natural > most)
            return refused(without_valid(field));
    }
    for (std::size_t field = x; field < FIELD_COUNT; ++field) {
        if (!is_text(static_cast<Field>(field)) || !is_integer_text(read.fields[field]->text))
            return refused(without_valid(field));
    }
    PointSums& sums = record.sums;
    sums.count = read.fields[n]->natural;
    record.skipped = read.fields[skipped]->natural;
    const std::size_t count_digits = decimal_digits(sums.count);
    const std::size_t digits_x = VALUE_DIGITS + read.fields[scale_x]->natural;
    const std::size_t digits_y = VALUE_DIGITS + read.fields[scale_y]->natural;
    const std::pair<Field, BigInteger*> sum_fields[] = {
        {x, &sums.x}, {y, &sums.y}, {xx, &sums.xx}, {xy, &sums.xy}, {yy, &sums.yy}};
    const std::size_t most_digits[] = {digits_x, digits_y, 2 * digits_x, digits_x + digits_y,
                                       2 * digits_y};
    for (std::size_t i = 0; i < std::size(sum_fields); ++i) {
        const std::string& text = read.fields[sum_fields[i].first]->text;
        const std::size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
        if (digits > most_digits[i] + count_digits)
            return refused(RecordFields::too_long(sum_fields[i].first));
    }
    for (const auto& [field, sum] : sum_fields)
        *sum = BigInteger(read.fields[field]->text);
    sums.scale_x = static_cast<int>(read.fields[scale_x]->natural);
    sums.scale_y = static_cast<int>(read.fields[scale_y]->natural);

    // Step 4: sums that points can have.
    if (!could_be_points(sums)) return refused("a sums record that no points can have");
    return record;
}

}  // namespace linefit::batch
