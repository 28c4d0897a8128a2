// The runner's script reader: what each line means, and which lines it refuses.
#include <gtest/gtest.h>

#include "platform/Pads.h"
#include "tools/headless/ScriptLine.h"

namespace {

// Hands single lines to the parser and looks at the command that comes back, without a runner or a
// game. Parse serves the lines that must be accepted: it starts from a fresh ScriptCommand, so no
// value carries over from an earlier line, and on a refusal it records a failure but still
// returns. Lines that must be refused go straight to ParseScriptLine.
ScriptCommand Parse(const std::string& line) {
  ScriptCommand command;
  std::string error;
  EXPECT_TRUE(ParseScriptLine(line, command, error)) << line << ": " << error;
  return command;
}

TEST(ScriptLine, BlankAndCommentLinesDoNothing) {
  for (const char* line : {"", "   ", "\t\r", "# a comment", "  # frame 3"})
    EXPECT_EQ(Parse(line).Op, ScriptOp::None) << '"' << line << '"';
}

TEST(ScriptLine, FrameCountAndStepDefaultIndependently) {
  struct Case {
    const char* Line;
    int64_t Count;
    uint64_t Milliseconds;
  };
  // The plus sign alone tells the step from the count: "frame 5" is five frames of 17 ms, "frame
  // +3" is one frame of 3 ms. Zero is valid for both.
  for (const Case& c : {Case{"frame", 1, 17}, Case{"frame 5", 5, 17}, Case{"frame +3", 1, 3},
                        Case{"frame 12 +0", 12, 0}, Case{"frame 0", 0, 17},
                        Case{"  frame\t2 +1000  # trailing comment\r", 2, 1000}}) {
    const ScriptCommand command = Parse(c.Line);
    EXPECT_EQ(command.Op, ScriptOp::Frame) << c.Line;
    EXPECT_EQ(command.Count, c.Count) << c.Line;
    EXPECT_EQ(command.Milliseconds, c.Milliseconds) << c.Line;
  }
}

TEST(ScriptLine, InputCommandsCarryTheirValues) {
  ScriptCommand command = Parse("key 91 down");
  EXPECT_EQ(command.Op, ScriptOp::Key);
  EXPECT_EQ(command.KeyCode, 91);
  EXPECT_TRUE(command.Down);
  EXPECT_FALSE(Parse("key 27 up").Down);

  // A position left of the picture is accepted as it stands; the parser does not clip it.
  command = Parse("mouse -4 479");
  EXPECT_EQ(command.Op, ScriptOp::Mouse);
  EXPECT_EQ(command.X, -4);
  EXPECT_EQ(command.Y, 479);

  EXPECT_TRUE(Parse("button down").Down);
  EXPECT_FALSE(Parse("button up").Down);
  EXPECT_TRUE(Parse("focus on").Down);
  EXPECT_FALSE(Parse("focus off").Down);
  // Larger than 4294967295, so it would not survive being held in 32 bits.
  EXPECT_EQ(Parse("start 123456789012").Milliseconds, 123456789012u);
  command = Parse("shot out/frame1.png");
  EXPECT_EQ(command.Op, ScriptOp::Shot);
  EXPECT_EQ(command.FileName, "out/frame1.png");
}

TEST(ScriptLine, PadCommandsCarryTheirValues) {
  ScriptCommand command = Parse("pad 2 attach");
  EXPECT_EQ(command.Op, ScriptOp::Pad);
  EXPECT_EQ(command.PadNumber, 2);
  EXPECT_EQ(command.Pad, PadAction::Attach);
  EXPECT_EQ(Parse("pad 8 detach").Pad, PadAction::Detach);

  command = Parse("pad 1 button DPDOWN down");
  EXPECT_EQ(command.Pad, PadAction::Button);
  EXPECT_EQ(command.PadButtonBit, uint32_t{PadDpDown});
  EXPECT_TRUE(command.Down);
  EXPECT_FALSE(Parse("pad 1 button START up").Down);

  // The axis takes the full signed 16-bit range, so -32768 is valid here and 32768 is refused
  // below.
  command = Parse("pad 1 axis LEFTY -32768");
  EXPECT_EQ(command.Pad, PadAction::Axis);
  EXPECT_EQ(command.PadAxis, 1);
  EXPECT_EQ(command.AxisValue, -32768);
  EXPECT_EQ(Parse("pad 1 axis LEFTX 32767").PadAxis, 0);

  std::string error;
  // Pads run from 1 to 8, button names are case-sensitive and extra words are refused. Whether the
  // pad is attached is not the parser's concern; that shows when the command is executed.
  for (const char* line : {"pad 0 attach", "pad 9 attach", "pad 1", "pad 1 attach now",
                           "pad 1 button TRIGGER down", "pad 1 button a down", "pad 1 button A",
                           "pad 1 axis LEFTX 32768", "pad 1 axis RIGHTX 0", "pad x attach"})
    EXPECT_FALSE(ParseScriptLine(line, command, error)) << line;
}

TEST(ScriptLine, SetParsesTheValueByTheFieldsType) {
  ScriptCommand command = Parse("set Score1 -7");
  // Has to stop the test if the line gave no Set, because Field is followed next.
  ASSERT_EQ(command.Op, ScriptOp::Set);
  EXPECT_STREQ(command.Field->Name, "Score1");
  EXPECT_EQ(command.IntValue, -7);

  command = Parse("set BallX 0.1");
  EXPECT_STREQ(command.Field->Name, "BallX");
  // Exact equality holds because the text and the literal round to the same nearest double.
  EXPECT_EQ(command.DoubleValue, 0.1);
  EXPECT_EQ(Parse("set GameSpeed 1e300").DoubleValue, 1e300);
}

TEST(ScriptLine, RefusesMalformedLines) {
  // Many of these are one slip away from a valid line: a capital letter, a step without its plus
  // sign, a key code just past 255, a word too many. Score1 is an integer field, so it takes
  // neither a fraction nor 3e9, which is also beyond 32 bits.
  for (const char* line : {
           "bogus",
           "Frame",
           "frame x",
           "frame -1",
           "frame 2 17",
           "frame +",
           "frame +-5",
           "frame 1 +2 +3",
           "start",
           "start -1",
           "start 5 6",
           "key 256 down",
           "key -1 up",
           "key 27",
           "key 27 pressed",
           "mouse 1",
           "mouse 1 y",
           "mouse 1 2 3",
           "button",
           "button left",
           "focus",
           "focus yes",
           "set",
           "set Score1",
           "set NoSuch 1",
           "set Score1 1.5",
           "set Score1 3e9",
           "set BallX abc",
           "set BallX 1 2",
           "dump now",
           "shot",
           "shot a.png b.png",
       }) {
    ScriptCommand command;
    // Fresh for each line, so a reason found below was given for this line and not left by the one
    // before.
    std::string error;
    EXPECT_FALSE(ParseScriptLine(line, command, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
