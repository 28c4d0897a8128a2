// The game's shipped files for tests that play it, made from the sources: the
// sample skins, the default settings and gr.sys scrambled from the greetings
// text. Never the files beside the build's executables: those are the
// player's (a played game has changed its settings, a player may add skins).
#pragma once

#include <string>

// The default settings exactly as shipped.
inline constexpr const char* ShippedSettings = "0\r\n 8.00000000000000E-0001\r\n0\r\n";

// Puts gr.sys (unless `withGreetings` is false), Gfx/ with the sample skins
// and the default tivolux.ini into `folder` (with a trailing '/').
void CopyShippedFiles(const std::string& folder, bool withGreetings = true);
// Only the sample skins, into `gfxFolder` (made when missing).
void CopySampleSkins(const std::string& gfxFolder);
