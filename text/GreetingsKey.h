// The built-in key that scrambles gr.sys: stored byte = text byte + key byte,
// modulo 256, the key restarting every 19 bytes.
#pragma once

inline constexpr char GreetingsKey[] = "qwhzkmvrtaplodnexuy";
inline constexpr int GreetingsKeyLength = 19;
static_assert(sizeof(GreetingsKey) - 1 == GreetingsKeyLength);
