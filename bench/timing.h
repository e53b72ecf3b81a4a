#pragma once
// The clock and the figures the benchmark programs share.

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <vector>

using Clock = std::chrono::steady_clock;

// Milliseconds since from.
inline double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The middle value (the upper middle of an even count); v must not be empty.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of each of runs calls of body after one untimed warm-up call. What body returns
// is freed after the clock stops.
template <class F> std::vector<double> TimedRuns(int runs, F&& body) {
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        const auto start = Clock::now();
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            body();
            if (run > 0) times.push_back(Ms(start));
        } else {
            auto kept = body();
            if (run > 0) times.push_back(Ms(start));
        }
    }
    return times;
}
