#pragma once

#include <cstdint>

// The busy dialog's percentage of a download: done / (total - 1) x 100 in
// 32-bit floating point, cut to an integer; a negative result or one that is
// not a number gives 0 (so a server that announces no size shows 0 %
// throughout), one above 100 gives 100.
int PDownloadPercent(int64_t total, int64_t done);
