// Drawing a fit as SVG.
#include "batch/plot/plot_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "batch/output/text_escapes.h"
#include "batch/plot/plot_band.h"
#include "batch/plot/plot_numbers.h"
#include "batch/plot/plot_ticks.h"

namespace linefit::batch {

namespace {

// The page, in pixels: the equation on top, the points' panel, the residuals' panel below it
// sharing its x axis, and the x axis's labels at the bottom.
constexpr int WIDTH = 720;
constexpr int HEIGHT = 640;
constexpr double RIGHT_MARGIN = 40;  // half of a long x label
constexpr double POINTS_TOP = 56;
constexpr double POINTS_BOTTOM = 432;
constexpr double RESIDUALS_TOP = 456;
constexpr double RESIDUALS_BOTTOM = 566;
constexpr double TICK_LENGTH = 5;
// Tick labels are 11 pixels high; a digit is about 7 wide. The left margin makes room for the
// longest y label, its gap and the rotated axis name.
constexpr double LABEL_CHARACTER_WIDTH = 7;
constexpr double LABEL_GAP = 8;
constexpr double AXIS_NAME_ROOM = 28;
// The data stand this share of their span inside the frame, so that no point sits on it.
constexpr double PADDING = 0.04;
// Few enough ticks that labels stand apart; fewer still where labels are long.
constexpr int X_INTERVALS = 8;
constexpr int Y_INTERVALS = 8;
constexpr int RESIDUAL_INTERVALS = 4;
// Names longer than these are cut (with "...") in an axis's name and in the equation.
constexpr std::size_t AXIS_NAME_LIMIT = 40;
constexpr std::size_t EQUATION_NAME_LIMIT = 20;
constexpr double EQUATION_CHARACTER_WIDTH = 8;  // at 14 pixels

constexpr char POINT_COLOUR[] = "#1f5fa8";
constexpr char LINE_COLOUR[] = "#d0342c";
constexpr char BAND_OPACITY[] = "0.18";
// The band is drawn as a polygon through its edges at this many x values across the axis
// (it curves away from the line, least at the mean of x).
constexpr int BAND_STEPS = 64;

// The point marks' rule (see point_marks): the largest and smallest diameter and opacity, and
// the counts at which they start to shrink.
constexpr double LARGEST_DOT = 7;
constexpr double SMALLEST_DOT = 1.5;
constexpr double FEW_FOR_SIZE = 10;
constexpr double MOST_OPAQUE = 0.9;
constexpr double LEAST_OPAQUE = 0.3;
constexpr double FEW_FOR_OPACITY = 100;

// The legend's row, under the equation: a swatch and its words, one after another.
constexpr double LEGEND_BASELINE = 42;
constexpr double SWATCH_WIDTH = 16;
constexpr double SWATCH_GAP = 5;
constexpr double LEGEND_ITEM_GAP = 20;

// A linear map from values to pixels.
struct Scale {
    double from, to;              // values at the ends
    double pixel_from, pixel_to;  // and their pixels
    double at(double value) const {
        return pixel_from + (value - from) / (to - from) * (pixel_to - pixel_from);
    }
};

struct Frame {
    double left, top, right, bottom;
};

std::string shown_name(std::string_view name, const char* otherwise, std::size_t limit) {
    return name.empty() ? otherwise : xml_text(shown_text(name, limit));
}

std::size_t longest_label(const AxisTicks& ticks) {
    std::size_t longest = 0;
    for (int i = 0; i < ticks.count(); ++i)
        longest = std::max(longest, shown_width(ticks.label(i)));
    return longest;
}

// An axis from low to high with room either side.
AxisTicks padded_ticks(double low, double high, int intervals) {
    const double room = (high / 2 - low / 2) * 2 * PADDING;
    return AxisTicks(low - room, high + room, intervals);
}

// The x ticks: fewer intervals while their labels would run into one another.
AxisTicks x_ticks(double low, double high, double width) {
    for (int intervals = X_INTERVALS;; --intervals) {
        AxisTicks ticks = padded_ticks(low, high, intervals);
        const double room = width / std::max(1, ticks.count() - 1);
        const double needed = static_cast<double>(longest_label(ticks)) * LABEL_CHARACTER_WIDTH;
        if (needed + 2 * LABEL_GAP <= room || intervals == 1) return ticks;
    }
}

// A residual: the point's height above the fitted line.
double residual(const PlotPoint& point, double intercept, double slope) {
    return point.y - (intercept + slope * point.x);
}

// The residual axis: evenly about zero, covering every drawn point's residual.
AxisTicks residual_ticks(const std::vector<PlotPoint>& points, double intercept, double slope) {
    double largest = 0;
    for (const PlotPoint& point : points) {
        const double size = std::fabs(residual(point, intercept, slope));
        if (std::isfinite(size)) largest = std::max(largest, size);
    }
    return padded_ticks(-largest, largest, RESIDUAL_INTERVALS);
}

Scale scale_of(const AxisTicks& ticks, double pixel_low, double pixel_high) {
    return {ticks.low(), ticks.high(), pixel_low, pixel_high};
}

void put_frame(std::string& out, const Frame& frame) {
    out += "<rect x=\"" + coordinate_text(frame.left) + "\" y=\"" + coordinate_text(frame.top) +
           "\" width=\"" + coordinate_text(frame.right - frame.left) + "\" height=\"" +
           coordinate_text(frame.bottom - frame.top) + "\" fill=\"none\" stroke=\"black\"/>\n";
}

// Grid lines and tick marks on the bottom of the frame, and with labels, the labels below.
void put_x_ticks(std::string& out, const AxisTicks& ticks, const Scale& scale, const Frame& frame,
                 bool labelled) {
    std::string grid;
    std::string marks;
    std::string labels;
    for (int i = 0; i < ticks.count(); ++i) {
        const std::string x = coordinate_text(scale.at(ticks.at(i)));
        grid += "M" + x + " " + coordinate_text(frame.top) + "V" + coordinate_text(frame.bottom);
        marks += "M" + x + " " + coordinate_text(frame.bottom) + "v" + coordinate_text(TICK_LENGTH);
        if (labelled) {
            labels += "<text x=\"" + x + "\" y=\"" + coordinate_text(frame.bottom + 18) + "\">" +
                      xml_text(ticks.label(i)) + "</text>\n";
        }
    }
    out += "<path d=\"" + grid + "\" stroke=\"#e4e4e4\"/>\n";
    out += "<path d=\"" + marks + "\" stroke=\"black\"/>\n";
    if (labelled) out += "<g text-anchor=\"middle\">\n" + labels + "</g>\n";
}

// Grid lines, tick marks on the left of the frame and labels beside them.
void put_y_ticks(std::string& out, const AxisTicks& ticks, const Scale& scale, const Frame& frame) {
    std::string grid;
    std::string marks;
    std::string labels;
    for (int i = 0; i < ticks.count(); ++i) {
        const double at = scale.at(ticks.at(i));
        if (at < frame.top - 0.5 || at > frame.bottom + 0.5) continue;
        const std::string y = coordinate_text(at);
        grid += "M" + coordinate_text(frame.left) + " " + y + "H" + coordinate_text(frame.right);
        marks += "M" + coordinate_text(frame.left) + " " + y + "h" + coordinate_text(-TICK_LENGTH);
        labels += "<text x=\"" + coordinate_text(frame.left - LABEL_GAP) + "\" y=\"" +
                  coordinate_text(at + 4) + "\">" + xml_text(ticks.label(i)) + "</text>\n";
    }
    out += "<path d=\"" + grid + "\" stroke=\"#e4e4e4\"/>\n";
    out += "<path d=\"" + marks + "\" stroke=\"black\"/>\n";
    out += "<g text-anchor=\"end\">\n" + labels + "</g>\n";
}

// The points as dots: each a round-capped stroke of no length, the smallest way to draw one.
void put_points(std::string& out, const std::vector<PlotPoint>& points, const Scale& x,
                const Scale& y, double intercept, double slope, bool residuals) {
    const PointMarks marks = point_marks(points.size());
    std::string path;
    path.reserve(points.size() * 16);
    for (const PlotPoint& point : points) {
        const double height = residuals ? residual(point, intercept, slope) : point.y;
        if (!std::isfinite(height)) continue;
        path += "M" + coordinate_text(x.at(point.x)) + " " + coordinate_text(y.at(height)) + "h0";
    }
    out += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + POINT_COLOUR +
           "\" stroke-opacity=\"" + coordinate_text(marks.opacity) + "\" stroke-width=\"" +
           coordinate_text(marks.diameter) + "\" stroke-linecap=\"round\"/>\n";
}

// The height on the picture of one edge of the band (`side` +1 above the line, -1 below) at a
// fitted value and half-width, held within a wide margin about the frame. An edge far off the
// picture, or past the largest double, is clipped away all the same; held, its numbers stay
// finite, and the part of the band inside the frame moves by far less than a pixel.
double band_edge(const Scale& y, double fit, double width, int side) {
    constexpr double MARGIN = 1e6;
    const double value = std::isinf(fit) ? fit : fit + side * width;
    const double at = y.at(value);
    if (std::isnan(at)) return side > 0 ? -MARGIN : MARGIN;
    return std::clamp(at, -MARGIN, MARGIN);
}

// The band about the line, its upper edge left to right and its lower edge back, clipped to
// the points' frame.
void put_band(std::string& out, const MeanBand& band, const Scale& x, const Scale& y,
              double intercept, double slope) {
    std::string upper;
    std::string lower;
    for (int i = 0; i <= BAND_STEPS; ++i) {
        // Near the largest doubles a step's reach from the axis's start can pass what a double
        // holds: such steps are weighed from both ends instead.
        const double reach = (x.to - x.from) * i;
        const double share = static_cast<double>(i) / BAND_STEPS;
        const double at = std::isfinite(reach) ? x.from + reach / BAND_STEPS
                                               : x.from * (1 - share) + x.to * share;
        const double fit = intercept + slope * at;
        const double width = band.half_width(at);
        upper += (i == 0 ? "M" : "L") + coordinate_text(x.at(at)) + " " +
                 coordinate_text(band_edge(y, fit, width, 1));
        lower = "L" + coordinate_text(x.at(at)) + " " +
                coordinate_text(band_edge(y, fit, width, -1)) + lower;
    }
    out += "<path d=\"" + upper + lower + "Z\" fill=\"" + LINE_COLOUR + "\" fill-opacity=\"" +
           BAND_OPACITY + "\" clip-path=\"url(#points-frame)\"/>\n";
}

// Whether the band can be drawn in doubles across the axis.
bool band_drawable(const MeanBand& band, const Scale& x) {
    return std::isfinite(band.half_width(x.from) * 4) && std::isfinite(band.half_width(x.to) * 4);
}

// The level as a percentage for the legend: "95", "99.9".
std::string percent_text(double level) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, level * 100, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}

// The legend's row: what the dots, the line and the band are, each after a swatch of it.
void put_legend(std::string& out, double left, const std::string& points_words,
                const PointMarks& marks, const std::string& band_words) {
    const double middle = LEGEND_BASELINE - 4;
    double at = left;
    const auto words = [&](const std::string& text) {
        out += "<text x=\"" + coordinate_text(at) + "\" y=\"" + coordinate_text(LEGEND_BASELINE) +
               "\" fill=\"#555555\">" + xml_text(text) + "</text>\n";
        at += static_cast<double>(shown_width(text)) * LABEL_CHARACTER_WIDTH + LEGEND_ITEM_GAP;
    };
    out += "<circle cx=\"" + coordinate_text(at + SWATCH_WIDTH / 2) + "\" cy=\"" +
           coordinate_text(middle) + "\" r=\"" +
           coordinate_text(std::max(2.0, marks.diameter / 2)) + "\" fill=\"" + POINT_COLOUR +
           "\" fill-opacity=\"" + coordinate_text(marks.opacity) + "\"/>\n";
    at += SWATCH_WIDTH + SWATCH_GAP;
    words(points_words);
    out += "<path d=\"M" + coordinate_text(at) + " " + coordinate_text(middle) + "h" +
           coordinate_text(SWATCH_WIDTH) + "\" stroke=\"" + LINE_COLOUR +
           "\" stroke-width=\"1.6\"/>\n";
    at += SWATCH_WIDTH + SWATCH_GAP;
    words("fitted line");
    if (band_words.empty()) return;
    out += "<rect x=\"" + coordinate_text(at) + "\" y=\"" + coordinate_text(middle - 6) +
           "\" width=\"" + coordinate_text(SWATCH_WIDTH) + "\" height=\"12\" fill=\"" +
           LINE_COLOUR + "\" fill-opacity=\"" + BAND_OPACITY + "\"/>\n";
    at += SWATCH_WIDTH + SWATCH_GAP;
    words(band_words);
}

// An axis's name with what its labels leave out: "time (×10⁵ +1.7×10⁹)".
std::string annotated(const std::string& name, const AxisTicks& ticks) {
    const std::string annotation = ticks.annotation();
    return annotation.empty() ? name : name + " (" + xml_text(annotation) + ")";
}

// The name of an axis, beside it and turned to read upwards.
void put_y_name(std::string& out, const std::string& name, const Frame& frame, double at_x) {
    const std::string x = coordinate_text(at_x);
    const std::string y = coordinate_text((frame.top + frame.bottom) / 2);
    out += "<text x=\"" + x + "\" y=\"" + y + "\" text-anchor=\"middle\" transform=\"rotate(-90 " +
           x + " " + y + ")\">" + name + "</text>\n";
}

// The equation's text (not yet escaped) with the given names.
std::string equation_with(const PlotContent& content, std::string_view x_name,
                          std::string_view y_name) {
    const FitFigures& figures = *content.figures;
    const std::string y = y_name.empty() ? "y" : shown_text(y_name, EQUATION_NAME_LIMIT);
    const std::string x = x_name.empty() ? "x" : shown_text(x_name, EQUATION_NAME_LIMIT);
    Figure slope = figures.slope;
    const bool falling = slope.value < 0 || std::signbit(slope.value);
    slope.value = std::fabs(slope.value);
    std::string text = y + " = " + figure_with_error(figures.intercept, figures.se_intercept) +
                       (falling ? " \xE2\x88\x92 " : " + ") +  // U+2212, the minus sign
                       figure_with_error(slope, figures.se_slope) + " " + x;
    if (figures.r2.state == FigureState::value)
        text += ",  r\xC2\xB2 = " + r2_text(figures.r2.value);
    return text;
}

// The width of a line of text at the equation's size, about.
double equation_width(const std::string& text) {
    return static_cast<double>(shown_width(text)) * EQUATION_CHARACTER_WIDTH;
}

// "y = a (±se) + b (±se) x, r² = ...", the names in place of y and x where the line has room
// for them (they stand by the axes either way).
std::string equation(const PlotContent& content, double room) {
    const std::string named = equation_with(content, content.x_name, content.y_name);
    if (equation_width(named) <= room) return xml_text(named);
    return xml_text(equation_with(content, "", ""));
}

}  // namespace

PointMarks point_marks(std::size_t drawn) {
    const double n = std::max<double>(1, static_cast<double>(drawn));
    return {
        std::clamp(LARGEST_DOT * std::sqrt(std::sqrt(FEW_FOR_SIZE / n)), SMALLEST_DOT, LARGEST_DOT),
        std::clamp(MOST_OPAQUE * std::sqrt(std::sqrt(FEW_FOR_OPACITY / n)), LEAST_OPAQUE,
                   MOST_OPAQUE)};
}

bool drawable(const PlotContent& content) {
    const PlotSample& sample = *content.sample;
    // Twice a span, or a value, finite: room for the axes' padding and the scale's division.
    const auto spans = [](double low, double high) {
        return std::isfinite(low) && std::isfinite(high) && std::isfinite((high - low) * 2);
    };
    if (!spans(sample.min_x(), sample.max_x()) || !spans(sample.min_y(), sample.max_y())) {
        return false;
    }
    const double intercept = content.figures->intercept.value;
    const double slope = content.figures->slope.value;
    for (const double x : {sample.min_x(), sample.max_x()}) {
        if (!std::isfinite((intercept + slope * x) * 2)) return false;
    }
    const std::vector<PlotPoint> points = sample.points();
    return std::all_of(points.begin(), points.end(), [&](const PlotPoint& point) {
        return std::isfinite(residual(point, intercept, slope) * 4);
    });
}

std::string plot_svg(const PlotContent& content) {
    const PlotSample& sample = *content.sample;
    const double intercept = content.figures->intercept.value;
    const double slope = content.figures->slope.value;
    const std::vector<PlotPoint> points = sample.points();

    // Step 1: the axes' ticks, and the left margin their labels need.
    const AxisTicks y_ticks = padded_ticks(sample.min_y(), sample.max_y(), Y_INTERVALS);
    const AxisTicks r_ticks = residual_ticks(points, intercept, slope);
    const double left =
        AXIS_NAME_ROOM + LABEL_GAP +
        static_cast<double>(std::max(longest_label(y_ticks), longest_label(r_ticks))) *
            LABEL_CHARACTER_WIDTH;
    const Frame points_frame{left, POINTS_TOP, WIDTH - RIGHT_MARGIN, POINTS_BOTTOM};
    const Frame residuals_frame{left, RESIDUALS_TOP, WIDTH - RIGHT_MARGIN, RESIDUALS_BOTTOM};
    const AxisTicks x_axis = x_ticks(sample.min_x(), sample.max_x(), points_frame.right - left);

    // Step 2: the scales from values to pixels.
    const Scale x = scale_of(x_axis, points_frame.left, points_frame.right);
    const Scale y = scale_of(y_ticks, points_frame.bottom, points_frame.top);
    const Scale r = scale_of(r_ticks, residuals_frame.bottom, residuals_frame.top);

    // Step 3: the document.
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           std::to_string(WIDTH) + "\" height=\"" + std::to_string(HEIGHT) + "\" viewBox=\"0 0 " +
           std::to_string(WIDTH) + " " + std::to_string(HEIGHT) +
           "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"11\">\n";
    out += "<title>" + xml_text(shown_text(content.title, AXIS_NAME_LIMIT)) + "</title>\n";
    out += "<defs><clipPath id=\"points-frame\"><rect x=\"" + coordinate_text(left) + "\" y=\"" +
           coordinate_text(POINTS_TOP) + "\" width=\"" +
           coordinate_text(points_frame.right - left) + "\" height=\"" +
           coordinate_text(POINTS_BOTTOM - POINTS_TOP) + "\"/></clipPath></defs>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += "<text x=\"" + coordinate_text(left) + "\" y=\"22\" font-size=\"14\">" +
           equation(content, points_frame.right - left) + "</text>\n";
    const std::string points_words =
        std::to_string(sample.count()) + (sample.count() == 1 ? " point" : " points") +
        (points.size() < sample.count() ? ", " + std::to_string(points.size()) + " of them drawn"
                                        : std::string());
    std::optional<MeanBand> band = MeanBand::of(*content.figures, sample.count(), content.level);
    if (band && !band_drawable(*band, x)) band.reset();
    put_legend(out, left, points_words, point_marks(points.size()),
               band ? percent_text(content.level) + "% confidence band of the line" : "");

    // Step 4: the points' panel, from the back: the grid, the band, the line, the points.
    put_x_ticks(out, x_axis, x, points_frame, false);
    put_y_ticks(out, y_ticks, y, points_frame);
    if (band) put_band(out, *band, x, y, intercept, slope);
    out += "<line x1=\"" + coordinate_text(x.at(x.from)) + "\" y1=\"" +
           coordinate_text(y.at(intercept + slope * x.from)) + "\" x2=\"" +
           coordinate_text(x.at(x.to)) + "\" y2=\"" +
           coordinate_text(y.at(intercept + slope * x.to)) + "\" stroke=\"" + LINE_COLOUR +
           "\" stroke-width=\"1.6\" clip-path=\"url(#points-frame)\"/>\n";
    put_points(out, points, x, y, intercept, slope, false);
    put_frame(out, points_frame);

    put_x_ticks(out, x_axis, x, residuals_frame, true);
    put_y_ticks(out, r_ticks, r, residuals_frame);
    out += "<path d=\"M" + coordinate_text(left) + " " + coordinate_text(r.at(0)) + "H" +
           coordinate_text(residuals_frame.right) + "\" stroke=\"" + LINE_COLOUR +
           "\" stroke-width=\"1.2\"/>\n";
    put_points(out, points, x, r, intercept, slope, true);
    put_frame(out, residuals_frame);

    // Step 5: the axes' names.
    const std::string x_name = annotated(shown_name(content.x_name, "x", AXIS_NAME_LIMIT), x_axis);
    out += "<text x=\"" + coordinate_text((left + points_frame.right) / 2) + "\" y=\"" +
           coordinate_text(RESIDUALS_BOTTOM + 44) + "\" text-anchor=\"middle\" font-size=\"13\">" +
           x_name + "</text>\n";
    put_y_name(out,
               "<tspan font-size=\"13\">" +
                   annotated(shown_name(content.y_name, "y", AXIS_NAME_LIMIT), y_ticks) +
                   "</tspan>",
               points_frame, 16);
    put_y_name(out, annotated("residual", r_ticks), residuals_frame, 16);
    out += "</svg>\n";
    return out;
}

}  // namespace linefit::batch
