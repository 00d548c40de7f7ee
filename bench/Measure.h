// How the benchmark measures: each row is the library's way of doing something against the same
// platform calls made directly (its floor), both timed side by side, sample after sample, in
// the same process. The ratio of a round is the library's time over the floor's; a row shows
// the median of Rounds rounds and, as its spread, their middle half.
#pragma once

#include <windows.h>

#include <x86intrin.h>

#include <utility>

constexpr int Rounds = 11;

using Ticks = unsigned long long;

// The processor's time-stamp counter: finer than the performance counter, which Wine runs at
// 10 MHz, and read without a system call.
inline Ticks Now() {
    return __rdtsc();
}

// Both sides' time for one sample of `calls` calls each.
struct Sample {
    Ticks library;
    Ticks floor;
};

struct Row {
    double libraryMicroseconds; // one call, median round
    double floorMicroseconds;
    double ratio; // median round
    double low;   // the middle half of the rounds' ratios
    double high;
};

Row Summarise(const Sample (&rounds)[Rounds], int callsPerRound);

template <typename Action> Ticks Time(int calls, Action& action) {
    const Ticks start = Now();
    for (int i = 0; i < calls; ++i) {
        action();
    }
    return Now() - start;
}

// `sample(k)` takes the k-th sample of both sides, k = 0 to samples - 1 in each round.
template <typename Sampler> Row CompareSamples(int samples, int callsPerSample, Sampler sample) {
    Sample rounds[Rounds] = {};
    for (Sample& round : rounds) {
        for (int k = 0; k < samples; ++k) {
            const Sample taken = sample(k);
            round.library += taken.library;
            round.floor += taken.floor;
        }
    }
    return Summarise(rounds, samples * callsPerSample);
}

// Batches of `batch` calls, the side that goes first changing from one sample to the next, so
// that neither always finds the caches as the other left them.
template <typename Library, typename Floor>
Row Compare(int batch, Library library, Floor floor, int samples = 8) {
    library();
    floor();
    return CompareSamples(samples, batch, [&](int k) {
        Sample taken;
        if (k % 2 == 0) {
            taken.library = Time(batch, library);
            taken.floor = Time(batch, floor);
        } else {
            taken.floor = Time(batch, floor);
            taken.library = Time(batch, library);
        }
        return taken;
    });
}

// The table, printed as the rows come.
void PrintHeading(const char* title, const char* first = "Kelvira us",
                  const char* second = "floor us");
void PrintRow(const char* name, const Row& row);
void PrintSize(const char* name, long long bytes, long long limit);
