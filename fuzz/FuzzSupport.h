// Fuzzing support: the real form on the headless backend in a scratch folder,
// so the readers run exactly as in the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Creates the form once, in a scratch folder with three skins (a good one, a
// broken one, one without pictures) that is removed when the run ends; later
// calls only clear the collected messages.
void EnsureFuzzForm();
// The scratch folder (ExeFolder), with a trailing '/'.
const std::string& FuzzFolder();
// Writes the input as a file in the scratch folder (relative name).
void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);
