// The match/local field table: every member of the record has a place in it,
// and save, restore and the checksum follow it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/FrameClock.h"
#include "core/GameState.h"
#include "core/GameStateFields.h"
#include "core/MatchFields.h"
#include "core/PauseRecord.h"
#include "net/MatchSnapshot.h"
#include "tests/support/HeadlessGame.h"

extern const char* const GameStateHeaderText;

namespace {

// The member names declared in `struct GameState { ... };` of the header
// text: each declaration line "Type Name[...] = ...;", its name the last word
// before any "[", "=" or ";".
std::set<std::string> DeclaredMembers(const std::string& header) {
  const size_t start = header.find("struct GameState {");
  const size_t end = header.find("\n};", start);
  EXPECT_NE(start, std::string::npos);
  std::set<std::string> names;
  std::istringstream body(header.substr(start, end - start));
  std::string line;
  std::getline(body, line);  // the struct's own line
  while (std::getline(body, line)) {
    line = line.substr(0, line.find("//"));
    const size_t semicolon = line.find(';');
    // A function declares a "(" before any "=": not a member to classify.
    if (semicolon == std::string::npos || line.find('(') < line.find('=')) continue;
    std::string declaration = line.substr(0, std::min({semicolon, line.find('='), line.find('[')}));
    while (!declaration.empty() && declaration.back() == ' ') declaration.pop_back();
    const size_t space = declaration.find_last_of(' ');
    if (space == std::string::npos) continue;
    names.insert(declaration.substr(space + 1));
  }
  return names;
}

TEST(FieldTable, ClassifiesEveryMemberOfTheRecordOnce) {
  const std::set<std::string> declared = DeclaredMembers(GameStateHeaderText);
  ASSERT_GT(declared.size(), 40u);  // the reader found the record
  std::map<std::string, int> listed;
  for (const StateField& field : StateFields())
    if (!std::strchr(field.Name, '.')) ++listed[field.Name];
  for (const std::string& name : declared)
    EXPECT_EQ(listed.count(name), 1u) << name << " is not classified as match or local state";
  for (const auto& [name, count] : listed) {
    EXPECT_TRUE(declared.count(name)) << name << " is in the table but not in the record";
    EXPECT_EQ(count, 1) << name << " is listed twice";
  }
}

TEST(FieldTable, MatchFieldsHaveTheirStorage) {
  for (const StateField& field : StateFields()) {
    if (field.Role != FieldRole::Match) continue;
    EXPECT_NE(field.Address, nullptr) << field.Name;
    EXPECT_GT(field.Size, 0u) << field.Name;
  }
}

class SnapshotTest : public GameTest {
 protected:
  FieldRole RoleOf(const std::string& name) {
    for (const StateField& field : StateFields())
      if (name == field.Name) return field.Role;
    ADD_FAILURE() << name << " missing";
    return FieldRole::Local;
  }
  uint64_t Sum() {
    MatchSnapshot snapshot;
    snapshot.Capture();
    return snapshot.Checksum();
  }
};

// Each scalar of the record changes the checksum exactly when it is match state.
TEST_F(SnapshotTest, ChecksumCoversMatchFieldsAndNothingLocal) {
  for (const ScalarField& field : ScalarFields()) {
    const uint64_t before = Sum();
    if (field.Type == FieldType::Int32)
      *static_cast<int32_t*>(field.Address) += 7;
    else
      *static_cast<double*>(field.Address) += 0.5;
    const bool matchState = RoleOf(field.Name) == FieldRole::Match;
    EXPECT_EQ(Sum() != before, matchState) << field.Name;
  }
  const uint64_t before = Sum();
  Game.ScrollText += "local";
  Game.Letters[3].X += 1;
  Game.Skins[2].Title = "a skin";
  Game.ComputerSkill = 0.3;
  GamePause.Picture[99] ^= 0xFFFF;
  EXPECT_EQ(Sum(), before);
  for (auto change : {+[] { Game.Rng.State ^= 1; }, +[] { GamePause.ByKey = !GamePause.ByKey; },
                      +[] { FrameClock.Frame += 1; }, +[] { GamePause.FrameMs += 1; }}) {
    const uint64_t was = Sum();
    change();
    EXPECT_NE(Sum(), was);
  }
}

TEST_F(SnapshotTest, ChecksumReadsLiveSparksOnly) {
  Game.Sparks[10].Active = -1;
  Game.Sparks[10].X = 5;
  const uint64_t live = Sum();
  Game.Sparks[10].Angle = 1e-300;  // the smallest change of a live spark counts
  EXPECT_NE(Sum(), live);
  Game.Sparks[10].Active = 0;
  const uint64_t retired = Sum();
  Game.Sparks[10].X = 99;  // a retired spark's leftovers are never read again
  Game.Sparks[11].VY = 3;
  EXPECT_EQ(Sum(), retired);
  EXPECT_NE(retired, live);
}

TEST_F(SnapshotTest, RestoreBringsBackEveryMatchFieldAndLeavesLocalOnes) {
  Game.BallX = 100;
  Game.Sparks[5].Active = -1;
  Game.Sparks[5].VX = 2.5;
  FrameClock.Frame = 12;
  MatchSnapshot saved;
  saved.Capture();
  const std::string dump = DumpGameState();
  for (const ScalarField& field : ScalarFields())
    if (RoleOf(field.Name) == FieldRole::Match) *static_cast<int32_t*>(field.Address) ^= 0x55;
  Game.Sparks[5].VX = -1;
  Game.Rng.State += 3;
  FrameClock.Frame = 40;
  Game.MouseX = 321;
  saved.Restore();
  Game.MouseX = 0;
  EXPECT_EQ(DumpGameState(), dump);
  EXPECT_EQ(Game.Sparks[5].VX, 2.5);
  EXPECT_EQ(FrameClock.Frame, 12);
  MatchSnapshot again;
  again.Capture();
  EXPECT_EQ(std::memcmp(again.Bytes().data(), saved.Bytes().data(), saved.Bytes().size()), 0);
}

}  // namespace
