// The request for a data file name when an OPEN statement is given a blank one.
#include "runtime/units/file_name_request.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/byte_stream.h"
#include "runtime/records/input_records.h"
#include "runtime/records/output_records.h"
#include "runtime/units/unit_table.h"
#include "runtime/values/printed_forms.h"
#include "runtime/vocabulary/io_failure.h"

namespace linefit {

namespace {

// An argument supplies at most this many characters of a name: the name buffer less the
// place of the NUL that ended an argument copied into it.
constexpr std::size_t ARGUMENT_NAME_LIMIT = UNIT_NAME_CAPACITY - 1;
constexpr std::string_view PROMPT = "File name missing or blank - please enter file name\r\nUNIT ";

using ReplyBuffer = std::array<char, UNIT_NAME_CAPACITY>;

void store_name(std::string_view trimmed, std::array<char, UNIT_NAME_CAPACITY>& name, int& length) {
    const std::size_t size = std::min(trimmed.size(), name.size());
    std::copy_n(trimmed.begin(), size, name.begin());
    length = static_cast<int>(size);
}

// The prompt, with the unit number in decimal, written in one piece straight to standard
// output: the console's record and line state are not involved.
void write_prompt(Runtime& rt, Integer unit) {
    // The number is shown without a sign.
    const FieldText number = integer_text(unit, 1, false);
    const std::string_view digits = number.view().substr(unit < 0 ? 1 : 0);
    std::array<char, PROMPT.size() + FieldText::CAPACITY + 2> text{};
    std::copy(PROMPT.begin(), PROMPT.end(), text.begin());
    std::size_t used = PROMPT.size();
    std::copy(digits.begin(), digits.end(), text.begin() + static_cast<std::ptrdiff_t>(used));
    used += digits.size();
    text[used++] = '?';
    text[used++] = ' ';
    (void)rt.streams.output->write(text.data(), used);
}

// A reply typed at a terminal: one line from the system's line input, without its line end.
// The line input is asked for the reply and its LF, so a reply of the full buffer arrives
// whole. Of a longer reply the first characters that fit are the reply, and the rest of the
// typed line is read and dropped: left in the terminal, it would become the next console
// read's line, or a command for the shell once the run ends.
IoFailure read_typed_reply(Runtime& rt, ReplyBuffer& reply, int& length) {
    std::array<char, UNIT_NAME_CAPACITY + 1> line{};
    const platform::Transfer got = rt.streams.input->read(line.data(), line.size());
    if (got.error != platform::SystemError::none) {
        return raise_io_failure(IoFailure::read_failed);
    }
    // Nothing delivered is the end of the input: asking again would wait on nothing forever.
    if (got.count == 0) return raise_io_failure(IoFailure::unexpected_end_of_file);
    auto size = static_cast<std::size_t>(got.count);
    if (size == line.size() && line[size - 1] != '\n') {
        rt.streams.input->discard_rest_of_line();
    }
    while (size > 0 && ends_record_content(static_cast<unsigned char>(line[size - 1])))
        --size;
    size = std::min(size, reply.size());
    std::copy_n(line.begin(), size, reply.begin());
    length = static_cast<int>(size);
    return IoFailure::none;
}

// A reply from redirected input, through the console input unit's records: the first
// characters of the record's content, the rest of the record dropped.
IoFailure read_redirected_reply(Unit& console, ReplyBuffer& reply, int& length) {
    length = 0;
    for (;;) {
        unsigned char c = 0;
        LINEFIT_FORWARD_FAILURE(next_char(console, c));
        if (ends_record_content(c)) {
            unread_char(console);
            break;
        }
        if (length < static_cast<int>(reply.size()))
            reply[static_cast<std::size_t>(length++)] = static_cast<char>(c);
    }
    return next_record(console);
}

}  // namespace

IoFailure ask_file_name(Runtime& rt, Integer unit, std::array<char, UNIT_NAME_CAPACITY>& name,
                        int& length) {
    if (rt.arguments_used < static_cast<int>(rt.arguments.size())) {
        const char* argument = rt.arguments[static_cast<std::size_t>(rt.arguments_used++)];
        const std::string_view trimmed =
            trim_name({argument, ::strnlen(argument, ARGUMENT_NAME_LIMIT)});
        if (!trimmed.empty()) {
            store_name(trimmed, name, length);
            return IoFailure::none;
        }
    } else {
        end_console_line(rt, rt.units.console_for_output());
    }
    Unit& console = rt.units.console_input;
    for (;;) {
        write_prompt(rt, unit);
        ReplyBuffer reply{};
        int reply_length = 0;
        LINEFIT_FORWARD_FAILURE(console.connection.terminal_input
                                    ? read_typed_reply(rt, reply, reply_length)
                                    : read_redirected_reply(console, reply, reply_length));
        const std::string_view trimmed =
            trim_name({reply.data(), static_cast<std::size_t>(reply_length)});
        if (!trimmed.empty()) {
            store_name(trimmed, name, length);
            return IoFailure::none;
        }
    }
}

}  // namespace linefit
