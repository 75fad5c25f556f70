// The classic figures of one data file: a run of its own that loads the data and fits the line.
#include "runtime/loading/classic_figures.h"

#include "numeric/line_fit.h"
#include "runtime/loading/point_loading.h"
#include "runtime/run/protected_run.h"
#include "runtime/run/reports.h"
#include "runtime/statements/statement.h"
#include "runtime/units/unit_table.h"

namespace linefit {

ClassicFigures classic_figures(platform::ByteStream& data, std::string_view data_name,
                               platform::ByteStream& reports) {
    // No dialogue: nothing is typed at the console and nothing shown there.
    platform::NullStream console;
    Runtime rt;
    rt.streams = {&console, &console, &reports};
    PointColumn point_x{};
    PointColumn point_y{};
    ClassicFigures figures;
    figures.outcome = run_protected(rt, [&] {
        open_unit_on(rt, DATA_UNIT, data_name, data);
        figures.point_count = load_points(rt, point_x, point_y);
        figures.counted = true;
        Real intercept = 0.0f;
        Real slope = 0.0f;
        fit_line(point_x, point_y, figures.point_count, intercept, slope);
        figures.intercept = real_list_text(intercept);
        figures.slope = real_list_text(slope);
    });
    return figures;
}

ClassicFigures classic_figures(platform::ByteStream& data, std::string_view data_name) {
    platform::NullStream dropped;
    return classic_figures(data, data_name, dropped);
}

ClassicFigures classic_figures_unopened(platform::SystemError error, std::string_view data_name) {
    platform::NullStream dropped;
    Runtime rt;
    rt.streams = {&dropped, &dropped, &dropped};
    ClassicFigures figures;
    figures.outcome = run_protected(
        rt, [&] { report_io_failure(rt, failure_of_open(error), StatementKind::open, data_name); });
    return figures;
}

}  // namespace linefit
