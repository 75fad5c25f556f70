// A reader for the flat JSON-lines files of reference cases: one object a line whose values
// are strings, numbers, booleans or arrays of strings. Enough for our own test data, no more.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace linefit::test {

// Parsing is one left-to-right pass over a line. JsonRecord::parse keeps a single index, and the
// helpers in detail take it by reference and leave it just past what they consumed, so each step
// starts where the last one stopped. Values are stored as text without a type, and conversion
// waits until a caller asks for an integer or a flag. read_jsonl opens the file and parses it line
// by line into records.
struct JsonValue {
    std::string text;                // a string, or the literal text of a number or boolean
    std::vector<std::string> items;  // the strings of an array
    bool is_array = false;
};

class JsonRecord {
  public:
    // The one lookup that accepts a missing key; str, integer and list go through get, which
    // throws.
    bool has(const std::string& key) const { return fields_.count(key) != 0; }
    const std::string& str(const std::string& key) const { return get(key).text; }
    // Conversion happens at each call, so text that does not start with a number throws from
    // std::stoll here, not while parsing.
    long long integer(const std::string& key) const { return std::stoll(get(key).text); }
    // An absent field counts as false, and so does any text other than exactly true.
    bool flag(const std::string& key) const { return has(key) && get(key).text == "true"; }
    const std::vector<std::string>& list(const std::string& key) const { return get(key).items; }
    const std::string& line() const { return line_; }

    static JsonRecord parse(const std::string& line);

  private:
    // The reference points into this record's map, so what str and list return lives no longer
    // than the record.
    const JsonValue& get(const std::string& key) const {
        auto it = fields_.find(key);
        if (it == fields_.end()) throw std::runtime_error("no field " + key + " in " + line_);
        return it->second;
    }
    std::map<std::string, JsonValue> fields_;
    std::string line_;
};

namespace detail {

inline void skip_space(const std::string& s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
}

// Expects i on the opening quote and leaves it after the closing one.
inline std::string read_string(const std::string& s, std::size_t& i) {
    std::string out;
    ++i;  // opening quote
    while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            switch (s[i]) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    const unsigned code =
                        static_cast<unsigned>(std::stoul(s.substr(i + 1, 4), nullptr, 16));
                    out += static_cast<char>(code);  // the files only escape single bytes
                    i += 4;
                    break;
                }
                // Covers the escaped quote, backslash and slash, which stand for themselves.
                default:
                    out += s[i];
                    break;
            }
        } else {
            out += s[i];
        }
        ++i;
    }
    ++i;  // closing quote
    return out;
}

}  // namespace detail

inline JsonRecord JsonRecord::parse(const std::string& line) {
    JsonRecord record;
    record.line_ = line;
    std::size_t i = line.find('{') + 1;
    for (;;) {
        detail::skip_space(line, i);
        if (i >= line.size() || line[i] == '}') break;
        // Commas are merely skipped between fields.
        if (line[i] == ',') {
            ++i;
            continue;
        }
        const std::string key = detail::read_string(line, i);
        detail::skip_space(line, i);
        ++i;  // colon
        detail::skip_space(line, i);
        JsonValue value;
        if (line[i] == '"') {
            value.text = detail::read_string(line, i);
        } else if (line[i] == '[') {
            value.is_array = true;
            ++i;
            for (;;) {
                detail::skip_space(line, i);
                if (line[i] == ']') {
                    ++i;
                    break;
                }
                if (line[i] == ',') {
                    ++i;
                    continue;
                }
                if (line[i] == '"') {
                    value.items.push_back(detail::read_string(line, i));
                } else {
                    // An unquoted element is kept as its literal text.
                    const std::size_t start = i;
                    while (line[i] != ',' && line[i] != ']')
                        ++i;
                    value.items.push_back(line.substr(start, i - start));
                }
            }
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != ',' && line[i] != '}')
                ++i;
            value.text = line.substr(start, i - start);
            // The scan stops at the comma or brace, so "12 }" first yields "12 " and is trimmed to
            // "12".
            while (!value.text.empty() && value.text.back() == ' ')
                value.text.pop_back();
        }
        // A repeated key overwrites the earlier value.
        record.fields_[key] = value;
    }
    return record;
}

// Every record of a JSON-lines file below the test data folder.
inline std::vector<JsonRecord> read_jsonl(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<JsonRecord> records;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) records.push_back(JsonRecord::parse(line));
    }
    return records;
}

}  // namespace linefit::test
