// Output records on the console: line control in each line state, the deferred line end,
// the read seams, long records in pieces, and the 79-column list-directed line. Every test
// checks the exact bytes, and where it matters the exact writes, that reach standard output.
#include "runtime/records/output_records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "runtime/statements/statement.h"
#include "support/case_names.h"
#include "support/console_capture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::ConsoleCapture;

// An empty item list gives a record without text, so whatever bytes appear come from the line
// state alone.
void empty_list(ConsoleCapture& c) {
    write_list(c.rt, CONSOLE_UNIT, {});
}

// A fresh console owes no line end, so the text goes out by itself. Its own line end is held back,
// which the state and output_pending() both show.
TEST(DeferredLineEnd, FirstRecordWritesItsTextAlone) {
    ConsoleCapture c;
    test::write_list_text(c.rt, "Enter x,y:");
    EXPECT_EQ(c.bytes(), "Enter x,y:");
    EXPECT_EQ(c.console().output.line_state, LineState::line_end_owed);
    EXPECT_TRUE(c.console().output_pending());
}

// The owed line end goes out as a separate write ahead of the new text, and the one after "two" is
// still held back.
TEST(DeferredLineEnd, NextRecordEndsTheOwedLineFirst) {
    ConsoleCapture c;
    test::write_list_text(c.rt, "one");
    test::write_list_text(c.rt, "two");
    EXPECT_EQ(c.writes(), (std::vector<std::string>{"one", "\r\n", "two"}));
}

// With nothing owed beforehand, an empty record sends no bytes, yet it still counts as a line: the
// state moves to line_end_owed, and the next record has to begin with CR LF.
TEST(DeferredLineEnd, EmptyWriteFirstWritesNothingButOwesTheLine) {
    ConsoleCapture c;
    empty_list(c);
    EXPECT_EQ(c.bytes(), "");
    EXPECT_EQ(c.console().output.line_state, LineState::line_end_owed);
    test::write_list_text(c.rt, "text");
    EXPECT_EQ(c.bytes(), "\r\ntext");
}

TEST(DeferredLineEnd, EmptyWriteAfterARecordIsOneLineEnd) {
    ConsoleCapture c;
    test::write_list_text(c.rt, "text");
    // Takes the bytes written so far, so that the next check sees only what the empty record adds.
    c.bytes();
    empty_list(c);
    EXPECT_EQ(c.bytes(), "\r\n");
}

TEST(DeferredLineEnd, RecordAfterAFinishedReadHasNoLineEndBeforeIt) {
    ConsoleCapture c;
    test::write_list_text(c.rt, "question");
    // Finishing a read clears the line end owed by "question"; without this call the next record
    // would begin with CR LF.
    finish_console_read(c.console());
    c.bytes();
    test::write_list_text(c.rt, "Enter x,y:");
    EXPECT_EQ(c.bytes(), "Enter x,y:");
}

struct ControlCase {
    const char* name;
    // The state is forced before the write. The record includes its control character, which is
    // missing from the expected bytes unless it is shown as text.
    LineState state;
    std::string record;
    std::string bytes;
};

class LineControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(LineControl, WritesTheBytesOfItsFirstCharacter) {
    const ControlCase& k = GetParam();
    ConsoleCapture c;
    c.console().output.line_state = k.state;
    test::write_formatted_text(c.rt, test::TEXT_FORMAT, k.record);
    EXPECT_EQ(c.bytes(), k.bytes);
    // The same state follows in every row, even where the record began on a continued line or held
    // nothing but its control character.
    EXPECT_EQ(c.console().output.line_state, LineState::line_end_owed);
}

// A row's bytes combine the owed line end with the control character's own effect. For "0abc" on
// an open line, one CR LF ends that line and a second leaves a blank one; at a line start only the
// blank line's CR LF remains. A plus sends a bare CR in both states, so the text returns to the
// start of the same line. On a continued line the first character is ordinary text.
INSTANTIATE_TEST_SUITE_P(
    EachState, LineControl,
    ::testing::Values(
        ControlCase{"BlankOpen", LineState::line_end_owed, " abc", "\r\nabc"},
        ControlCase{"BlankAtStart", LineState::at_line_start, " abc", "abc"},
        ControlCase{"LetterOpen", LineState::line_end_owed, "Xabc", "\r\nabc"},
        ControlCase{"LetterAtStart", LineState::at_line_start, "Xabc", "abc"},
        ControlCase{"ZeroOpen", LineState::line_end_owed, "0abc", "\r\n\r\nabc"},
        ControlCase{"ZeroAtStart", LineState::at_line_start, "0abc", "\r\nabc"},
        ControlCase{"PlusOpen", LineState::line_end_owed, "+abc", "\rabc"},
        ControlCase{"PlusAtStart", LineState::at_line_start, "+abc", "\rabc"},
        ControlCase{"OneOpen", LineState::line_end_owed, "1abc", "\r\n\f\b \rabc"},
        ControlCase{"OneAtStart", LineState::at_line_start, "1abc", "\r\n\f\b \rabc"},
        ControlCase{"ContinuedShowsTheFirstCharacter", LineState::line_continued, "0abc", "0abc"},
        ControlCase{"ControlCharacterAlone", LineState::line_end_owed, "0", "\r\n\r\n"}),
    test::case_name);

// Both line ends of a "0" record travel in one write, and the text follows in another; comparing
// bytes() alone would not catch a split.
TEST(LineControl, IsOneShortWriteBeforeTheText) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_end_owed;
    test::write_formatted_text(c.rt, test::TEXT_FORMAT, "0abc");
    EXPECT_EQ(c.writes(), (std::vector<std::string>{"\r\n\r\n", "abc"}));
}

// The console seams in each line state: what a console read writes before it takes input,
// and what the end of the run (or the request for a file name) writes, and the state each
// leaves.
struct SeamCase {
    const char* name;
    // Both tests start from this state on a fresh capture, so the end_ fields describe ending the
    // line directly, not after a read.
    LineState before;
    std::string read_writes;
    LineState after_read;
    std::string end_writes;
    LineState after_end;
};

class OwedLineEnd : public ::testing::TestWithParam<SeamCase> {};

TEST_P(OwedLineEnd, PrepareConsoleReadWritesWhatTheLineOwes) {
    const SeamCase& k = GetParam();
    ConsoleCapture c;
    c.console().output.line_state = k.before;
    prepare_console_read(c.rt, c.console());
    EXPECT_EQ(c.bytes(), k.read_writes);
    EXPECT_EQ(c.console().output.line_state, k.after_read);
}

TEST_P(OwedLineEnd, EndConsoleLineWritesTheOwedLineEndAndKeepsTheState) {
    const SeamCase& k = GetParam();
    ConsoleCapture c;
    c.console().output.line_state = k.before;
    end_console_line(c.rt, c.console());
    EXPECT_EQ(c.bytes(), k.end_writes);
    EXPECT_EQ(c.console().output.line_state, k.after_end);
}

// Only the continued line sets the two seams apart: a read writes nothing but changes the state to
// line_end_owed, while ending the line writes CR LF and leaves the state alone.
INSTANTIATE_TEST_SUITE_P(
    EachState, OwedLineEnd,
    ::testing::Values(SeamCase{"Open", LineState::line_end_owed, "\r\n", LineState::line_end_owed,
                               "\r\n", LineState::line_end_owed},
                      // A prompt's line stays open for the reply typed on it.
                      SeamCase{"Continued", LineState::line_continued, "", LineState::line_end_owed,
                               "\r\n", LineState::line_continued},
                      SeamCase{"AtStart", LineState::at_line_start, "", LineState::at_line_start,
                               "", LineState::at_line_start}),
    test::case_name);

TEST(EndConsoleLine, DeliversARecordCutShortWithItsLineControl) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_end_owed;
    // The unfinished record is placed straight in the buffer, and record_fill tells how many of
    // its bytes count. The "0" on an open line gives two CR LFs, then "partial" is shown, and a
    // last CR LF ends its line. The fill must return to 0 so that the same text is not delivered
    // again.
    const std::string cut = "0partial";
    std::copy(cut.begin(), cut.end(), c.console().output.record.begin());
    c.console().output.record_fill = static_cast<int>(cut.size());
    end_console_line(c.rt, c.console());
    EXPECT_EQ(c.bytes(), "\r\n\r\npartial\r\n");
    EXPECT_EQ(c.console().output.record_fill, 0);
}

// The line state decides here, not the fill: on a fresh console five pending characters produce no
// output at all.
TEST(EndConsoleLine, DropsARecordCutShortWhenNothingIsOwed) {
    ConsoleCapture c;
    c.console().output.record_fill = 5;
    end_console_line(c.rt, c.console());
    EXPECT_EQ(c.bytes(), "");
}

// Pieces are cut every 132 characters of the record, control character included. So 300 characters
// give 131 shown, then 132, then 36, after a separate write for the line control.
TEST(LongRecord, GoesOutInPiecesOnlyTheFirstWithLineControl) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_end_owed;
    std::string record(300, 'x');
    record[0] = '0';
    record[132] = '1';  // the first character of the second piece is shown, not obeyed
    test::write_formatted_text(c.rt, test::TEXT_FORMAT, record);
    const std::vector<std::string> writes = c.writes();
    // This must stop the test on a mismatch, because the lines below index writes up to 3.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0], "\r\n\r\n");
    EXPECT_EQ(writes[1], record.substr(1, 131));
    EXPECT_EQ(writes[2], record.substr(132, 132));
    EXPECT_EQ(writes[3], record.substr(264));
    EXPECT_EQ(c.console().output.line_state, LineState::line_end_owed);
}

// The blank and 131 characters fill the 132-character buffer exactly; no empty second piece may
// follow.
TEST(LongRecord, OfExactlyOneBufferIsOneWrite) {
    ConsoleCapture c;
    test::write_formatted_text(c.rt, test::TEXT_FORMAT, " " + std::string(131, 'y'));
    EXPECT_EQ(c.writes(), (std::vector<std::string>{std::string(131, 'y')}));
}

// No character is taken for line control on a continued line, so the first piece shows all 132 and
// the second the remaining 8.
TEST(LongRecord, ContinuingAnOpenLineIsShownWhole) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_continued;
    const std::string record(140, 'z');
    test::write_formatted_text(c.rt, test::TEXT_FORMAT, record);
    EXPECT_EQ(c.writes(), (std::vector<std::string>{std::string(132, 'z'), std::string(8, 'z')}));
}

}  // namespace
}  // namespace linefit
