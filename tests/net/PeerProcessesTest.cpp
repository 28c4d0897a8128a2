// Two runner processes playing an online match over loopback UDP, IPv4 and
// IPv6: the same confirmed frames on both sides, a recording that replays the
// match exactly, strangers' datagrams ignored, and the ways a match ends.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/OnlineTexts.h"
#include "app/Unit1.h"
#include "core/FrameClock.h"
#include "core/GameState.h"
#include "platform/Datagrams.h"
#include "tests/runner/ChildProcess.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Each script runs 463 frames up to its dump and 200 after it: 120 + 200 + 2 + 40 + 1 + 100 for
// the host, where a bare "frame" is one, and 90 + 250 + 123 for the guest. A change in one script
// must be matched in the other and in the 463, 662 and 663 below.
constexpr const char* HostScript =
    "key 81 down\nframe 120\nkey 81 up\nkey 65 down\nframe 200\nkey 32 down\nframe 2\n"
    "key 32 up\nframe 40\nkey 32 down\nframe\nkey 32 up\nframe 100\ndump\nframe 200\n";
constexpr const char* GuestScript =
    "key 39 down\nframe 90\nkey 39 up\nkey 91 down\nframe 250\nkey 91 up\nframe 123\ndump\n"
    "key 40 down\nframe 200\n";

class PeerProcesses : public ::testing::Test {
 protected:
  void SetUp() override { scratch_ = MakeTempFolder(); }
  // Runs after a failed ASSERT too, so no child outlives its test. The children go first because
  // they may still be writing traces and output into the folder. Either may never have been
  // started, like the host in the joining test.
  void TearDown() override {
    for (child::Process* process : {&host_, &guest_}) process->KillIfRunning();
    RemoveFolder(scratch_);
  }

  std::string Path(const std::string& name) const { return scratch_ + name; }

  // Starts the host on a free port and gives the port it reports.
  int StartHost(const std::string& script, std::vector<std::string> extra = {}) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the child opens it.
    std::ofstream(Path("host.txt")) << script;
    std::vector<std::string> args = {child::BinFolder() + "tivolux-headless",
                                     "--folder",
                                     child::BinFolder(),
                                     "--seed",
                                     "41",
                                     "--wait",
                                     "20",
                                     "--host",
                                     "0",
                                     "--trace",
                                     Path("host-trace.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(Path("host.txt"));
    host_ = child::Start(args, "", Path("host-out.txt"), Path("host-err.txt"));
    for (int wait = 0; wait < 500; ++wait) {
      const std::string out = child::ReadFile(Path("host-out.txt"));
      const size_t at = out.find("hosting on port ");
      // The child may be caught halfway through writing the line, so the port counts only once its
      // newline is there; otherwise 41234 could be read as 412. The 16 is the length of the
      // searched text.
      if (at != std::string::npos && out.find('\n', at) != std::string::npos)
        return std::stoi(out.substr(at + 16));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reached after 500 polls of 10 ms, some five seconds. ADD_FAILURE marks the test as failed
    // without stopping it, and the 0 tells the caller that there is no port.
    ADD_FAILURE() << "the host did not start: " << child::ReadFile(Path("host-err.txt"));
    return 0;
  }

  void StartGuest(const std::string& address, const std::string& script) {
    std::ofstream(Path("guest.txt")) << script;
    guest_ =
        child::Start({child::BinFolder() + "tivolux-headless", "--folder", child::BinFolder(),
                      "--join", address, "--trace", Path("guest-trace.txt"), Path("guest.txt")},
                     "", Path("guest-out.txt"), Path("guest-err.txt"));
  }

  // Both ended by themselves, successfully.
  void ExpectBothFinish() {
    for (child::Process* process : {&host_, &guest_}) {
      // ASSERT in a helper returns from the helper alone, so the calling test goes on with its own
      // checks. It also keeps Status from being read for a process that has not ended.
      ASSERT_TRUE(process->WaitFor(std::chrono::seconds(60)));
      EXPECT_TRUE(WIFEXITED(*process->Status) && WEXITSTATUS(*process->Status) == 0)
          << child::ReadFile(Path("host-err.txt")) << child::ReadFile(Path("guest-err.txt"));
    }
  }

  // An empty prefix matches at position 0 of each line and so gives all of them, which is how the
  // frames of a trace are counted.
  static std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }

  std::string scratch_;
  child::Process host_, guest_;
};

class OverLoopback : public PeerProcesses, public ::testing::WithParamInterface<const char*> {};

TEST_P(OverLoopback, BothSidesConfirmTheSameFramesAndTheRecordingReplaysThem) {
  const int port = StartHost(HostScript, {"--record", Path("match.txt")});
  ASSERT_GT(port, 0);
  StartGuest(std::string(GetParam()) + ":" + std::to_string(port), GuestScript);
  ExpectBothFinish();
  const std::string hostTrace = child::ReadFile(Path("host-trace.txt"));
  const std::string guestTrace = child::ReadFile(Path("guest-trace.txt"));
  EXPECT_EQ(Lines(hostTrace, "").size(), 663u);  // every frame both scripts ran
  EXPECT_TRUE(hostTrace == guestTrace);
  const std::vector<std::string> hostSums =
      Lines(child::ReadFile(Path("host-out.txt")), "checksum");
  const std::vector<std::string> guestSums =
      Lines(child::ReadFile(Path("guest-out.txt")), "checksum");
  ASSERT_EQ(hostSums.size(), 1u);
  ASSERT_EQ(guestSums.size(), 1u);
  EXPECT_EQ(hostSums[0].substr(0, 13), "checksum 463 ");
  EXPECT_EQ(hostSums, guestSums);

  // The recording, replayed offline, ends in the state after the last frame.
  const child::Result replay = child::Run(
      {child::BinFolder() + "tivolux-headless", "--folder", child::BinFolder(), Path("match.txt")},
      "", scratch_);
  ASSERT_EQ(replay.ExitCode, 0) << replay.Err;
  const std::vector<std::string> replayed = Lines(replay.Out, "checksum");
  ASSERT_EQ(replayed.size(), 1u);
  // Trace lines count frames from 0, so the 663rd is numbered 662, while the replay's checksum
  // line gives the number of frames run. Dropping the four characters of "662 " leaves the sum,
  // which must be the same in both.
  const std::vector<std::string> last = Lines(hostTrace, "662 ");
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(replayed[0], "checksum 663 " + last[0].substr(4));
}

// The IPv6 address is in brackets because the test appends ":" and the port to it. Test names take
// only letters, digits and underscores, so the first character picks a name in place of the
// address.
INSTANTIATE_TEST_SUITE_P(Addresses, OverLoopback, ::testing::Values("127.0.0.1", "[::1]"),
                         [](const auto& info) {
                           return std::string(info.param[0] == '[' ? "IPv6" : "IPv4");
                         });

// Datagrams from an address that is not the guest's, of every kind, while the
// match runs: ignored, and the match is the same.
TEST_F(PeerProcesses, DatagramsFromStrangersAreIgnored) {
  const int port = StartHost(HostScript);
  StartGuest("127.0.0.1:" + std::to_string(port), GuestScript);
  std::string error;
  // Port 0 lets the system choose one, so the stranger shares the guest's IP address and differs
  // from it only in the port.
  std::unique_ptr<DatagramSocket> stranger = OpenUdpSocket(0, error);
  ASSERT_TRUE(stranger) << error;
  NetAddress host;
  ASSERT_TRUE(ResolveAddress("127.0.0.1", static_cast<uint16_t>(port), host, error));
  const std::string peerBytes = "TX\x01\x03";  // our magic and version, nothing valid after it
  // Odd rounds send the four peer bytes and i more, even ones 1 + 7i equal bytes: a single zero
  // byte for i = 0, 2087 bytes for i = 298. The loop takes at least 0.9 seconds unless the guest
  // ends first.
  for (int i = 0; i < 300 && guest_.Running(); ++i) {
    const std::string junk =
        i % 2 ? peerBytes + std::string(static_cast<size_t>(i), 'x')
              : std::string(static_cast<size_t>(1 + i * 7), static_cast<char>(i));
    stranger->Send(host, {reinterpret_cast<const uint8_t*>(junk.data()), junk.size()});
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  ExpectBothFinish();
  EXPECT_TRUE(child::ReadFile(Path("host-trace.txt")) == child::ReadFile(Path("guest-trace.txt")));
  EXPECT_FALSE(child::ReadFile(Path("host-trace.txt")).empty());
}

// The guest's 100,000 frames would take about 28 minutes at 60 a second, far beyond the wait in
// ExpectBothFinish, so finishing in time shows that the host's key ended its match. Leaving counts
// as success: both exit with 0.
TEST_F(PeerProcesses, EscOnOneSideEndsTheMatchOnTheOtherWithAMessage) {
  const int port = StartHost("frame 100\nkey 27 down\nframe 5\n");
  StartGuest("127.0.0.1:" + std::to_string(port), "frame 100000\n");
  ExpectBothFinish();
  EXPECT_NE(
      child::ReadFile(Path("guest-out.txt")).find("message: The other player left the match."),
      std::string::npos);
  EXPECT_NE(child::ReadFile(Path("host-out.txt")).find("message: You left the online match."),
            std::string::npos);
}

TEST_F(PeerProcesses, JoiningWhereNobodyHostsGivesUpWithAMessage) {
  std::string error;
  // Held open to the end of the test: the port stays bound, so the guest's datagrams go
  // unanswered, where a closed port could bring back an ICMP error.
  std::unique_ptr<DatagramSocket> quiet = OpenUdpSocket(0, error);  // a port that never answers
  ASSERT_TRUE(quiet) << error;
  StartGuest("127.0.0.1:" + std::to_string(quiet->LocalPort()), "frame 10\n");
  ASSERT_TRUE(guest_.WaitFor(std::chrono::seconds(20)));
  EXPECT_TRUE(WIFEXITED(*guest_.Status) && WEXITSTATUS(*guest_.Status) == 1);
  EXPECT_NE(child::ReadFile(Path("guest-out.txt")).find("message: No answer from the host."),
            std::string::npos);
}

// The game's own side: hosting from the form (on the headless backend), its
// texts over the menu while it waits, the match on the fixed clock once a
// runner joins, the corner texts, and the message and menu when the guest leaves.
TEST_F(PeerProcesses, TheGameHostsShowsItsAddressPlaysAndReturnsToTheMenu) {
  HeadlessGame game("", 3);
  game.Backend.CaptureFrames = false;
  OnlineOptions options;
  options.Requested = options.Host = true;
  options.Port = 0;
  std::string error;
  game.Form->Online = OnlineGame::Start(options, error);
  ASSERT_TRUE(game.Form->Online) << error;
  game.Frames(3);
  ASSERT_GE(OnlineOverlay.Count, 4);
  EXPECT_EQ(OnlineOverlay.Lines[0], "online: waiting for a friend");
  const std::string& portLine = OnlineOverlay.Lines[OnlineOverlay.Count - 2];
  ASSERT_EQ(portLine.rfind("udp port ", 0), 0u) << portLine;
  const int port = std::stoi(portLine.substr(9));
  EXPECT_EQ(Game.MenuActive, -1);                // the menu runs meanwhile
  EXPECT_FALSE(game.Form->DXTimer1.ActiveOnly);  // and goes on without focus

  StartGuest("127.0.0.1:" + std::to_string(port), "key 39 down\nframe 240\n");
  bool played = false, cornerShown = false;
  // Ends when a match has been seen and the menu is back, or after 3000 passes. Without the played
  // flag it would stop at once, since MenuActive is already -1 while the game waits for a guest.
  for (int pass = 0; pass < 3000 && !(played && Game.MenuActive != 0); ++pass) {
    game.Frame(17);
    // Both flags latch, because what they record is gone when the loop ends: the fixed clock is
    // off and the corner text has given way to the closing message.
    played = played || (Game.MenuActive == 0 && FrameClock.Fixed);
    cornerShown =
        cornerShown || (OnlineOverlay.Count == 1 && OnlineOverlay.Lines[0].rfind("rtt ", 0) == 0 &&
                        OnlineOverlay.Lines[0].find(" rollback ") != std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(played);
  EXPECT_TRUE(cornerShown);
  EXPECT_GT(Game.Paddle2Y, 225);  // the guest held its down key
  EXPECT_EQ(Game.MenuActive, -1);
  EXPECT_FALSE(FrameClock.Fixed);
  ASSERT_EQ(OnlineOverlay.Count, 1);
  EXPECT_EQ(OnlineOverlay.Lines[0], "the other player left the match.");
  EXPECT_TRUE(game.Form->DXTimer1.ActiveOnly);
  ASSERT_TRUE(guest_.WaitFor(std::chrono::seconds(20)));
}

}  // namespace
