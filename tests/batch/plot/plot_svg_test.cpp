// The picture's document: well-formed, every outside text escaped, the equation as a reader
// wants it, and every point inside its panel.
#include "batch/plot/plot_svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/xml_check.h"

namespace linefit::batch {
namespace {

// The tests put together figures and a sample by hand, let plot_svg turn them into a document, and
// then search its text or read dot positions back from its paths. XmlCheck parses the document
// separately, because a text search can succeed in broken XML. Many searches spell out attributes
// in order and numbers as written, so a change to the writer's format fails them even when the
// picture looks the same.
Figure value(double v) {
    return {FigureState::value, v};
}

// A small fit: y = 1 + 2x with alternating residuals of ±0.5 (or, falling, y = 1 - 2x).
struct SmallFit {
    explicit SmallFit(bool falling = false) {
        const double slope = falling ? -2 : 2;
        for (int i = 1; i <= 12; ++i) {
            const double x = i * 1.5;
            sample.add(static_cast<std::uint64_t>(i), x, 1 + slope * x + (i % 2 ? 0.5 : -0.5));
        }
        // Set by hand, not fitted from the points: the intercept is 1.0123 although the points lie
        // about 1, so the texts expected below depend on these figures alone. The mean of x does
        // match: 1.5 × 6.5 = 9.75.
        figures.outcome = FitOutcome::fitted;
        figures.intercept = value(1.0123);
        figures.slope = value(slope);
        figures.se_intercept = value(0.34);
        figures.se_slope = value(0.031);
        figures.r2 = value(0.99871);
        figures.mean_x = value(9.75);
        figures.resid_sd = value(0.55);
    }
    PlotContent content(std::string_view x_name = "", std::string_view y_name = "",
                        std::string_view title = "data.csv") const {
        PlotContent c;
        c.title = title;
        c.x_name = x_name;
        c.y_name = y_name;
        // The content points into this object, so the SmallFit must outlive it.
        c.figures = &figures;
        c.sample = &sample;
        return c;
    }
    PlotSample sample;
    FitFigures figures;
};

// The dots of each panel: the M x y h0 steps of the round-capped paths, in document order.
std::vector<std::vector<std::pair<double, double>>> dots(const std::string& svg) {
    std::vector<std::vector<std::pair<double, double>>> panels;
    for (std::size_t at = svg.find("<path d=\"M"); at != std::string::npos;
         at = svg.find("<path d=\"M", at + 1)) {
        // The search stays within one element, so a later path's round caps are not taken for this
        // one's.
        const std::size_t end = svg.find("/>", at);
        const std::string element = svg.substr(at, end - at);
        // Another path may start the same way; only round caps mark one as dots.
        if (element.find("stroke-linecap=\"round\"") == std::string::npos) continue;
        panels.emplace_back();
        // Nine characters are the length of the opening up to and including the quote, which
        // leaves c on the first M.
        const char* c = element.c_str() + 9;
        while (*c == 'M') {
            char* next = nullptr;
            const double x = std::strtod(c + 1, &next);
            // The first number ends at a single separator, which is stepped over.
            const double y = std::strtod(next + 1, &next);
            panels.back().emplace_back(x, y);
            // This lands on the next M, or on the closing quote, which ends the loop.
            c = next + 2;  // past "h0"
        }
    }
    return panels;
}

TEST(PlotSvg, AWellFormedPictureOfTheFit) {
    const SmallFit fit;
    const std::string svg = plot_svg(fit.content());
    test::XmlCheck check(svg);
    EXPECT_EQ(check.fault(), std::nullopt) << svg;
    ASSERT_FALSE(check.elements().empty());
    EXPECT_EQ(check.elements().front(), "svg");
    EXPECT_NE(svg.find("version=\"1.1\" width=\"720\" height=\"640\""), std::string::npos);
    // Each coefficient is rounded to its own error: 1.0123 with 0.34 gives 1.01, and 2 with 0.031
    // gives 2.000.
    EXPECT_NE(svg.find(">y = 1.01 (\xC2\xB1"
                       "0.34) + 2.000 (\xC2\xB1"
                       "0.031) x,  r\xC2\xB2 = "
                       "0.9987</text>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find(">12 points</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>data.csv</title>"), std::string::npos);
    EXPECT_EQ(plot_svg(fit.content()), svg);  // the same bytes every time
}

TEST(PlotSvg, AFallingLineReadsWithAMinus) {
    const SmallFit fit(true);
    const std::string svg = plot_svg(fit.content("t", "level"));
    // The slope's sign becomes the operator between the terms, so the number after it has none;
    // the column names stand in for y and x.
    EXPECT_NE(svg.find(">level = 1.01 (\xC2\xB1"
                       "0.34) \xE2\x88\x92 2.000 (\xC2\xB1"
                       "0.031) t,"),
              std::string::npos)
        << svg;
}

TEST(PlotSvg, NamesAreEscaped) {
    const SmallFit fit;
    const std::string svg = plot_svg(fit.content("<&\">'", "a\x01\xFF", "<x&y>.csv"));
    test::XmlCheck check(svg);
    EXPECT_EQ(check.fault(), std::nullopt) << svg;
    EXPECT_NE(svg.find("&lt;&amp;&quot;&gt;&apos;</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<title>&lt;x&amp;y&gt;.csv</title>"), std::string::npos) << svg;
    // The control character and the bad byte are spelled out before the XML escapes apply, which
    // alone would turn both into U+FFFD.
    EXPECT_NE(svg.find(">a\\x01\\xFF</tspan>"), std::string::npos) << svg;
}

// Every dot lies inside its panel's frame: the points' panel, then the residuals'.
TEST(PlotSvg, DotsInsideTheirPanels) {
    for (const bool falling : {false, true}) {
        const SmallFit fit(falling);
        const auto panels = dots(plot_svg(fit.content()));
        // The loop below indexes both panels, so the test must stop here if one is missing.
        ASSERT_EQ(panels.size(), 2u);
        // SVG's y grows downwards, so a panel's top is its smaller number.
        const double tops[] = {56, 456};
        const double bottoms[] = {432, 566};
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_EQ(panels[p].size(), 12u);
            for (const auto& [x, y] : panels[p]) {
                EXPECT_GE(x, 30);
                EXPECT_LE(x, 696);
                EXPECT_GE(y, tops[p]) << p;
                EXPECT_LE(y, bottoms[p]) << p;
            }
        }
    }
}

// From the back: the band, the line, then the points, so that no point hides under the line;
// a legend names all three. A line through every point has no band, nor a word for one.
TEST(PlotSvg, PointsOverTheLineOverTheBand) {
    SmallFit fit;
    std::string svg = plot_svg(fit.content());
    // SVG paints elements in document order, so positions in the text tell what lies on top.
    const std::size_t band = svg.find("fill-opacity=\"0.18\" clip-path");
    const std::size_t line = svg.find("<line ");
    const std::size_t points = svg.find("stroke-linecap=\"round\"");
    EXPECT_LT(band, line) << svg;
    EXPECT_LT(line, points) << svg;
    // A failed search gives npos, the largest value, which would pass the comparison above; hence
    // this check.
    EXPECT_NE(points, std::string::npos);
    EXPECT_NE(svg.find(">fitted line</text>"), std::string::npos);
    EXPECT_NE(svg.find(">95% confidence band of the line</text>"), std::string::npos);
    fit.figures.resid_sd = value(0);
    svg = plot_svg(fit.content());
    // The positions agree only if no clip-path follows the first one that closes its element in
    // this way.
    EXPECT_EQ(svg.find("clip-path=\"url(#points-frame)\"/>"), svg.rfind("clip-path")) << svg;
    EXPECT_EQ(svg.find("confidence band"), std::string::npos);
    // The band needs a spread above zero, so it is restored before another level is tried.
    fit.figures.resid_sd = value(0.55);
    PlotContent content = fit.content();
    content.level = 0.999;
    EXPECT_NE(plot_svg(content).find(">99.9% confidence band"), std::string::npos);
}

// A few points large and solid, a crowd small and translucent.
TEST(PlotSvg, PointMarksByCount) {
    struct Case {
        std::size_t drawn;
        double diameter, opacity;
    };
    // The diameters fit 7 / (n / 10)^¼, held between 1.5 and 7: for 100 points, 7 / 1.778 = 3.94.
    // For 5000 it would be 1.48, so the lower limit holds. Opacity stays between 0.3 and 0.9, and
    // no points at all get the largest mark.
    const Case cases[] = {
        {0, 7, 0.9},       {1, 7, 0.9},       {10, 7, 0.9},
        {12, 6.69, 0.9},   {100, 3.94, 0.9},  {1000, 2.21, 0.51},
        {5000, 1.5, 0.34}, {5004, 1.5, 0.34}, {1000000, 1.5, 0.3},
    };
    for (const Case& c : cases) {
        const PointMarks marks = point_marks(c.drawn);
        // Half a unit of the table's last decimal.
        EXPECT_NEAR(marks.diameter, c.diameter, 0.005) << c.drawn;
        EXPECT_NEAR(marks.opacity, c.opacity, 0.005) << c.drawn;
    }
    const SmallFit fit;
    // Ties the helper to the document: the fit's 12 points get the table's 6.69.
    EXPECT_NE(plot_svg(fit.content()).find("stroke-opacity=\"0.9\" stroke-width=\"6.69\""),
              std::string::npos);
}

// Axis numbers have the true minus sign; an axis far from zero, or of tiny values, names the
// offset or the power of ten its labels leave out.
TEST(PlotSvg, AxesNameTheirOffsetAndScale) {
    PlotSample sample;
    for (int i = 0; i <= 12; ++i) {
        const double t = 1700000000 + i * 50000;
        // The trend climbs 2e-6 a step, with residuals of -1e-6, 0 and 1e-6 in turn. Drift thus
        // runs from -1e-6 to 2.3e-5.
        sample.add(static_cast<std::uint64_t>(i + 1), t, (i % 3 - 1) * 1e-6 + i * 2e-6);
    }
    FitFigures figures;
    figures.outcome = FitOutcome::fitted;
    // The slope is 4e-11, and 4e-11 × 1.7e9 = 0.068, so this intercept puts the line at zero at
    // the first point.
    figures.intercept = value(-0.068);
    figures.slope = value(2e-6 / 50000);
    figures.se_intercept = value(0.001);
    figures.se_slope = value(1e-12);
    figures.mean_x = value(1700300000);
    figures.resid_sd = value(0.8e-6);
    PlotContent content;
    content.title = "clock.csv";
    content.x_name = "seconds";
    content.y_name = "drift";
    content.figures = &figures;
    content.sample = &sample;
    const std::string svg = plot_svg(content);
    test::XmlCheck check(svg);
    EXPECT_EQ(check.fault(), std::nullopt) << svg;
    // A label L stands for L × 10^5 + 1.7 × 10^9: 3 means 1700300000.
    EXPECT_NE(svg.find(">seconds (\xC3\x97"
                       "10\xE2\x81\xB5 +1.7\xC3\x97"
                       "10\xE2\x81\xB9)</text>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find(">drift (\xC3\x97"
                       "10\xE2\x81\xBB\xE2\x81\xB5)</tspan>"),
              std::string::npos)
        << svg;
    // The residuals' axis picks its own power: they reach only 1e-6, while drift reaches 2.3e-5.
    EXPECT_NE(svg.find(">residual (\xC3\x97"
                       "10\xE2\x81\xBB\xE2\x81\xB6)</text>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find(">\xE2\x88\x92"
                       "1.0</text>"),
              std::string::npos)
        << svg;
    // No text may start with an ASCII hyphen, as a negative label without the true minus would.
    EXPECT_EQ(svg.find(">-"), std::string::npos) << svg;
    // Catches small numbers left in the usual exponent form, such as 1e-06, anywhere in the
    // document.
    EXPECT_EQ(svg.find("e-0"), std::string::npos) << svg;
}

}  // namespace
}  // namespace linefit::batch
