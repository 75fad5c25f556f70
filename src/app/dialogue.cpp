// The main dialogue. Every text keeps its exact blanks: a formatted record gives its first
// character to line control, a list-directed one starts with a blank of its own.
#include "app/dialogue.h"

#include <string_view>

#include "numeric/line_fit.h"
#include "runtime/statements/statement.h"

namespace linefit {

namespace {

constexpr std::string_view BANNER_EDGE = "************************************";
constexpr std::string_view BANNER_TITLE = "Find the least squares linear fit***";
constexpr std::string_view BANNER_LINE = "  y = a + b*x                       ";
constexpr std::string_view MODE_QUESTION = " Read data from a file (Y/n)? ";
constexpr std::string_view ENTRY_HEADING = "Enter x,y:";
constexpr std::string_view X_PROMPT = " x(";
constexpr std::string_view Y_PROMPT = " y(";
constexpr std::string_view PROMPT_END = ")= ";
constexpr std::string_view MORE_QUESTION = " More data (Y/n)? ";
constexpr std::string_view FILE_QUESTION = " Filename containing x-y data in 2-column format: ";
constexpr std::string_view COUNT_TEXT = " Number of points read = ";
constexpr std::string_view INTERCEPT_TEXT = " intercept = ";
constexpr std::string_view SLOPE_TEXT = " slope =     ";

using Kind = EditDescriptor::Kind;
// The closing no_end_of_record takes no item; it keeps the record open, so the reply is typed on
// the question's own line.
constexpr std::array<EditDescriptor, 2> PROMPT_FORMAT{
    {{Kind::text_field}, {Kind::no_end_of_record}}};
constexpr std::array<EditDescriptor, 1> REPLY_FORMAT{{{Kind::text_field}}};
// The three items of ask_indexed fill the text, integer and text fields in that order, so a change
// to either list must keep the two in step.
constexpr std::array<EditDescriptor, 4> INDEXED_PROMPT_FORMAT{
    {{Kind::text_field}, {Kind::integer_field, 2}, {Kind::text_field}, {Kind::no_end_of_record}}};

void say(Runtime& rt, std::string_view text) {
    const IoItem item = IoItem::of_text(text);
    write_list(rt, CONSOLE_UNIT, {&item, 1});
}

void say_value(Runtime& rt, std::string_view text, const IoItem& value) {
    const std::array<IoItem, 2> items{IoItem::of_text(text), value};
    write_list(rt, CONSOLE_UNIT, items);
}

void ask(Runtime& rt, std::string_view question) {
    const IoItem item = IoItem::of_text(question);
    write_formatted(rt, CONSOLE_UNIT, PROMPT_FORMAT, {&item, 1});
}

void ask_indexed(Runtime& rt, std::string_view before, Integer index) {
    const std::array<IoItem, 3> items{IoItem::of_text(before), IoItem::of_integer(index),
                                      IoItem::of_text(PROMPT_END)};
    write_formatted(rt, CONSOLE_UNIT, INDEXED_PROMPT_FORMAT, items);
}

// The array type gives the length, so one-letter replies and the file name share this code. The
// read fills the caller's array through the pointer; its result is dropped because a failed
// console read ends the run.
template <std::size_t N>
void read_reply(Runtime& rt, std::array<char, N>& reply) {
    const TextRef item{reply.data(), static_cast<int>(N)};
    (void)read_formatted(rt, CONSOLE_UNIT, REPLY_FORMAT, {&item, 1});
}

void read_value(Runtime& rt, Real& value) {
    Real* const item = &value;
    (void)read_list(rt, CONSOLE_UNIT, {&item, 1});
}

// Only n or N means no; a blank or any other character counts as yes, as the capital Y in the
// questions suggests.
bool is_no(const std::array<char, 1>& reply) {
    return reply[0] == 'n' || reply[0] == 'N';
}

// Stores each pair before asking for more, so the count is at least 1 on return. It is set only on
// leaving: with n after the second pair, point_index is 2, slots 0 and 1 are filled and
// point_count becomes 2.
void enter_points(Runtime& rt, DialogueData& d) {
    say(rt, ENTRY_HEADING);
    d.point_index = 1;
    for (;;) {
        const auto slot = static_cast<std::size_t>(d.point_index - 1);
        ask_indexed(rt, X_PROMPT, d.point_index);
        read_value(rt, d.point_x[slot]);
        ask_indexed(rt, Y_PROMPT, d.point_index);
        read_value(rt, d.point_y[slot]);
        ask(rt, MORE_QUESTION);
        read_reply(rt, d.more_reply);
        if (is_no(d.more_reply)) {
            d.point_count = d.point_index;
            return;
        }
        // After the last place the question is still asked, but every reply ends entry.
        if (d.point_index == MAX_POINTS) {
            d.point_count = MAX_POINTS;
            return;
        }
        // Here point_index is below MAX_POINTS, so the next slot is at most MAX_POINTS - 1.
        ++d.point_index;
    }
}

void load_file(Runtime& rt, DialogueData& d) {
    ask(rt, FILE_QUESTION);
    read_reply(rt, d.data_file_name);
    // The name goes over at its full length, trailing blanks included. The open must come before
    // load_points, which is given neither unit nor name.
    open_unit(rt, DATA_UNIT, std::string_view(d.data_file_name.data(), d.data_file_name.size()),
              "OLD");
    d.point_count = load_points(rt, d.point_x, d.point_y);
}

}  // namespace

// Both ways of entry leave the points and their count in the same fields of d, so the steps after
// them need not know the source.
void run_dialogue(Runtime& rt, DialogueData& d) {
    say(rt, BANNER_EDGE);
    say(rt, BANNER_TITLE);
    say(rt, BANNER_LINE);
    say(rt, BANNER_EDGE);
    write_list(rt, CONSOLE_UNIT, {});
    ask(rt, MODE_QUESTION);
    read_reply(rt, d.mode_reply);
    if (is_no(d.mode_reply)) {
        enter_points(rt, d);
    } else {
        load_file(rt, d);
    }

    // The count goes out before the fit, so it is already shown if the fit ends the run with a
    // report.
    say_value(rt, COUNT_TEXT, IoItem::of_integer(d.point_count));
    fit_line(d.point_x, d.point_y, d.point_count, d.intercept, d.slope);
    say_value(rt, INTERCEPT_TEXT, IoItem::of_real(d.intercept));
    say_value(rt, SLOPE_TEXT, IoItem::of_real(d.slope));
}

}  // namespace linefit
