// Which state an online match shares: every field of GameState, and the few
// outside it (the pause's and the frame clock's), is either match state, which
// both sides must hold alike and which is saved, restored and summed, or local,
// which each side keeps for itself (the menu, letters, scroller, language and
// skins). Sparks are match state: their bursts draw from the shared generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class FieldRole { Match, Local };

// How a match field's bytes are summed: plain values bit for bit, the spark
// table by its live sparks only (a retired spark's values are never read again).
enum class FieldLayout { Plain, SparkTable };

struct StateField {
  const char* Name;  // the member's name; fields outside GameState are prefixed
  FieldRole Role;
  void* Address;  // match fields only
  size_t Size;    // match fields only
  FieldLayout Layout;
};

std::span<const StateField> StateFields();

// Puts every match field back to the value a fresh record has (the start of
// an online match); local fields keep theirs.
void ResetMatchFields();
