// Reads one line of a runner script into a command.
#include "tools/headless/ScriptLine.h"

#include <charconv>

#include "platform/NumberText.h"
#include "platform/Pads.h"

namespace {

// Turns one line of script text into a ScriptCommand without running anything. ParseScriptLine
// cuts the comment, splits the rest into words and picks a branch by the first word; longer
// commands have their own helpers, which fill the fields that belong to that command. Every helper
// returns false on bad input, with the text set through Fail where a message is due. The limit of
// five words fits the longest command, such as "pad 1 axis LEFTX 100".
constexpr size_t MaxWords = 5;

// CR counts as a blank, so lines from a file with CRLF endings parse the same.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits at blanks; false when there are more than MaxWords words.
bool SplitWords(std::string_view line, std::string_view (&words)[MaxWords], size_t& count) {
  // The words are views into the line, not copies, so they are valid only as long as its text.
  // None of them is empty, which lets callers look at the first character unchecked.
  count = 0;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return true;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Tested before storing, so a sixth word fails instead of writing past the array.
    if (count == MaxWords) return false;
    words[count++] = line.substr(start, i - start);
  }
}

// The whole word must be the number: "12x" fails because parsing stops before the end, and a value
// too large for the type fails too. from_chars takes no leading plus, and no minus for unsigned
// types.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Being a plain overload, it is chosen over the template for double.
bool ParseNumber(std::string_view text, double& value) {
  return ParseRealText(text, value);
}

// Matching is exact, including case, and `on` keeps its value when neither word fits.
bool ParseSwitch(std::string_view word, std::string_view onWord, std::string_view offWord,
                 bool& on) {
  if (word == onWord) {
    on = true;
    return true;
  }
  if (word == offWord) {
    on = false;
    return true;
  }
  return false;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Both parts are optional but ordered: "frame" gives 1 frame of 17 ms, "frame 10 +20" gives 10 of
// 20 ms, and "frame +5" gives 1 of 5 ms. "frame +5 10" is refused, as a word is left over.
bool ParseFrame(const std::string_view* args, size_t count, ScriptCommand& command,
                std::string& error) {
  command.Count = 1;
  command.Milliseconds = DefaultFrameMilliseconds;
  size_t next = 0;
  // The plus sign alone tells a step from a count, so a first word without it must be a count.
  if (next < count && args[next][0] != '+') {
    if (!ParseNumber(args[next], command.Count) || command.Count < 0)
      return Fail(error, "frame count must be a whole number of 0 or more");
    ++next;
  }
  if (next < count) {
    // The plus is cut off before parsing; a lone "+" leaves an empty text, which ParseNumber
    // refuses.
    if (args[next][0] != '+' || !ParseNumber(args[next].substr(1), command.Milliseconds))
      return Fail(error, "frame step must be +MS with a whole number of milliseconds");
    ++next;
  }
  if (next < count) return Fail(error, "usage: frame [N] [+MS]");
  return true;
}

bool ParseSet(const std::string_view* args, size_t count, ScriptCommand& command,
              std::string& error) {
  if (count != 2) return Fail(error, "usage: set FIELD VALUE");
  // Field points at the field's description, whose type decides how the value is parsed here and
  // stored later.
  command.Field = FindScalarField(std::string(args[0]));
  if (!command.Field) return Fail(error, "no scalar field named " + std::string(args[0]));
  const bool ok = command.Field->Type == FieldType::Int32
                      ? ParseNumber(args[1], command.IntValue)
                      : ParseNumber(args[1], command.DoubleValue);
  if (!ok) {
    const char* kind = command.Field->Type == FieldType::Int32 ? "an int32" : "a double";
    return Fail(error, std::string(args[0]) + " needs " + kind + " value");
  }
  return true;
}

struct PadButtonName {
  std::string_view Name;
  uint32_t Bit;
};

// The names are case-sensitive, and the message in ParsePad lists them again, so a new entry must
// be added there as well.
constexpr PadButtonName PadButtonNames[] = {
    {"A", PadA},           {"B", PadB},
    {"X", PadX},           {"Y", PadY},
    {"BACK", PadBack},     {"START", PadStart},
    {"DPUP", PadDpUp},     {"DPDOWN", PadDpDown},
    {"DPLEFT", PadDpLeft}, {"DPRIGHT", PadDpRight},
};

bool ParsePadButton(std::string_view name, uint32_t& bit) {
  for (const PadButtonName& button : PadButtonNames) {
    if (button.Name != name) continue;
    bit = button.Bit;
    return true;
  }
  return false;
}

constexpr const char* PadUsage =
    "usage: pad N attach|detach, pad N button NAME down|up, pad N axis LEFTX|LEFTY VALUE";

// The word count is part of each match, so "pad 1 attach now" falls through to the usage message.
bool ParsePad(const std::string_view* args, size_t count, ScriptCommand& command,
              std::string& error) {
  // The number is checked before the action, so later code can rely on 1..MaxScriptPads.
  if (count < 2 || !ParseNumber(args[0], command.PadNumber) || command.PadNumber < 1 ||
      command.PadNumber > MaxScriptPads)
    return Fail(error, PadUsage + std::string(" (N 1..") + std::to_string(MaxScriptPads) + ")");
  const std::string_view action = args[1];
  if ((action == "attach" || action == "detach") && count == 2) {
    command.Pad = action == "attach" ? PadAction::Attach : PadAction::Detach;
    return true;
  }
  if (action == "button" && count == 4) {
    command.Pad = PadAction::Button;
    if (!ParsePadButton(args[2], command.PadButtonBit))
      return Fail(error, "pad buttons: A B X Y BACK START DPUP DPDOWN DPLEFT DPRIGHT");
    if (!ParseSwitch(args[3], "down", "up", command.Down)) return Fail(error, PadUsage);
    return true;
  }
  if (action == "axis" && count == 4) {
    command.Pad = PadAction::Axis;
    if (args[2] != "LEFTX" && args[2] != "LEFTY") return Fail(error, "pad axes: LEFTX LEFTY");
    command.PadAxis = args[2] == "LEFTX" ? 0 : 1;
    // Parsed as 32 bits and then checked, so 40000 gets the range message and never wraps when it
    // is narrowed to 16 bits.
    if (!ParseNumber(args[3], command.AxisValue) || command.AxisValue < -32768 ||
        command.AxisValue > 32767)
      return Fail(error, "pad axis VALUE must be -32768..32767");
    return true;
  }
  return Fail(error, PadUsage);
}

}  // namespace

bool ParseScriptLine(std::string_view line, ScriptCommand& command, std::string& error) {
  // Callers reuse one command for many lines; the reset keeps values of an earlier line from
  // leaking into this one.
  command = ScriptCommand();
  const size_t hash = line.find('#');
  // The cut happens before splitting and knows no quoting, so a shot's file name can contain
  // neither '#' nor blanks.
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::string_view words[MaxWords];
  size_t count = 0;
  if (!SplitWords(line, words, count)) return Fail(error, "too many words");
  // An empty or comment-only line succeeds with Op still None, which Execute passes over.
  if (count == 0) return true;
  const std::string_view name = words[0];
  const std::string_view* args = words + 1;
  const size_t argCount = count - 1;

  if (name == "start") {
    command.Op = ScriptOp::Start;
    if (argCount != 1 || !ParseNumber(args[0], command.Milliseconds))
      return Fail(error, "usage: start MS (a whole number of milliseconds)");
    return true;
  }
  if (name == "frame") {
    command.Op = ScriptOp::Frame;
    return ParseFrame(args, argCount, command, error);
  }
  if (name == "key") {
    command.Op = ScriptOp::Key;
    // The tests run left to right, so the range is checked only on a number that parsed.
    if (argCount != 2 || !ParseNumber(args[0], command.KeyCode) || command.KeyCode < 0 ||
        command.KeyCode > 255 || !ParseSwitch(args[1], "down", "up", command.Down))
      return Fail(error, "usage: key CODE down|up (CODE 0..255)");
    return true;
  }
  if (name == "mouse") {
    command.Op = ScriptOp::Mouse;
    if (argCount != 2 || !ParseNumber(args[0], command.X) || !ParseNumber(args[1], command.Y))
      return Fail(error, "usage: mouse X Y");
    return true;
  }
  if (name == "button") {
    command.Op = ScriptOp::Button;
    if (argCount != 1 || !ParseSwitch(args[0], "down", "up", command.Down))
      return Fail(error, "usage: button down|up");
    return true;
  }
  if (name == "focus") {
    command.Op = ScriptOp::Focus;
    if (argCount != 1 || !ParseSwitch(args[0], "on", "off", command.Down))
      return Fail(error, "usage: focus on|off");
    return true;
  }
  if (name == "pad") {
    command.Op = ScriptOp::Pad;
    return ParsePad(args, argCount, command, error);
  }
  if (name == "set") {
    command.Op = ScriptOp::Set;
    return ParseSet(args, argCount, command, error);
  }
  if (name == "dump") {
    command.Op = ScriptOp::Dump;
    if (argCount != 0) return Fail(error, "usage: dump");
    return true;
  }
  if (name == "match") {
    command.Op = ScriptOp::Match;
    // The seed is unsigned 64-bit, so a negative one is refused.
    if (argCount != 1 || !ParseNumber(args[0], command.Seed))
      return Fail(error, "usage: match SEED (a whole number)");
    return true;
  }
  if (name == "shot") {
    command.Op = ScriptOp::Shot;
    if (argCount != 1) return Fail(error, "usage: shot FILE.png");
    // Copied into the command, since the word is only a view into the caller's line.
    command.FileName = std::string(args[0]);
    return true;
  }
  return Fail(error, "unknown command " + std::string(name));
}
