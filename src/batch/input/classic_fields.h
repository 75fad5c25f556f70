// The classic fields of one input: what the dialogue prints for the same bytes, found by a run
// of the dialogue's own runtime on them (runtime/loading/classic_figures.h) and kept as the
// texts it prints. The batch program reads nothing here by rules of its own: the limit of
// 1000 points, the values skipped and the reports are the dialogue's.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_stream.h"

namespace linefit::batch {

// The dialogue's figures of an input, as the texts it prints: the count line's number and the
// intercept and slope ("2.399991E-01"), or the code of the report that ended its run
// ("M6101"). A text the dialogue did not print is empty.
struct ClassicFields {
    std::string n;
    std::string intercept;
    std::string slope;
    std::string error;
};

// The fields of the data read from `data` to where the dialogue stops reading it; `name` is
// the input's name.
ClassicFields classic_fields_of(platform::ByteStream& data, std::string_view name);

// The fields of an input that the system refused to open for `error`: the code of the report
// the dialogue's OPEN makes for it.
ClassicFields classic_fields_unopened(platform::SystemError error, std::string_view name);

}  // namespace linefit::batch
