// The dialogue's figures as a record's texts.
#include "batch/input/classic_fields.h"

#include <string>

#include "runtime/loading/classic_figures.h"
#include "runtime/run/reports.h"

namespace linefit::batch {

namespace {

// The count when the run got as far as the count line; the intercept and slope when it
// printed them, else the report's code.
ClassicFields fields_of(const ClassicFigures& figures) {
    ClassicFields fields;
    if (figures.counted) fields.n = std::to_string(figures.point_count);
    if (figures.outcome.report.letter != 0) {
        fields.error = std::string(report_code_text(figures.outcome.report).view());
        return fields;
    }
    fields.intercept = std::string(figures.intercept.view());
    fields.slope = std::string(figures.slope.view());
    return fields;
}

}  // namespace

ClassicFields classic_fields_of(platform::ByteStream& data, std::string_view name) {
    return fields_of(classic_figures(data, name));
}

ClassicFields classic_fields_unopened(platform::SystemError error, std::string_view name) {
    return fields_of(classic_figures_unopened(error, name));
}

}  // namespace linefit::batch
