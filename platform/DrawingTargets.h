// Which vector loops this compiler can build for this target. The SSE2 loops
// need the target's own SSE2 (every x86-64); the AVX2 and AVX-512 ones are
// built per function and run only where the CPU has them.
#pragma once

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define TIVOLUX_SSE2_DRAWING 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TIVOLUX_AVX2_DRAWING 1
#define TIVOLUX_AVX512_DRAWING 1
#endif
