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
        figures.outcome = FitOutcome::fitted;
        figures.intercept = value(1.0123);
        figures.slope = value(slope);
        figures.se_intercept = value(0.34);
        figures.se_slope = value(0.031);
        figures.r2 = value(0.99871);
    }
    PlotContent content(std::string_view x_name = "", std::string_view y_name = "",
                        std::string_view title = "data.csv") const {
        PlotContent c;
        c.title = title;
        c.x_name = x_name;
        c.y_name = y_name;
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
        const std::size_t end = svg.find("/>", at);
        const std::string element = svg.substr(at, end - at);
        if (element.find("stroke-linecap=\"round\"") == std::string::npos) continue;
        panels.emplace_back();
        const char* c = element.c_str() + 9;
        while (*c == 'M') {
            char* next = nullptr;
            const double x = std::strtod(c + 1, &next);
            const double y = std::strtod(next + 1, &next);
            panels.back().emplace_back(x, y);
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
    EXPECT_NE(svg.find(">a\\x01\\xFF</tspan>"), std::string::npos) << svg;
}

// Every dot lies inside its panel's frame: the points' panel, then the residuals'.
TEST(PlotSvg, DotsInsideTheirPanels) {
    for (const bool falling : {false, true}) {
        const SmallFit fit(falling);
        const auto panels = dots(plot_svg(fit.content()));
        ASSERT_EQ(panels.size(), 2u);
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

}  // namespace
}  // namespace linefit::batch
