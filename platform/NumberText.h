// Locale-independent number texts for files and the runner: the decimal
// integer form, the real read form, the 23-character exponent form of reals
// and the shortest form that reads back exactly. The same bytes on every
// target: reals go through exact decimal digits, never the C library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "-12", "0", "2147483647": a minus sign for negative values, no leading zeros.
std::string IntegerText(int32_t value);

// Optional leading spaces, an optional '+' or '-', decimal digits. Reading
// stops at the first character outside that form and gives the value read so
// far (0 when no digit was read); values beyond the int32 range saturate.
int32_t ReadIntegerText(std::string_view text);

// Optional leading spaces, an optional sign, digits, an optional '.' with
// digits, an optional exponent ('E' or 'e', an optional sign, digits). Reading
// stops at the first character outside that form and gives the value read so
// far (0 when no digit was read). Never infinite or NaN: a magnitude beyond
// the double range gives the largest double, one below it zero.
double ReadRealText(std::string_view text);

// Exactly 23 characters, e.g. " 8.00000000000000E-0001": sign (space or '-'),
// the first 15 significant digits rounded half up at the 15th on the exact
// binary value, "E", exponent sign and 4 exponent digits. Zero is
// " 0.00000000000000E+0000"; infinities write as the largest double of their
// sign and NaN as zero, so whatever is written reads back as a number.
std::string ExponentText(double value);

// The shortest text that reads back as exactly this double, as C++'s
// std::to_chars(first, last, value) writes it: plain decimal notation
// ("0.001", "100", "1152921504606846976") unless the exponent form ("1e+22",
// "1.5e-07") is shorter; "-0", "inf", "-inf", "nan".
std::string ShortestRealText(double value);

// A whole text read as C++'s std::from_chars reads a double: an optional '-',
// digits with an optional '.', an optional exponent; or "inf", "infinity",
// "nan" in any case. False when anything is left over or the magnitude is
// beyond the double range (or nonzero but below its smallest value).
bool ParseRealText(std::string_view text, double& value);
