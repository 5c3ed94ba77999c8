// The rotation angles and how the loop moves them on: a fixed increment per byte written,
// each added by the rounding rule.
#pragma once

#include "assertion.hpp"
#include "rounding.hpp"

#include <cmath>

namespace torus {

// The step of B is half that of A and rounds alike, so B stays exactly half of A.
inline constexpr double kStepA = 0.00004;
inline constexpr double kStepB = 0.00002;

// One increment of both angles, each rounded to binary32 on its own.
inline void add_one_increment(float& A, float& B) {
    A = rounded_sum(A, kStepA);
    B = rounded_sum(B, kStepB);
}

// The angle after `count` increments of `step`, each rounded to binary32: bit for bit what
// a loop of single increments leaves, without its chain of a dozen cycles per increment.
//
// Take an angle a in the binade [top / 2, top), where binary32 values lie `unit` apart, with
// a + step + unit < top. The double sum a + step rounds on the same grid wherever a lies in
// the binade, a being a multiple of that grid, and so does its rounding to binary32: every
// such increment adds the same delta, a whole number of units. The one exception would be a
// sum that falls exactly halfway between two binary32 values, which rounds to the even one
// and so alternates; a run is taken at once only when its first increment shows no such tie.
// From zero, across a binade's top and where nothing is left to gain, one at a time.
inline float angle_after_increments(float angle, double step, int count) {
    while (count > 0) {
        const double sum = static_cast<double>(angle) + step;
        const float next = rounded_sum(angle, step);
        --count;
        int exponent = 0;
        std::frexp(angle, &exponent);
        const double top = std::ldexp(1.0, exponent);
        const double unit = std::ldexp(1.0, exponent - 24);
        const double delta = static_cast<double>(next) - static_cast<double>(angle);
        const bool tie = std::fabs(static_cast<double>(next) - sum) == unit / 2;
        if (delta == 0.0) {
            return next;  // the increment is below half a unit: it never moves the angle again
        }
        if (angle == 0.0F || tie) {
            angle = next;
            continue;
        }
        const double room = top - static_cast<double>(next) - step - unit;
        const int run =
            room > 0.0
                ? static_cast<int>(std::fmin(static_cast<double>(count), std::floor(room / delta)))
                : 0;
        angle = rounded_sum(next, run * delta);  // exact: a whole number of units
        TORUS_ASSERT(static_cast<double>(angle) == static_cast<double>(next) + run * delta);
        count -= run;
    }
    return angle;
}

// Both angles moved on by `count` increments.
inline void add_increments(float& A, float& B, int count) {
    A = angle_after_increments(A, kStepA, count);
    B = angle_after_increments(B, kStepB, count);
    TORUS_ASSERT(B == A / 2.0F);
}

}  // namespace torus
