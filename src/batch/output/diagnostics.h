// Diagnostics: every message the batch program writes on standard error, each written whole
// in one write so that no two mix. A message is about the run ("linefit-batch: TEXT"), about a
// file ("linefit-batch: FILE: TEXT"), about a group of an input ("linefit-batch: FILE: group
// "NAME": TEXT") or at a line of an input ("FILE:LINE: TEXT"). Names are given as the user or
// the data gave them and shown escaped (shown_text), a group's cut to GROUP_SHOWN characters.
// Tests keep the messages in a string instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace linefit::batch {

// "linefit-batch: TEXT": the start of every message that is not at a line.
std::string program_line(std::string_view text);

class Diagnostics {
  public:
    // A group's value is shown up to this many characters.
    static constexpr std::size_t GROUP_SHOWN = 40;

    explicit Diagnostics(platform::Handle handle = platform::STANDARD_ERROR) : handle_(handle) {}
    // Messages kept in `captured` instead of written (for tests).
    explicit Diagnostics(std::string& captured) : captured_(&captured) {}

    // "linefit-batch: TEXT".
    void about_run(std::string_view text);
    // "linefit-batch: FILE: TEXT", of an input or a file the run writes.
    void about_file(std::string_view file, std::string_view text);
    // "linefit-batch: FILE: group "NAME": TEXT".
    void about_group(std::string_view input, std::string_view group, std::string_view text);
    // "FILE:LINE: TEXT".
    void at_line(std::string_view input, std::uint64_t line, std::string_view text);

    // The run, an input, or a group of one, has no fit: "...: no fit: WHY".
    void no_fit(std::string_view why);
    void no_fit(std::string_view input, std::string_view why);
    void no_fit(std::string_view input, std::string_view group, std::string_view why);

    // Called before each message from now on (none: nothing), so that a line being rewritten
    // in place on the terminal can make way for it.
    void before_each(std::function<void()> make_way) { make_way_ = std::move(make_way); }

  private:
    // Writes the line and its LF.
    void say(std::string_view line);

    std::function<void()> make_way_;
    platform::Handle handle_ = platform::NO_HANDLE;
    std::string* captured_ = nullptr;
};

}  // namespace linefit::batch
