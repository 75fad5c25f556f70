// Escaping outside texts.
#include "batch/output/text_escapes.h"

#include <cstdint>

namespace linefit::batch {

namespace {

// The length of the valid UTF-8 sequence at the start of text (1 to 4), or 0 when its first
// byte does not begin one: an ASCII byte is a sequence of one; overlong forms, surrogates and
// values past U+10FFFF are not valid.
std::size_t utf8_length(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative. The
    // text must not be empty, since byte(0) is read before any size check; the callers loop only
    // while text is left.
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80) return 1;
    std::size_t length;
    std::uint32_t low = 0x80;
    std::uint32_t high = 0xBF;  // the bounds of the second byte
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms, so
    // they fall through to the 0 below.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would encode a value under U+0800, an overlong form;
        // after 0xED one above 0x9F would be a surrogate, U+D800 to U+DFFF.
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        // The same narrowing for four bytes: 0xF0 0x8F would be overlong, and 0xF4 0x90 would pass
        // U+10FFFF.
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the later bytes are read: a sequence cut off by the end of the text counts
    // as invalid.
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

constexpr char HEX[] = "0123456789ABCDEF";

void append_hex_byte(std::string& out, char c) {
    // Unsigned, so that the shift gives an index from 0 to 15: 0x9B becomes \x9B.
    const auto byte = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += HEX[byte >> 4];
    out += HEX[byte & 0xF];
}

bool is_control(char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

// The limit counts characters of the source, not of the result, so an escape such as \x1B uses up
// one though it prints four. A backslash in the text is not doubled, so the result is for reading
// and cannot be turned back with certainty.
std::string shown_text(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        // Reached only with text left, so a text of exactly limit characters gets no dots: at
        // limit 3, "abc" stays whole and "abcd" gives "abc...".
        if (characters >= limit) {
            out += "...";
            break;
        }
        const std::size_t length = utf8_length(text);
        const char c = text.front();
        if (length == 0) {
            append_hex_byte(out, c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (is_control(c)) {
            append_hex_byte(out, c);
        } else {
            out.append(text.substr(0, length));
        }
        // An invalid byte is passed alone, so decoding picks up again at the very next one: 0xE2
        // 0x82 followed by A shows as \xE2\x82A.
        text.remove_prefix(length == 0 ? 1 : length);
        ++characters;
    }
    return out;
}

std::size_t shown_width(std::string_view shown) {
    std::size_t width = 0;
    for (const char c : shown) {
        // Continuation bytes have the top bits 10 and are skipped, so 0xC3 0xA9 adds one column,
        // not two.
        if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

std::string csv_cell(std::string_view text) {
    // The emptiness check guards front() and back(), which need at least one character; an empty
    // cell stays unquoted.
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // Doubling keeps an inner quote from ending the cell: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string tsv_cell(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            // Without this, a backslash followed by the letter t would read the same as an escaped
            // tab.
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool is_utf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8_length(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    while (!text.empty()) {
        const std::size_t length = utf8_length(text);
        const char c = text.front();
        if (length == 0) {
            out += "\\ufffd";
            // The step is made here because length is 0: the removal at the loop's end would take
            // nothing and the loop would never finish.
            text.remove_prefix(1);
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<std::uint8_t>(c) < 0x20) {
                    out += "\\u00";
                    out += HEX[static_cast<std::uint8_t>(c) >> 4];
                    out += HEX[static_cast<std::uint8_t>(c) & 0xF];
                } else {
                    out.append(text.substr(0, length));
                }
        }
        text.remove_prefix(length);
    }
    return out + "\"";
}

std::string xml_text(std::string_view text) {
    constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD
    std::string out;
    while (!text.empty()) {
        const std::size_t length = utf8_length(text);
        const std::string_view character = text.substr(0, length == 0 ? 1 : length);
        // Taken off before the tests, so that the continue below still moves forward.
        text.remove_prefix(character.size());
        // U+FFFE and U+FFFF are valid UTF-8, so utf8_length accepts them and they need a test of
        // their own.
        const bool not_allowed = character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF";
        // is_control also covers tab, LF and CR, so these are replaced too, not kept as white
        // space.
        if (length == 0 || is_control(character.front()) || not_allowed) {
            out += REPLACEMENT;
            continue;
        }
        switch (character.front()) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += character;
        }
    }
    return out;
}

}  // namespace linefit::batch
