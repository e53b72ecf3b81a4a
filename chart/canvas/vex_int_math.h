#pragma once
// The integer arithmetic that decides chart pixels: rounding halves to even, and division that
// truncates toward zero with a remainder taking the dividend's sign. Inline, as they sit in the
// innermost loops of projections, fills and filters.

#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/exception.h"

// Nearest int, halves to the even neighbour: the same as the platform's Round for every finite
// value in the int range, without its range checks. Values beyond the range saturate to
// INT_MIN or INT_MAX and NaN gives 0, so a degenerate projection draws off-screen instead of
// wrapping around.
inline int RoundToInt(double value) noexcept {
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        return value > 0 ? INT_MAX : value < 0 ? INT_MIN : 0;
#if defined(__SSE2__)
    // The conversion follows the rounding mode, which is to nearest, ties to even.
    return _mm_cvtsd_si32(_mm_set_sd(value));
#else
    return static_cast<int>(std::lrint(value));
#endif
}

// a div b: the quotient truncated toward zero (-7 div 2 = -3), which is what C++ division
// does. Division by zero raises EDivByZero instead of trapping; INT_MIN div -1 wraps to INT_MIN.
inline int IntDiv(int a, int b) {
    if (b == 0) throw EDivByZero("Division by zero");
    if (b == -1) return static_cast<int>(0u - static_cast<unsigned>(a));
    return a / b;
}

// a mod b: the remainder of IntDiv, with the sign of a (-7 mod 2 = -1, 7 mod -2 = 1).
inline int IntMod(int a, int b) {
    if (b == 0) throw EDivByZero("Division by zero");
    if (b == -1) return 0;
    return a % b;
}
