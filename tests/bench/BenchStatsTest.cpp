#include "bench/BenchStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct SummaryCase
{
    std::vector<double> samples;
    double median;
    double min;
    double max;
};

// An even count takes the mean of the two middle samples, not either one:
// two samples of 1 and 9 must not report 9 (or 1) as the typical figure.
TEST(BenchStatsTest, SummariseGivesMedianMinMax)
{
    const SummaryCase cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{4.0}, 4.0, 4.0, 4.0},
        {{9.0, 1.0}, 5.0, 1.0, 9.0},
        {{3.0, 1.0, 2.0}, 2.0, 1.0, 3.0},
        {{7.0, 1.0, 3.0, 100.0}, 5.0, 1.0, 100.0},
    };
    for (const SummaryCase& c : cases)
    {
        const bench::Figure figure = bench::Summarise(c.samples);
        EXPECT_EQ(figure.count, c.samples.size());
        EXPECT_DOUBLE_EQ(figure.median, c.median);
        EXPECT_DOUBLE_EQ(figure.min, c.min);
        EXPECT_DOUBLE_EQ(figure.max, c.max);
    }
}

// Sides take turns at going first; warm-up rounds run but are not kept.
TEST(BenchStatsTest, InterleaveAlternatesAndDropsWarmUp)
{
    std::string order;
    double nextA = 0.0;
    double nextB = 100.0;
    std::vector<double> a;
    std::vector<double> b;
    const bool ok = bench::Interleave(
        1, 3, [&] { order += 'a'; return nextA++; }, [&] { order += 'b'; return nextB++; }, &a, &b);
    EXPECT_TRUE(ok);
    EXPECT_EQ(order, "abbaabba");
    EXPECT_EQ(a, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(b, (std::vector<double>{101.0, 102.0, 103.0}));
}

// A failed sample ends the comparison: no side runs after it, and it is kept
// by neither.
TEST(BenchStatsTest, InterleaveStopsAtAFailure)
{
    std::string order;
    int calls = 0;
    std::vector<double> a;
    std::vector<double> b;
    const bool ok = bench::Interleave(
        0, 4, [&] { order += 'a'; return 1.0; }, [&] { order += 'b'; return ++calls == 2 ? -1.0 : 2.0; }, &a, &b);
    EXPECT_FALSE(ok);
    EXPECT_EQ(order, "abb");
    EXPECT_EQ(a, (std::vector<double>{1.0}));
    EXPECT_EQ(b, (std::vector<double>{2.0}));
}

}  // namespace
