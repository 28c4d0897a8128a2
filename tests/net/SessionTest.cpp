// Two sessions in one process over a seeded simulated network: long matches
// with loss, jitter, copies and reordering confirm the same frames on both
// sides; the step keeping, rollback depth, desync repair and the ways a
// match ends.
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "tests/net/OnlinePair.h"
#include "tests/support/HeadlessGame.h"

namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<HeadlessGame>("", 1);
    game_->Backend.CaptureFrames = false;
  }
  void TearDown() override { game_.reset(); }
  std::unique_ptr<HeadlessGame> game_;
};

struct NetworkCase {
  const char* Name;
  LinkConditions Link;
};

class LossyNetworkTest : public SessionTest, public ::testing::WithParamInterface<NetworkCase> {};

// Matches one after another until 18,000 frames are confirmed on both sides.
TEST_P(LossyNetworkTest, NoConfirmedFrameDiffersOverEighteenThousandFrames) {
  int64_t confirmed = 0, matches = 0;
  for (uint64_t seed = 1; confirmed < 18000; ++seed) {
    ASSERT_LT(seed, 40u) << "matches too short";
    OnlinePair pair(GetParam().Link, seed);
    WanderingPlayer left(seed * 7), right(seed * 13);
    left.PauseEvery = 1500;
    right.PauseEvery = 2000;
    for (int tick = 0; pair.Running(); ++tick) {
      ASSERT_LT(tick, 60000) << "match " << seed << " does not end";
      pair.Tick(left.Next(), right.Next());
    }
    EXPECT_EQ(pair.Host->EndReason(), SessionEnd::MatchOver);
    EXPECT_EQ(pair.Guest->EndReason(), SessionEnd::MatchOver);
    EXPECT_EQ(pair.DifferingFrames(), 0) << "match " << seed;
    EXPECT_EQ(pair.HostFrames.size(), pair.GuestFrames.size());
    EXPECT_EQ(pair.Host->Stats().Mismatches + pair.Guest->Stats().Mismatches, 0);
    EXPECT_GT(pair.Host->Stats().ChecksumsCompared, pair.HostFrames.size() / ChecksumInterval / 2);
    EXPECT_GT(pair.Host->Stats().Rollbacks, 0);
    confirmed += static_cast<int64_t>(pair.HostFrames.size());
    ++matches;
  }
  RecordProperty("matches", static_cast<int>(matches));
}

INSTANTIATE_TEST_SUITE_P(Networks, LossyNetworkTest,
                         ::testing::Values(NetworkCase{"Rtt100Loss5", {50, 10, 0.05, 0.02, 0.02}},
                                           NetworkCase{"Rtt200Loss10",
                                                       {100, 20, 0.10, 0.02, 0.03}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SessionTest, AtHundredMsRoundTripNothingStallsAndRollbackStaysShallow) {
  OnlinePair pair({50, 5, 0, 0, 0}, 3);
  WanderingPlayer left(1), right(2);
  for (int tick = 0; tick < 3000 && pair.Running(); ++tick) pair.Tick(left.Next(), right.Next());
  for (const Session* side : {pair.Host.get(), pair.Guest.get()}) {
    EXPECT_EQ(side->Stats().Stalls, 0);
    EXPECT_LE(side->Stats().DeepestRollback, 4);
    EXPECT_GT(side->Stats().Rollbacks, 0);
    EXPECT_NEAR(side->Stats().RoundTripMs, 100, 15);
    EXPECT_GT(side->Frame(), 2800);
  }
  EXPECT_EQ(pair.DifferingFrames(), 0);
}

// The guest's frame 300 goes wrong once (as a machine computing one value
// differently would); the sides see it and the host's state repairs it.
TEST_F(SessionTest, InjectedDesyncIsSeenWithinTwentyFramesAndRepairedWithinASecond) {
  OnlinePair pair({50, 10, 0.05, 0, 0}, 9);
  pair.GuestGame.FaultFrame = 300;
  pair.GuestGame.Fault = [] { Game.BallY += 0.25; };
  WanderingPlayer left(3), right(4);
  for (int tick = 0; tick < 1500 && pair.Running(); ++tick) pair.Tick(left.Next(), right.Next());
  const SessionStats& host = pair.Host->Stats();
  const SessionStats& guest = pair.Guest->Stats();
  ASSERT_GE(host.DesyncSeenAtFrame, 0);
  ASSERT_GE(guest.DesyncSeenAtFrame, 0);
  EXPECT_EQ(host.DesyncFrame, 300);
  EXPECT_LE(host.DesyncSeenAtFrame - 300, 20);
  EXPECT_LE(guest.DesyncSeenAtFrame - 300, 20);
  EXPECT_EQ(guest.StatesLoaded, 1);
  ASSERT_GE(host.HealedSeenAtFrame, 0);
  EXPECT_LE(host.HealedSeenAtFrame - host.DesyncSeenAtFrame, 60);
  // From the repaired frame on, both sides confirm the same frames again.
  int differingLate = 0, comparedLate = 0;
  for (const auto& [frame, mine] : pair.HostFrames) {
    if (frame < host.HealedSeenAtFrame) continue;
    const auto theirs = pair.GuestFrames.find(frame);
    if (theirs == pair.GuestFrames.end()) continue;
    ++comparedLate;
    differingLate += mine.Sum != theirs->second.Sum;
  }
  EXPECT_GT(comparedLate, 1000);
  EXPECT_EQ(differingLate, 0);
  EXPECT_GT(host.ChecksumsCompared, 250);
}

TEST_F(SessionTest, EscLeavesAndTheOtherSideIsTold) {
  OnlinePair pair({20, 2, 0.1, 0, 0}, 5);
  for (int tick = 0; tick < 200; ++tick) pair.Tick(InputUp, InputDown);
  pair.Tick(InputLeave, 0);
  EXPECT_EQ(pair.Host->EndReason(), SessionEnd::LocalLeft);
  for (int tick = 0; tick < 60 && pair.Guest->Phase() != SessionPhase::Ended; ++tick)
    pair.Tick(0, 0);
  EXPECT_EQ(pair.Guest->EndReason(), SessionEnd::PeerLeft);
}

TEST_F(SessionTest, APeerSilentForFiveSecondsEndsTheMatch) {
  OnlinePair pair({20, 0, 0, 0, 0}, 6);
  for (int tick = 0; tick < 120; ++tick) pair.Tick(0, 0);
  ASSERT_EQ(pair.Guest->Phase(), SessionPhase::Running);
  pair.HostTicks = false;  // the host's machine is gone
  int silentTicks = 0;
  while (pair.Guest->Phase() == SessionPhase::Running && silentTicks < 400) {
    pair.Tick(0, 0);
    ++silentTicks;
  }
  EXPECT_EQ(pair.Guest->EndReason(), SessionEnd::PeerSilent);
  EXPECT_NEAR(silentTicks, 300, 4);
  // Held back by the missing inputs, but never more than the window ahead.
  EXPECT_LE(pair.Guest->Frame() - pair.Guest->ConfirmedFrames(), MaxRollback + DefaultInputDelay);
}

TEST_F(SessionTest, AGuestWithNoHostGivesUpAfterFiveSeconds) {
  OnlinePair pair({20, 0, 0, 0, 0}, 6);
  pair.HostTicks = false;
  pair.Host.reset(new Session(pair.HostGame, SessionOptions{}));  // a guest too: never welcomes
  for (int tick = 0; tick < 400 && pair.Guest->Phase() == SessionPhase::Connecting; ++tick)
    pair.Tick(0, 0);
  EXPECT_EQ(pair.Guest->EndReason(), SessionEnd::PeerSilent);
}

TEST_F(SessionTest, AnotherProtocolVersionIsRefusedWithItsNumber) {
  OnlinePair pair({10, 0, 0, 0, 0}, 7);
  pair.Tamper = [](bool, std::vector<uint8_t>& bytes) {
    if (bytes.size() > 3 && bytes[3] == static_cast<uint8_t>(PacketKind::Hello)) bytes[2] = 9;
  };
  for (int tick = 0; tick < 60; ++tick) pair.Tick(0, 0);
  EXPECT_EQ(pair.Host->Phase(), SessionPhase::Connecting);
  EXPECT_EQ(pair.Host->Stats().PeerVersion, 9);
  EXPECT_EQ(pair.Guest->EndReason(), SessionEnd::OtherVersion);
  // A host of another version answering: the guest says which it speaks.
  PeerGame game;
  Session guest(game, SessionOptions{});
  guest.Tick(0, 0);
  std::vector<uint8_t> answer(guest.Outgoing(0).begin(), guest.Outgoing(0).end());
  answer[2] = 7;
  guest.Receive(answer, 10);
  EXPECT_EQ(guest.EndReason(), SessionEnd::OtherVersion);
  EXPECT_EQ(guest.Stats().PeerVersion, 7);
}

// Damaged copies of real packets beside the real ones: each is dropped or
// read as what it says, and the match goes on confirming the same frames.
TEST_F(SessionTest, DamagedPacketsAreDroppedAndTheMatchGoesOn) {
  OnlinePair pair({30, 5, 0.02, 0, 0}, 8);
  uint64_t state = 1;
  auto draw = [&state](uint64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % n;
  };
  std::vector<std::pair<bool, std::vector<uint8_t>>> copies;
  pair.Tamper = [&](bool fromHost, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy = bytes;
    switch (draw(5)) {
      case 0:
        copy.resize(draw(copy.size()));
        break;  // truncated
      case 1:
        copy[draw(copy.size())] ^= static_cast<uint8_t>(1 + draw(255));
        break;
      case 2:
        copy.insert(copy.end(), 2000, 0xFF);
        break;  // oversized
      case 3:
        if (copy.size() > 30) copy[30] = 0xFF;
        break;  // a count beyond its limit
      default:
        break;  // replayed later as it is
    }
    copies.emplace_back(fromHost, std::move(copy));
  };
  WanderingPlayer left(5), right(6);
  for (int tick = 0; tick < 2000 && pair.Running(); ++tick) {
    pair.Tick(left.Next(), right.Next());
    for (auto& [fromHost, copy] : copies)
      (fromHost ? pair.Guest : pair.Host)->Receive(copy, pair.NowMs());
    copies.clear();
  }
  EXPECT_GT(pair.Host->Stats().PacketsDropped, 100);
  EXPECT_GT(pair.Host->ConfirmedFrames(), 1500);
  EXPECT_EQ(pair.DifferingFrames(), 0);
}

}  // namespace
