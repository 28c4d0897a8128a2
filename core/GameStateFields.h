// Name-addressed access to the scalar fields of GameState, for the headless
// runner's `set` and `dump` commands and for tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class FieldType { Int32, Double };

struct ScalarField {
  const char* Name;
  FieldType Type;
  void* Address;
};

std::span<const ScalarField> ScalarFields();
const ScalarField* FindScalarField(const std::string& name);

// The whole scalar state as one JSON object on one line (see the runner's `dump`).
std::string DumpGameState();
