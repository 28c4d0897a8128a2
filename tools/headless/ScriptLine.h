// The headless runner's script language: one command a line, parsed without
// running anything, so tests and a fuzz target can call the reader alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/GameStateFields.h"

enum class ScriptOp { None, Start, Frame, Key, Mouse, Button, Focus, Set, Dump, Shot, Pad, Match };

// What a `pad N ...` command does.
enum class PadAction { Attach, Detach, Button, Axis };

struct ScriptCommand {
  ScriptOp Op = ScriptOp::None;  // None: an empty or comment-only line
  uint64_t Milliseconds = 0;     // start MS; frame +MS
  int64_t Count = 0;             // frame N
  int32_t KeyCode = 0;           // key CODE
  bool Down = false;             // key, button: down; focus: on
  int32_t X = 0;                 // mouse X Y
  int32_t Y = 0;
  const ScalarField* Field = nullptr;  // set FIELD VALUE
  int32_t IntValue = 0;
  double DoubleValue = 0.0;
  std::string FileName;   // shot FILE.png
  int32_t PadNumber = 0;  // pad N ...
  PadAction Pad = PadAction::Attach;
  uint32_t PadButtonBit = 0;  // pad N button NAME (a PadButton); Down as for keys
  int32_t PadAxis = 0;        // pad N axis NAME VALUE: 0 LEFTX, 1 LEFTY
  int32_t AxisValue = 0;
  uint64_t Seed = 0;  // match SEED
};

constexpr uint64_t DefaultFrameMilliseconds = 17;
constexpr int32_t MaxScriptPads = 8;  // pad numbers 1..8

// Parses one script line (without its line break; a trailing CR is ignored).
// On failure returns false and says why in `error`.
bool ParseScriptLine(std::string_view line, ScriptCommand& command, std::string& error);
