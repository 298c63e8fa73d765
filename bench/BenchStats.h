#pragma once

// Timing and reporting shared by the benchmarks. A comparison runs its two
// sides in turn (interleaved), the side that goes first changing from round
// to round, so that a drift in the machine's load weighs on both alike; it
// reports the median of each side with the smallest and largest sample, and
// one line saying what is compared. Portable: the runs in fresh processes
// (cold figures) are in BenchProcess.h.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench
{

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds that one call of work takes.
template <class Work>
double TimeSeconds(Work&& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return SecondsSince(start);
}

struct Figure
{
    double median = 0.0;
    double min = 0.0;
    double max = 0.0;
    size_t count = 0;
};

// Median (the mean of the two middle samples for an even count), smallest
// and largest sample; all zero without samples.
inline Figure Summarise(std::vector<double> samples)
{
    Figure figure;
    figure.count = samples.size();
    if (samples.empty())
        return figure;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    figure.median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
    figure.min = samples.front();
    figure.max = samples.back();
    return figure;
}

// Calls turn(side, round) for sides 0 and 1 in every round: side 0 first in
// even rounds, side 1 first in odd ones.
template <class Turn>
void Alternate(int rounds, Turn&& turn)
{
    for (int round = 0; round < rounds; round++)
    {
        const int first = round % 2;
        turn(first, round);
        turn(1 - first, round);
    }
}

// The samples of two sides taken in turn (see Alternate). Each side's call
// returns the seconds it measured, negative when it failed; the first
// warmUp rounds are run but not kept. False as soon as a call fails.
template <class SideA, class SideB>
bool Interleave(int warmUp, int rounds, SideA&& a, SideB&& b, std::vector<double>* aSamples,
                std::vector<double>* bSamples)
{
    bool ok = true;
    Alternate(warmUp + rounds, [&](int side, int round) {
        if (!ok)
            return;
        const double seconds = side == 0 ? a() : b();
        if (seconds < 0.0)
            ok = false;
        else if (round >= warmUp)
            (side == 0 ? aSamples : bSamples)->push_back(seconds);
    });
    return ok;
}

// "  LABEL  median M UNIT  min A  max B  (N)", samples multiplied by scale
// (1e3 for milliseconds of samples in seconds, ...).
inline void PrintFigure(const char* label, const Figure& figure, double scale, const char* unit)
{
    std::printf("  %-34s median %10.3f %-5s min %10.3f  max %10.3f  (%zu)\n", label, figure.median * scale, unit,
                figure.min * scale, figure.max * scale, figure.count);
}

// Both sides of a comparison and the ratio of their medians, A over B.
inline void PrintPair(const char* labelA, const Figure& a, const char* labelB, const Figure& b, double scale,
                      const char* unit)
{
    PrintFigure(labelA, a, scale, unit);
    PrintFigure(labelB, b, scale, unit);
    std::printf("  %-34s %.3f\n", "ratio of medians", b.median > 0.0 ? a.median / b.median : 0.0);
}

}  // namespace bench
