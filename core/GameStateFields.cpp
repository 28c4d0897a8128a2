// Name table of the scalar GameState fields and the one-line JSON dump.
#include "core/GameStateFields.h"

#include <charconv>
#include <cmath>

#include "core/GameState.h"
#include "platform/NumberText.h"

namespace {

// The member's name supplies both the text and the address, so the two can't drift apart. The type
// tag is chosen by hand, though, and Address is a void pointer, so the compiler won't notice
// INT_FIELD used on a double; DumpGameState would then read the wrong bytes.
#define INT_FIELD(name)                 \
  ScalarField {                         \
#name, FieldType::Int32, &Game.name \
  }
#define DOUBLE_FIELD(name)               \
  ScalarField {                          \
#name, FieldType::Double, &Game.name \
  }

// Row order is the key order of the dump. The addresses point into the global Game, so a caller
// holding a row reads live values, not a snapshot.
const ScalarField kFields[] = {
    DOUBLE_FIELD(GameSpeed),
    DOUBLE_FIELD(NowTicks),
    DOUBLE_FIELD(LastTicks),
    DOUBLE_FIELD(FrameStep),
    DOUBLE_FIELD(Paddle1Y),
    DOUBLE_FIELD(Paddle2Y),
    INT_FIELD(Paddle1Size),
    INT_FIELD(Paddle2Size),
    DOUBLE_FIELD(Paddle1Speed),
    DOUBLE_FIELD(Paddle2Speed),
    INT_FIELD(Player1Computer),
    INT_FIELD(Player2Computer),
    DOUBLE_FIELD(ComputerSkill),
    DOUBLE_FIELD(BallX),
    DOUBLE_FIELD(BallY),
    DOUBLE_FIELD(BallVX),
    DOUBLE_FIELD(BallVY),
    DOUBLE_FIELD(ServeDelay),
    INT_FIELD(ServeBurstDue),
    INT_FIELD(ServeSpeedRange),
    INT_FIELD(ServeMinSpeed),
    INT_FIELD(HitCount),
    INT_FIELD(Paddle1EffectKind),
    INT_FIELD(Paddle2EffectKind),
    DOUBLE_FIELD(Paddle1EffectTime),
    DOUBLE_FIELD(Paddle2EffectTime),
    INT_FIELD(PowerUpKind),
    DOUBLE_FIELD(PowerUpTime),
    INT_FIELD(SparkQuota),
    INT_FIELD(SparkBudget),
    INT_FIELD(Score1),
    INT_FIELD(Score2),
    INT_FIELD(Winner),
    DOUBLE_FIELD(WinnerTime),
    INT_FIELD(MenuActive),
    INT_FIELD(MenuPlayer1Computer),
    INT_FIELD(MenuPlayer2Computer),
    INT_FIELD(MouseX),
    INT_FIELD(MouseY),
    DOUBLE_FIELD(ClickDelay),
    INT_FIELD(Clicked),
    INT_FIELD(Language),
    INT_FIELD(SkinIndex),
    INT_FIELD(SkinCount),
    INT_FIELD(FontGlyphCount),
    DOUBLE_FIELD(LetterSpeed),
    DOUBLE_FIELD(ScrollerX),
};

#undef INT_FIELD
#undef DOUBLE_FIELD

// Windows-1252 0x80..0x9F as Unicode code points; 0 marks an unassigned byte.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendJsonString(std::string& out, const std::string& text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  // With a signed char, bytes from 0x80 up would be negative and miss the range test below.
  for (unsigned char c : text) {
    unsigned code = c;
    if (c >= 0x80 && c < 0xA0) code = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : c;
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code >= 0x20 && code < 0x7F) {
      out += static_cast<char>(code);
    } else {
      out += "\\u";
      // Four hex digits, highest first: a line feed (0x0A) gives 000a.
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
    }
  }
  out += '"';
}

void AppendDouble(std::string& out, double value) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  out += ShortestRealText(value);
}

void AppendInt(std::string& out, long long value) {
  // The longest long long takes 20 characters, so the conversion cannot run out of room. It writes
  // no terminator, hence the append up to result.ptr.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

std::span<const ScalarField> ScalarFields() {
  return kFields;
}

// Exact, case-sensitive match; an unknown name gives null, which callers must check.
const ScalarField* FindScalarField(const std::string& name) {
  for (const ScalarField& field : kFields)
    if (name == field.Name) return &field;
  return nullptr;
}

std::string DumpGameState() {
  std::string out = "{";
  for (const ScalarField& field : kFields) {
    AppendJsonString(out, field.Name);
    out += ':';
    if (field.Type == FieldType::Int32)
      AppendInt(out, *static_cast<const int32_t*>(field.Address));
    else
      AppendDouble(out, *static_cast<const double*>(field.Address));
    // The comma after the last field is needed too, since SparksActive follows directly.
    out += ',';
  }
  int sparks = 0;
  // Active is a flag that may be -1, so the test is counted, not the value.
  for (const SparkRecord& spark : Game.Sparks) sparks += spark.Active != 0;
  int letters = 0;
  for (const LetterRecord& letter : Game.Letters) letters += letter.Active != 0;
  out += "\"SparksActive\":";
  AppendInt(out, sparks);
  out += ",\"LettersActive\":";
  AppendInt(out, letters);
  out += ",\"ScrollTextLength\":";
  AppendInt(out, static_cast<long long>(Game.ScrollText.size()));
  out += ",\"Skins\":[";
  // Limits the loop to real table entries whatever SkinCount holds: -3 lists none, and a count
  // above SkinTableSize stops at the table's end.
  const int filled =
      Game.SkinCount < 0 ? 0 : (Game.SkinCount > SkinTableSize ? SkinTableSize : Game.SkinCount);
  for (int i = 0; i < filled; ++i) {
    const SkinEntry& skin = Game.Skins[i];
    if (i) out += ',';
    out += "{\"FileName\":";
    AppendJsonString(out, skin.FileName);
    out += ",\"Title\":";
    AppendJsonString(out, skin.Title);
    out += ",\"Description\":";
    AppendJsonString(out, skin.Description);
    out += '}';
  }
  out += "]}";
  return out;
}
