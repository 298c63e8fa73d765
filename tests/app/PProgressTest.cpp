/*
 * Checks the download percentage against rows of announced total, bytes done and expected whole
 * percent.
 */
#include "app/PProgress.h"

#include <gtest/gtest.h>

namespace {

struct PercentCase
{
    int64_t total;
    int64_t done;
    int percent;
};

class PDownloadPercentTest : public ::testing::TestWithParam<PercentCase>
{
};

TEST_P(PDownloadPercentTest, Percent)
{
    const PercentCase& row = GetParam();
    EXPECT_EQ(row.percent, PDownloadPercent(row.total, row.done)) << row.total << " " << row.done;
}

// The rows match done times 100 over total minus one, cut to a whole number and held within 0 to
// 100. For example, 101 and 50 give 5000/100 = 50, and 1000 and 333 give 33300/999 = 33. More than
// the total still gives 100.
INSTANTIATE_TEST_SUITE_P(Rows, PDownloadPercentTest,
                         ::testing::Values(
                             // No announced size: negative, so 0 throughout.
                             PercentCase{0, 0, 0}, PercentCase{0, 5000, 0},
                             // One byte: 0/0 is not a number, n/0 is infinite.
                             PercentCase{1, 0, 0}, PercentCase{1, 1024, 100},
                             PercentCase{101, 0, 0}, PercentCase{101, 50, 50}, PercentCase{101, 100, 100},
                             PercentCase{101, 101, 100}, PercentCase{1000, 333, 33},
                             PercentCase{int64_t(1) << 40, int64_t(1) << 39, 50}));

}  // namespace
