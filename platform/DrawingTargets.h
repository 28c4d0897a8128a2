// Which vector loops this compiler can build for this target. The SSE2 loops
// need the target's own SSE2 (every x86-64; not the browser's emulation of
// it); the AVX2 and AVX-512 ones are built per function and run only where
// the CPU has them; the loops in the compiler's vector types need its
// vector shuffles and conversions (GCC 12, clang).
#pragma once

#if defined(__SSE2__) && !defined(__wasm__) && (defined(__GNUC__) || defined(__clang__))
#define TIVOLUX_SSE2_DRAWING 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TIVOLUX_AVX2_DRAWING 1
#define TIVOLUX_AVX512_DRAWING 1
#endif
#if defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12)
#define TIVOLUX_VECTOR_DRAWING 1
#endif
