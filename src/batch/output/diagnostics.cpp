// Writing messages.
#include "batch/output/diagnostics.h"

#include "batch/output/streams.h"
#include "batch/output/text_escapes.h"

namespace linefit::batch {

namespace {

constexpr std::string_view NO_FIT = "no fit: ";

// Only the group's name is passed with the limit GROUP_SHOWN; the input's name goes to shown_text
// without one.
std::string group_part(std::string_view input, std::string_view group) {
    return shown_text(input) + ": group \"" + shown_text(group, Diagnostics::GROUP_SHOWN) + "\": ";
}

}  // namespace

// The result has no line break, since say() adds it: "out of memory" gives "linefit-batch: out of
// memory".
std::string program_line(std::string_view text) {
    std::string line = "linefit-batch: ";
    line.append(text);
    return line;
}

void Diagnostics::about_run(std::string_view text) {
    say(program_line(text));
}

void Diagnostics::about_file(std::string_view file, std::string_view text) {
    say(program_line(shown_text(file) + ": " + std::string(text)));
}

void Diagnostics::about_group(std::string_view input, std::string_view group,
                              std::string_view text) {
    say(program_line(group_part(input, group) + std::string(text)));
}

// Unlike the other messages, this one has no program name in front: it starts with the input and
// line, as in "data.csv:12: ".
void Diagnostics::at_line(std::string_view input, std::uint64_t line, std::string_view text) {
    say(shown_text(input) + ":" + std::to_string(line) + ": " + std::string(text));
}

void Diagnostics::no_fit(std::string_view why) {
    about_run(std::string(NO_FIT) + std::string(why));
}

void Diagnostics::no_fit(std::string_view input, std::string_view why) {
    about_file(input, std::string(NO_FIT) + std::string(why));
}

void Diagnostics::no_fit(std::string_view input, std::string_view group, std::string_view why) {
    about_group(input, group, std::string(NO_FIT) + std::string(why));
}

// Every message above ends here, so the hook, the line break and the choice of destination are
// handled once.
void Diagnostics::say(std::string_view line) {
    // The hook runs before any text goes out, so that fit_input's progress line is cleared first.
    if (make_way_) make_way_();
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line);
    whole += '\n';
    // A captured message goes to the string alone, and handle_ gets nothing.
    if (captured_ != nullptr) {
        captured_->append(whole);
        return;
    }
    write_all(handle_, whole);
}

}  // namespace linefit::batch
