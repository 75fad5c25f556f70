// The exact sums: the fixed words against big integers, the fast way against the general way
// on points shaped to move between them (new scales, values too large for 64 bits, long
// texts), and sums of parts merged in any order against the sums of the whole.
#include "numeric/exact/exact_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/exact_points.h"

namespace linefit {
namespace {

// Keeps a plain reference beside the sums under test: BigInteger totals beside FixedSum, and
// PointSums fed by big_decimal beside ExactSums. random_value writes numbers in mixed forms as
// text, and add_both gives each point to both sides, so that the two can be compared at the end.
// The merging tests deal the points out to several ExactSums, merge these in shuffled order and
// compare the result with sums that took every point directly. The generators have fixed seeds, so
// a failure can be repeated with the same build.
constexpr std::int64_t MOST = std::numeric_limits<std::int64_t>::max();

TEST(FixedSum, SumsOfValuesAndProductsMatchBigIntegers) {
    std::mt19937_64 random(99);
    FixedSum<2> values;
    // Products need the wider sum: each can come close to 2^126, and 20000 of them to about 2^140,
    // past what two 64-bit words hold.
    FixedSum<3> products;
    BigInteger value_total;
    BigInteger product_total;
    const std::int64_t extremes[] = {0, 1, -1, MOST, -MOST, MOST - 1, -MOST + 1};
    for (int i = 0; i < 20000; ++i) {
        std::int64_t a;
        std::int64_t b;
        // Every third round takes both operands from the extremes, which random draws would hardly
        // ever hit.
        if (i % 3 == 0) {
            a = extremes[random() % 7];
            b = extremes[random() % 7];
        } else {
            // The random shift of 0 to 63 bits spreads the operands over all magnitudes; without
            // it nearly all would be close to the largest.
            a = static_cast<std::int64_t>(random() >> (random() % 64)) * ((random() & 1) ? 1 : -1);
            b = static_cast<std::int64_t>(random() >> (random() % 64)) * ((random() & 1) ? 1 : -1);
            // The lowest 64-bit value has no positive counterpart, so -MOST stands in for it.
            if (a == std::numeric_limits<std::int64_t>::min()) a = -MOST;
            if (b == std::numeric_limits<std::int64_t>::min()) b = -MOST;
        }
        values.add(a);
        products.add_product(a, b);
        value_total += a;
        product_total += BigInteger(a) * b;
        // Compared after every addition, so that i names the first wrong step and a later addition
        // cannot cancel the error.
        ASSERT_EQ(values.to_big(), value_total) << i;
        ASSERT_EQ(products.to_big(), product_total) << i;
    }
}

TEST(FixedSum, ManyLargestProductsStayExact) {
    FixedSum<3> up;
    FixedSum<3> down;
    // The totals reach about 2^142 in size, one positive and one negative, so carries run into the
    // high bits with both signs.
    for (int i = 0; i < 100000; ++i) {
        up.add_product(MOST, MOST);
        down.add_product(-MOST, MOST);
    }
    EXPECT_EQ(up.to_big(), BigInteger(100000) * MOST * MOST);
    EXPECT_EQ(down.to_big(), -BigInteger(100000) * MOST * MOST);
}

// A point's values as texts, with the forms that move the exact sums between their ways.
std::string random_value(std::mt19937_64& random) {
    // Kinds 0 to 2 give large exponents, long fractions and tiny values; the other seven in ten
    // are plain decimals of at most 12 random digits with up to 8 decimals.
    const int kind = static_cast<int>(random() % 10);
    std::string text = (random() & 1) ? "-" : "";
    if (kind == 0)
        return text + std::to_string(random() % 1000) + "e" + std::to_string(random() % 300);
    // Two random 64-bit numbers side by side make a fraction of up to 40 digits.
    if (kind == 1) return text + "1." + std::to_string(random()) + std::to_string(random());
    if (kind == 2) return text + "0.00000" + std::to_string(random() % 100000) + "e-30";
    const int decimals = static_cast<int>(random() % 9);
    std::string digits = std::to_string(random() % 1000000000000);
    // Pads with zeros until a digit stands before the point: "7" with 3 decimals gets 3 + 1 - 1 =
    // 3 zeros, and "0007" then becomes "0.007".
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - decimals, ".");
    return text + digits;
}

// The point added to both: the exact sums as a reader adds it, and plain big sums.
void add_both(ExactSums& sums, PointSums& reference, const std::string& x, const std::string& y) {
    // A failed ASSERT leaves only this helper, before either side has taken the point; the calling
    // test goes on.
    ASSERT_TRUE(test::both_numbers(x, y)) << x << " " << y;
    test::add_as_read(sums, x, y);
    add_point(reference, big_decimal(x, '.'), big_decimal(y, '.'));
}

TEST(ExactSums, TheFastWayGivesTheGeneralWaysSums) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937_64 random(seed);
        ExactSums sums;
        PointSums reference;
        const int points = 1 + static_cast<int>(random() % 300);
        // The language does not fix which of the two random_value arguments is evaluated first, so
        // another compiler may swap x and y. Both sides still get the same pair.
        for (int i = 0; i < points; ++i)
            add_both(sums, reference, random_value(random), random_value(random));
        EXPECT_TRUE(same_sums(sums.total(), reference)) << "seed " << seed;
        EXPECT_EQ(sums.count(), reference.count);
    }
}

TEST(ExactSums, ScalesGrowAsDecimalsArrive) {
    ExactSums sums;
    PointSums reference;
    // 1, 1.5 and 1.25 need no, one and two decimals, so sums already held at a coarser scale must
    // be brought to the finer one. 9223372036854775 sits near the 64-bit edge: times 1000 it still
    // fits a signed word, times 10000 it does not.
    const char* points[][2] = {
        {"1", "2"},        {"1.5", "2"}, {"1.25", "2.125"},        {"100", "0.001"},
        {"1e-40", "1e40"}, {"3", "4"},   {"9223372036854775", "1"}};
    for (const auto& point : points)
        add_both(sums, reference, point[0], point[1]);
    EXPECT_TRUE(same_sums(sums.total(), reference));
}

TEST(ExactSums, PartsMergedInAnyOrderMakeTheWhole) {
    std::mt19937_64 random(5);
    std::vector<std::pair<std::string, std::string>> points;
    for (int i = 0; i < 400; ++i)
        points.emplace_back(random_value(random), random_value(random));
    ExactSums whole;
    PointSums reference;
    for (const auto& [x, y] : points)
        add_both(whole, reference, x, y);

    for (int trial = 0; trial < 20; ++trial) {
        std::vector<ExactSums> parts(1 + random() % 8);
        for (const auto& [x, y] : points) {
            // add_both needs a reference to fill; this one is thrown away, as the merged parts are
            // compared with whole.
            PointSums ignored;
            add_both(parts[random() % parts.size()], ignored, x, y);
        }
        std::shuffle(parts.begin(), parts.end(), random);
        ExactSums merged;
        for (const ExactSums& part : parts)
            merged.merge(part);
        EXPECT_TRUE(same_sums(merged.total(), whole.total())) << "trial " << trial;
        EXPECT_EQ(merged.count(), whole.count());
    }
}

TEST(ExactSums, PointsOfEveryScaleKeptApartMakeTheTotalAtTheFinestScale) {
    // Points whose scales fall in different bands, in every order and cut into parts: the
    // total is the reference's, integer for integer and at the same scales, as a --sums
    // record shows them.
    const std::string long_fraction = "0." + std::string(990, '7') + "3";
    // Large and tiny exponents are paired across x and y, so that the two scales vary
    // independently of each other.
    const char* const shapes[][2] = {{"1e19", "1"},       {"6.020001e+23", "1.5"},
                                     {"1e-320", "2"},     {"3", "1e-300"},
                                     {"1.25", "2.125"},   {"1e-60", "1e-60"},
                                     {"-7e-37", "1e30"},  {"0", "0"},
                                     {"1e-100", "1e-37"}, {"12345678901234567890.5", "-0.25"}};
    std::vector<std::pair<std::string, std::string>> points;
    for (const auto& shape : shapes)
        points.emplace_back(shape[0], shape[1]);
    // The fraction has 991 decimals and appears once as x and once as y, so a single point sets
    // the finest scale on each side and all the other points must be brought to it.
    points.emplace_back(long_fraction, "1");
    points.emplace_back("1", long_fraction);
    std::mt19937_64 random(26);
    for (int trial = 0; trial < 10; ++trial) {
        std::shuffle(points.begin(), points.end(), random);
        PointSums reference;
        // One, two and three parts in turn, so some trials merge a single part and others parts
        // that never saw the finest scale.
        std::vector<ExactSums> parts(1 + trial % 3);
        for (std::size_t i = 0; i < points.size(); ++i)
            add_both(parts[i % parts.size()], reference, points[i].first, points[i].second);
        ExactSums merged;
        for (const ExactSums& part : parts)
            merged.merge(part);
        const PointSums total = merged.total();
        EXPECT_EQ(total.count, reference.count) << "trial " << trial;
        // The scales are compared on their own because equal values could be held at different
        // scales, and the integers below match only when the scales do.
        EXPECT_EQ(total.scale_x, reference.scale_x) << "trial " << trial;
        EXPECT_EQ(total.scale_y, reference.scale_y) << "trial " << trial;
        EXPECT_TRUE(total.x == reference.x && total.y == reference.y && total.xx == reference.xx &&
                    total.xy == reference.xy && total.yy == reference.yy)
            << "trial " << trial;
    }
}

}  // namespace
}  // namespace linefit
