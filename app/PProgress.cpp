#include "app/PProgress.h"

int PDownloadPercent(int64_t total, int64_t done)
{
    float percent = float(done) / float(total - 1) * 100.0f;
    // Compared before the conversion: converting NaN or infinity to int is
    // undefined.
    if (!(percent >= 0.0f))
        return 0;
    if (percent > 100.0f)
        return 100;
    return int(percent);
}
