// The classic figures of one data file: what the dialogue prints when it loads that data and
// fits its line, obtained without the dialogue's questions and without ending the process.
//
//     platform::HandleStream data(handle);                 // a file the caller opened itself,
//     const ClassicFigures f = classic_figures(data, ...); // or standard input
//
// The bytes are read as the dialogue reads its data file (unit 1, a sequential file: 1024-byte
// blocks, a byte-order mark skipped at the start, Ctrl+Z and NUL bytes at the very end
// dropped, bad values skipped, at most 1000 points); then the line is fitted as the dialogue
// fits it, in the program's own single precision. Device names play no part: the caller hands
// over the stream, and the name is only what a report would show.
//
// Each call is a whole run of its own on a fresh Runtime, through the protected call: it
// leaves nothing behind, and any number of calls may be made in one process.
#pragma once

#include <string_view>

#include "numeric/real.h"
#include "platform/byte_stream.h"
#include "runtime/run/end_of_run.h"
#include "runtime/values/printed_forms.h"

namespace linefit {

struct ClassicFigures {
    // status 0 with the figures below; otherwise the status and report code ("M6101" for a
    // fit of no points, for instance) of the report that ended the run instead.
    RunOutcome outcome;
    // The count line's figure: "5" for " Number of points read =           5". The dialogue
    // prints it before it fits the line, so it is there also when the fit ends the run;
    // counted says whether the run got that far (not when the data could not be opened).
    Integer point_count = 0;
    bool counted = false;
    // The printed texts of the two results, "2.399991E-01" and "1.960000" for instance; empty
    // when the run ended before printing them.
    FieldText intercept;
    FieldText slope;
};

// The figures of the data read from `data`. The report the dialogue would write to standard
// error goes to `reports`, byte for byte; data_name is the unit name a report would show.
ClassicFigures classic_figures(platform::ByteStream& data, std::string_view data_name,
                               platform::ByteStream& reports);

// The same, with any report dropped: outcome.report still says which report it was.
ClassicFigures classic_figures(platform::ByteStream& data, std::string_view data_name);

// The figures of a data file that the system refused to open for the reason `error`: the
// run ends at the dialogue's OPEN, with the report that OPEN makes for that reason ("F6416"
// when there is no such file, "F6414" when access is denied or the name is a directory).
// The report is dropped; data_name is the name it would show.
ClassicFigures classic_figures_unopened(platform::SystemError error, std::string_view data_name);

}  // namespace linefit
