// How the benchmark measures a row: the library's way against its floor, side by side.
#include "Measure.h"

#include <algorithm>
#include <cstdio>

namespace {

// Counter ticks in a microsecond, taken once against the performance counter over 50 ms.
double TicksPerMicrosecond() {
    // The initialiser runs on the first call and later calls reuse its result. CompareSamples
    // calls Summarise once its rounds are timed, so this busy wait falls outside that row's
    // samples.
    static const double rate = [] {
        LARGE_INTEGER frequency;
        LARGE_INTEGER start;
        LARGE_INTEGER now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const Ticks first = Now();
        // Spins until a twentieth of a second has passed: at a 10 MHz performance counter, 500,000
        // counts. Spinning rather than sleeping keeps the thread running between the two readings.
        do {
            QueryPerformanceCounter(&now);
        } while ((now.QuadPart - start.QuadPart) * 20 < frequency.QuadPart);
        const double microseconds = static_cast<double>(now.QuadPart - start.QuadPart) * 1e6 /
                                    static_cast<double>(frequency.QuadPart);
        return static_cast<double>(Now() - first) / microseconds;
    }();
    return rate;
}

} // namespace

Row Summarise(const Sample (&rounds)[Rounds], int callsPerRound) {
    double ratios[Rounds];
    double library[Rounds];
    double floor[Rounds];
    // Ticks over this give microseconds for one call: at 3,000 ticks a microsecond and 80 calls it
    // is 240,000, so a round of 480,000 ticks comes to 2 microseconds.
    const double perCall = TicksPerMicrosecond() * callsPerRound;
    for (int i = 0; i < Rounds; ++i) {
        // Taken before the sorting, while both times still belong to the same round. The median
        // ratio therefore need not equal the two medians divided.
        ratios[i] = static_cast<double>(rounds[i].library) / static_cast<double>(rounds[i].floor);
        library[i] = static_cast<double>(rounds[i].library) / perCall;
        floor[i] = static_cast<double>(rounds[i].floor) / perCall;
    }
    std::sort(ratios, ratios + Rounds);
    std::sort(library, library + Rounds);
    std::sort(floor, floor + Rounds);
    // With 11 rounds the quartiles are the 3rd and the 9th.
    return {library[Rounds / 2], floor[Rounds / 2], ratios[Rounds / 2], ratios[Rounds / 4],
            ratios[Rounds - 1 - Rounds / 4]};
}

void PrintHeading(const char* title, const char* first, const char* second) {
    std::printf("\n%-44s %10s %10s %7s  %s\n", title, first, second, "ratio", "spread");
}

void PrintRow(const char* name, const Row& row) {
    std::printf("%-44s %10.3f %10.3f %7.3f  %.3f-%.3f\n", name, row.libraryMicroseconds,
                row.floorMicroseconds, row.ratio, row.low, row.high);
    // Shows the row at once even when the output is a pipe or a file, which would otherwise buffer
    // it.
    std::fflush(stdout);
}

void PrintSize(const char* name, long long bytes, long long limit) {
    std::printf("%-44s %10lld %10lld %7.3f\n", name, bytes, limit,
                static_cast<double>(bytes) / static_cast<double>(limit));
}
