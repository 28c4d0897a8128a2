// The game's command line and the present-path environment variable.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

namespace {

// Each row starts from a fresh DisplayOptions, so whatever its arguments leave unnamed is checked
// against the defaults, here Fill and Automatic. Args holds the options alone, without a program
// name in front: {"--help"} is passed as a count of 1 with the option at index 0.
TEST(CommandLine, ReadsDisplayOptions) {
  struct Case {
    std::vector<const char*> Args;
    CommandLineResult Result;
    ScaleMode Scale;
    PresentPath Path;
  };
  constexpr ScaleMode Fill = ScaleMode::SharpBilinear, Whole = ScaleMode::WholeFactor;
  for (const Case& c : {
           Case{{}, CommandLineResult::Run, Fill, PresentPath::Automatic},
           Case{{"--integer-scale"}, CommandLineResult::Run, Whole, PresentPath::Automatic},
           Case{{"--software-present", "--integer-scale"},
                CommandLineResult::Run,
                Whole,
                PresentPath::Software},
           Case{{"--software-present", "--gpu-present"},
                CommandLineResult::Run,
                Fill,
                PresentPath::Gpu},  // the last one counts
           Case{{"--help"}, CommandLineResult::Help, Fill, PresentPath::Automatic},
           Case{{"--integer"}, CommandLineResult::Error, Fill, PresentPath::Automatic},
       }) {
    DisplayOptions options;
    std::string message;
    EXPECT_EQ(ReadCommandLine(static_cast<int>(c.Args.size()), c.Args.data(), options, message),
              c.Result);
    // An Error row needs at least one argument, with the refused one first, because the message
    // must quote Args[0]. "--integer" shows that a shortened "--integer-scale" is refused. The
    // row's Scale and Path are not compared.
    if (c.Result == CommandLineResult::Error) {
      EXPECT_NE(message.find(c.Args[0]), std::string::npos) << message;
    } else {
      // Help rows come here too, so asking for help must leave both options at their defaults.
      EXPECT_EQ(options.Scale, c.Scale);
      EXPECT_EQ(options.Path, c.Path);
    }
  }
}

TEST(CommandLine, ReadsOnlineOptions) {
  struct Case {
    std::vector<const char*> Args;
    CommandLineResult Result;
    bool Host;
    uint16_t Port;
    const char* Join;
    int Delay;
  };
  // The port after --host is optional: "--host --input-delay 0" keeps 27960 and still reads the
  // delay. A delay of 0 is accepted and 9 refused. --server needs exactly one of --create-room and
  // --room, and neither of those runs without a server.
  for (const Case& c : {
           Case{{"--host"}, CommandLineResult::Run, true, 27960, "", 2},
           Case{{"--host", "4000", "--integer-scale"}, CommandLineResult::Run, true, 4000, "", 2},
           Case{{"--host", "--input-delay", "0"}, CommandLineResult::Run, true, 27960, "", 0},
           Case{{"--join", "[::1]:99"}, CommandLineResult::Run, false, 27960, "[::1]:99", 2},
           Case{{"--join"}, CommandLineResult::Error, false, 0, "", 0},
           Case{{"--host", "--input-delay", "9"}, CommandLineResult::Error, false, 0, "", 0},
           Case{{"--record", "m.txt"}, CommandLineResult::Error, false, 0, "", 0},
           Case{{"--server", "rooms.example", "--create-room"},
                CommandLineResult::Run,
                true,
                27960,
                "",
                2},
           Case{{"--room", "7KQX-M4PD", "--server", "rooms.example:9000"},
                CommandLineResult::Run,
                false,
                27960,
                "",
                2},
           Case{{"--server", "rooms.example"}, CommandLineResult::Error, false, 0, "", 0},
           Case{{"--create-room"}, CommandLineResult::Error, false, 0, "", 0},
           Case{{"--room", "7KQXM4PD"}, CommandLineResult::Error, false, 0, "", 0},
           Case{{"--server", "r.example", "--create-room", "--room", "7KQXM4PD"},
                CommandLineResult::Error,
                false,
                0,
                "",
                0},
       }) {
    DisplayOptions options;
    OnlineOptions online;
    std::string message;
    EXPECT_EQ(
        ReadCommandLine(static_cast<int>(c.Args.size()), c.Args.data(), options, online, message),
        c.Result)
        << c.Args[0];
    // In Error rows Host, Port, Join and Delay are only fillers, so the loop moves on before
    // comparing them.
    if (c.Result == CommandLineResult::Error) {
      EXPECT_FALSE(message.empty());
      continue;
    }
    EXPECT_TRUE(online.Requested);
    EXPECT_EQ(online.Host, c.Host);
    EXPECT_EQ(online.JoinAddress, c.Join);
    // The port counts only when hosting. Joining "[::1]:99" keeps the :99 inside JoinAddress, and
    // that row's 27960 is never compared.
    if (c.Host) {
      EXPECT_EQ(online.Port, c.Port);
    }
    EXPECT_EQ(online.InputDelay, c.Delay);
  }
}

// The options may come in either order, and the room code is kept as typed, in lower case and with
// its hyphen. Each read gets its own OnlineOptions; otherwise the guest's Room would still be set
// when the host's is expected to be empty.
TEST(CommandLine, ReadsTheRoomServerAndTheRoom) {
  DisplayOptions options;
  std::string message;
  const char* guest[] = {"--room", "7kqx-m4pd", "--server", "[::1]:9000"};
  OnlineOptions joining;
  ASSERT_EQ(ReadCommandLine(4, guest, options, joining, message), CommandLineResult::Run);
  EXPECT_EQ(joining.Server, "[::1]:9000");
  EXPECT_EQ(joining.Room, "7kqx-m4pd");
  const char* host[] = {"--create-room", "--server", "rooms.example"};
  OnlineOptions creating;
  ASSERT_EQ(ReadCommandLine(3, host, options, creating, message), CommandLineResult::Run);
  EXPECT_EQ(creating.Server, "rooms.example");
  EXPECT_TRUE(creating.Host);
  EXPECT_TRUE(creating.Room.empty());
}

// The steps share one DisplayOptions and depend on their order. Software is set first so that an
// unknown value or a null pointer can be seen to leave the choice alone; starting from Automatic,
// a reset to the default would look the same.
TEST(CommandLine, EnvironmentPicksThePathAndTheCommandLineWins) {
  DisplayOptions options;
  ReadPresentEnvironment("software", options);
  EXPECT_EQ(options.Path, PresentPath::Software);
  ReadPresentEnvironment("bogus", options);
  EXPECT_EQ(options.Path, PresentPath::Software);
  ReadPresentEnvironment(nullptr, options);
  EXPECT_EQ(options.Path, PresentPath::Software);
  const char* args[] = {"--gpu-present"};
  std::string message;
  ReadCommandLine(1, args, options, message);
  EXPECT_EQ(options.Path, PresentPath::Gpu);
}

}  // namespace
