// The arithmetic every frame is made of: binary32 and binary64 operations each rounded to its
// own type, in the order written, with constants of the type written. A translation unit
// compiled with a flag that changes any of this stops here, naming the flag; the build runs
// the same checks when it is configured.
#pragma once

#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#error "compiled with wider intermediates (FLT_EVAL_METHOD is not 0): -mfpmath=387 or no SSE2"
#endif
#ifdef __FAST_MATH__
#error "compiled with -ffast-math (or -Ofast, which implies it), which reorders the arithmetic"
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "compiled with -ffinite-math-only, which changes comparisons and infinities"
#endif
#ifdef __ASSOCIATIVE_MATH__
#error "compiled with -fassociative-math (or -funsafe-math-optimizations), which reorders sums"
#endif
#ifdef __RECIPROCAL_MATH__
#error "compiled with -freciprocal-math (or -funsafe-math-optimizations), which changes quotients"
#endif
#ifdef __NO_SIGNED_ZEROS__
#error "compiled with -fno-signed-zeros (or -funsafe-math-optimizations)"
#endif

// A double constant must keep its binary64 value, not the nearest binary32 one.
static_assert(0.07 != static_cast<double>(0.07F),
              "compiled with -fsingle-precision-constant, which rounds double constants to float");
