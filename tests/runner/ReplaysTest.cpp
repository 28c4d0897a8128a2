// The long replays of tests/replays/, which scripts/compare-replays.sh runs on
// other targets: each still shows what it is there to show, so a comparison
// that passes covers the sparks, letters, power-ups, hit effects and skins.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/runner/ChildProcess.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ShippedFiles.h"

namespace {

class RunnerReplays : public ::testing::Test {
 protected:
  void SetUp() override { scratch_ = MakeTempFolder(); }
  void TearDown() override { RemoveFolder(scratch_); }

  // Runs a replay as the comparison does (same seed, the shipped files),
  // writing its pictures into the scratch folder; gives its dumps.
  std::vector<std::string> Replay(const std::string& name) {
    const std::string game = scratch_ + "game/";
    std::filesystem::create_directory(game);
    CopyShippedFiles(game);
    const std::vector<std::string> args = {
        child::BinFolder() + "tivolux-headless", "--seed", "20261218", "--folder", game, "-"};
    child::Process process =
        child::Start(args, std::string(TIVOLUX_REPLAYS_DIR "/") + name + ".txt",
                     scratch_ + "out.txt", scratch_ + "err.txt", {}, scratch_);
    EXPECT_GT(process.Pid, 0);
    // Generous: a whole match takes over a minute under the sanitizers on a busy machine.
    if (!process.WaitFor(std::chrono::seconds(600))) process.KillIfRunning();
    EXPECT_TRUE(process.Status && WIFEXITED(*process.Status) && WEXITSTATUS(*process.Status) == 0)
        << child::ReadFile(scratch_ + "err.txt");
    std::vector<std::string> dumps;
    std::istringstream out(child::ReadFile(scratch_ + "out.txt"));
    for (std::string line; std::getline(out, line);)
      if (!line.empty() && line[0] == '{') dumps.push_back(line);
    return dumps;
  }

  // The integer values one field takes over the dumps.
  static std::set<long> Values(const std::vector<std::string>& dumps, const std::string& name) {
    std::set<long> values;
    const std::string key = "\"" + name + "\":";
    for (const std::string& dump : dumps) {
      const size_t at = dump.find(key);
      if (at != std::string::npos) values.insert(std::stol(dump.substr(at + key.size())));
    }
    return values;
  }

  int Pictures() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_))
      count += entry.path().extension() == ".png";
    return count;
  }

  static long Largest(const std::set<long>& values) {
    return values.empty() ? 0 : *values.rbegin();
  }

  std::string scratch_;
};

TEST_F(RunnerReplays, MenuDemoShowsSparksAndLettersUnderTheMenuForAMinute) {
  const std::vector<std::string> dumps = Replay("menu-demo");
  ASSERT_GE(dumps.size(), 20u);
  EXPECT_EQ(Values(dumps, "MenuActive"), std::set<long>{-1});
  EXPECT_GT(Largest(Values(dumps, "SparksActive")), 50);
  EXPECT_GT(Largest(Values(dumps, "LettersActive")), 20);
  EXPECT_GE(Largest(Values(dumps, "NowTicks")), 59000);
  EXPECT_EQ(Pictures(), 10);
}

TEST_F(RunnerReplays, ComputerMatchRunsThroughEveryPowerUpAndHitEffectToItsEnd) {
  const std::vector<std::string> dumps = Replay("computer-match");
  ASSERT_FALSE(dumps.empty());
  const std::set<long> allKinds = {0, 1, 2, 3, 4};
  EXPECT_EQ(Values(dumps, "PowerUpKind"), allKinds);
  EXPECT_EQ(Values(dumps, "Paddle1EffectKind"), allKinds);
  EXPECT_EQ(Values(dumps, "Paddle2EffectKind"), allKinds);
  EXPECT_GT(Largest(Values(dumps, "Paddle1Size")), 2);  // paddles grew
  EXPECT_EQ(Values(dumps, "Player1Computer"), std::set<long>{-1});
  // Played with the menu away, and the menu back once a side reached 6.
  EXPECT_EQ(Values({dumps.front()}, "MenuActive"), std::set<long>{0});
  EXPECT_EQ(Values({dumps.back()}, "MenuActive"), std::set<long>{-1});
  EXPECT_EQ(Pictures(), 12);
}

TEST_F(RunnerReplays, SkinRoundShowsEverySampleSkinAndItsAnnouncement) {
  const std::vector<std::string> dumps = Replay("skins");
  ASSERT_FALSE(dumps.empty());
  EXPECT_EQ(Values(dumps, "SkinCount"), std::set<long>{3});
  EXPECT_EQ(Values(dumps, "SkinIndex"), (std::set<long>{0, 1, 2}));
  EXPECT_GT(Largest(Values(dumps, "LettersActive")), 20);
  EXPECT_EQ(Pictures(), 15);
}

}  // namespace
