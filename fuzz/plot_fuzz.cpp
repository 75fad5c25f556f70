// Fuzz target: the picture of a fit, of any points (doubles of any size, few or many, all in
// a line or scattered) with any names for the input and the columns, and the line fitted
// exactly to the points, as a run draws it. Where the picture is said to be drawable, it must
// be a well-formed XML document whose every coordinate is a finite number: no "nan" or "inf"
// inside a tag (names stand only in element text).
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/plot/plot_svg.h"
#include "batch/records/record_formats.h"
#include "support/exact_points.h"
#include "support/xml_check.h"

namespace {

using namespace linefit;
using namespace linefit::batch;

double any_value(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            return input.ConsumeIntegralInRange<int>(-20, 20);
        case 1:
            return input.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
        default:
            return input.ConsumeFloatingPoint<double>();
    }
}

// A tag's text (between < and >) holds no number that is not finite.
void check_coordinates(std::string_view svg) {
    for (std::size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at)) {
        const std::size_t end = svg.find('>', at);
        if (end == std::string_view::npos) std::abort();
        std::string tag(svg.substr(at, end - at));
        for (char& c : tag)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tag.find("nan") != std::string::npos || tag.find("inf") != std::string::npos) {
            std::fprintf(stderr, "a number that is not finite in %s\n", tag.c_str());
            std::abort();
        }
        at = end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string title = input.ConsumeRandomLengthString(80);
    const std::string x_name = input.ConsumeRandomLengthString(80);
    const std::string y_name = input.ConsumeRandomLengthString(80);
    const std::size_t capacity = input.ConsumeIntegralInRange<std::size_t>(1, 16);

    PlotSample sample(capacity);
    ExactSums sums;
    const int count = input.ConsumeIntegralInRange<int>(1, 64);
    for (int i = 0; i < count; ++i) {
        const double x = any_value(input);
        const double y = input.ConsumeBool() ? 2 * x + 1 : any_value(input);
        if (!std::isfinite(y)) continue;
        sample.add(static_cast<std::uint64_t>(i) + 1, x, y);
        test::add_as_read(sums, shortest_text(x), shortest_text(y));
    }
    if (sample.count() == 0) return 0;

    const FitFigures figures = fit_figures(sums.total());
    if (figures.outcome != FitOutcome::fitted) return 0;
    // A figure past the largest double has no line to draw: the run draws no picture.
    if (figures.intercept.state != FigureState::value ||
        figures.slope.state != FigureState::value) {
        return 0;
    }

    const PlotContent content{title, x_name, y_name, &figures, &sample};
    if (!drawable(content)) return 0;
    const std::string svg = plot_svg(content);
    test::XmlCheck check(svg);
    if (const auto fault = check.fault()) {
        std::fprintf(stderr, "not well-formed: %s\n", fault->c_str());
        std::abort();
    }
    check_coordinates(svg);
    return 0;
}
