// File names compared without regard to case, as the original Windows file
// system compares them, for the names a listing can meet: ASCII and the
// letters of Windows-1252 (Ä/ä, Š/š, Ÿ/ÿ, ...), spelt in UTF-8 or, for a name
// that is no valid UTF-8, as Windows-1252 bytes. Names sort by their upper-case
// characters, so '_' comes after the letters.
#pragma once

#include <string>
#include <string_view>

bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// Negative, zero or positive as `a` sorts before, with or after `b` in a
// listing's order (names that differ only in case compare equal).
int CompareNames(std::string_view a, std::string_view b);
// The name's upper-case characters in UTF-8: two names are the same without
// regard to case exactly when their folded names are equal (a hash key).
std::string FoldedName(std::string_view name);
// Whether `name` ends in the ASCII `suffix`, ignoring ASCII case.
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);
