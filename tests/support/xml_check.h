// A small check that a document is well-formed XML of the kind the batch program writes: one
// root element, every tag closed in order, attribute values quoted, every & an entity, no raw
// < in text or values, valid UTF-8 and no control characters but tab, CR and LF. It reads no
// DTD and knows no namespaces; it returns the first fault found, or nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace linefit::test {

// Walks a document once from front to back with one position, at_, which each reading step moves
// past what it has taken. fault() scans the bytes, then hands each < to tag() and what lies
// between tags to text_until(); the first step that returns a message ends the walk. Names of
// opened elements wait on a stack until their closing tags take them off, and any left at the end
// is a fault. One object serves for one fault() call, since the position, the stack and the root
// count carry over. The text is viewed, not copied, so it must outlive the object.
class XmlCheck {
  public:
    explicit XmlCheck(std::string_view text) : text_(text) {}

    std::optional<std::string> fault() {
        // The bytes of the whole text are settled first, so a bad byte near the end is reported
        // ahead of a tag fault near the start.
        if (auto bad = characters()) return bad;
        if (text_.substr(0, 5) == "<?xml") {
            at_ = text_.find("?>");
            if (at_ == std::string_view::npos) return "the declaration is not closed";
            at_ += 2;
        }
        while (at_ < text_.size()) {
            if (text_[at_] == '<') {
                if (auto bad = tag()) return bad;
            } else {
                if (auto bad = text_until('<')) return bad;
            }
        }
        if (!open_.empty()) return "<" + open_.back() + "> is not closed";
        if (roots_ != 1) return "the document has " + std::to_string(roots_) + " root elements";
        return std::nullopt;
    }

    // The names of the elements, in document order, for the caller to count.
    const std::vector<std::string>& elements() const { return elements_; }

  private:
    std::optional<std::string> characters() const {
        for (std::size_t i = 0; i < text_.size();) {
            const auto byte = static_cast<std::uint8_t>(text_[i]);
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
                return "control character at " + std::to_string(i);
            }
            // The lead byte gives the length: 0xC3 0xA9 starts with 0xC3, so 2. Bytes 0x80 to 0xC1
            // also come out as 2 here, and the next test turns them away.
            std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (byte >= 0x80 && (byte < 0xC2 || byte > 0xF4))
                return "bad UTF-8 at " + std::to_string(i);
            for (std::size_t k = 1; k < length; ++k) {
                if (i + k >= text_.size() ||
                    (static_cast<std::uint8_t>(text_[i + k]) & 0xC0) != 0x80) {
                    return "bad UTF-8 at " + std::to_string(i);
                }
            }
            i += length;
        }
        return std::nullopt;
    }

    static bool name_character(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == ':' || c == '.';
    }

    // Returns an empty string and leaves at_ alone when no name character stands there; tag()
    // turns that into a fault.
    std::string name() {
        const std::size_t from = at_;
        while (at_ < text_.size() && name_character(text_[at_]))
            ++at_;
        return std::string(text_.substr(from, at_ - from));
    }

    void blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t'))
            ++at_;
    }

    // Text up to `end` (not taken): every & starts an entity, and no < stands in it.
    std::optional<std::string> text_until(char end) {
        // Reaching the end of the text without meeting `end` is not a fault here, so tag() tests
        // for it after an attribute value.
        while (at_ < text_.size() && text_[at_] != end) {
            if (text_[at_] == '<') return "raw < at " + std::to_string(at_);
            if (text_[at_] == '&') {
                const std::size_t semicolon = text_.find(';', at_);
                // For "&lt;" the view is 4 characters long. With no semicolon ahead it is the &
                // alone, which matches no entity and so fails, as does a numeric reference such as
                // &#10;.
                const std::string_view entity = text_.substr(
                    at_, semicolon == std::string_view::npos ? 1 : semicolon - at_ + 1);
                if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" &&
                    entity != "&quot;" && entity != "&apos;") {
                    return "bad entity at " + std::to_string(at_);
                }
                at_ += entity.size();
                continue;
            }
            ++at_;
        }
        return std::nullopt;
    }

    std::optional<std::string> tag() {
        ++at_;  // <
        if (text_.substr(at_, 3) == "!--") {
            const std::size_t end = text_.find("-->", at_);
            if (end == std::string_view::npos) return "a comment is not closed";
            at_ = end + 3;
            return std::nullopt;
        }
        const bool closing = at_ < text_.size() && text_[at_] == '/';
        if (closing) ++at_;
        const std::string tag_name = name();
        // A <!DOCTYPE or a second <? ends here too, as neither ! nor ? is a name character.
        if (tag_name.empty()) return "a tag without a name at " + std::to_string(at_);
        if (closing) {
            blanks();
            if (at_ >= text_.size() || text_[at_] != '>') return "</" + tag_name + " not ended";
            ++at_;
            // Only the innermost open element may close: in <a><b></a> the stack ends in b, so
            // </a> is a fault.
            if (open_.empty() || open_.back() != tag_name)
                return "</" + tag_name + "> closes nothing open";
            open_.pop_back();
            return std::nullopt;
        }
        // Counted only while nothing is open: <a><b/></a> gives 1, <a/><b/> gives 2.
        if (open_.empty()) ++roots_;
        elements_.push_back(tag_name);
        for (;;) {
            blanks();
            if (at_ >= text_.size()) return "<" + tag_name + " not ended";
            // An element ended by /> never goes on the stack, as no closing tag will follow.
            if (text_.substr(at_, 2) == "/>") {
                at_ += 2;
                return std::nullopt;
            }
            if (text_[at_] == '>') {
                ++at_;
                open_.push_back(tag_name);
                return std::nullopt;
            }
            if (name().empty()) return "a bad attribute in <" + tag_name + ">";
            if (text_.substr(at_, 2) != "=\"") return "an unquoted attribute in <" + tag_name + ">";
            at_ += 2;
            if (auto bad = text_until('"')) return bad;
            if (at_ >= text_.size()) return "an attribute value not closed";
            ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<std::string> open_;
    std::vector<std::string> elements_;
    int roots_ = 0;
};

}  // namespace linefit::test
