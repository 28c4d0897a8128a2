// The Quit button: timer off, settings written, form closed, frame still shown.
#include <string>
#include <utility>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "tests/menu/MenuTest.h"

namespace {

// Runs a whole game frame with Quit pressed, rather than a bare menu step, so that the tests can
// see that the frame is still presented after the form has closed.
class QuitTest : public MenuTest {
 protected:
  void QuitInAFrame() {
    G().Backend.Messages.clear();  // start-up's reports of the missing files
    MoveTo(320, 445);
    G().Backend.LeftButton = true;
    G().Frame();
  }
};

TEST_F(QuitTest, QuitWritesTheSettingsAndClosesTheFormAfterTheFrame) {
  Game.Language = 0;
  Game.ComputerSkill = 0.0275;
  Game.SkinIndex = 0;
  const int presentedBefore = G().Backend.PresentCount;
  QuitInAFrame();
  EXPECT_TRUE(Form1->Closed);
  EXPECT_FALSE(Form1->DXTimer1.Enabled);
  EXPECT_EQ(G().Backend.PresentCount, presentedBefore + 1);
  // The lines hold language, skill and skin index, each ended by CR LF. The skill 0.0275 has a
  // leading space and a four-digit exponent.
  EXPECT_EQ(ReadWholeFile(G().Folder + "tivolux.ini"), "0\r\n 2.75000000000000E-0002\r\n0\r\n");
  for (const std::string& m : G().Backend.Messages) ADD_FAILURE() << m;
}

TEST_F(QuitTest, FailedWriteIsReportedAndTheProgramStillEnds) {
  // The folder does not exist, so the settings file cannot be created.
  SetExeFolder(G().Folder + "missing/");
  const int presentedBefore = G().Backend.PresentCount;
  QuitInAFrame();
  EXPECT_EQ(G().Backend.Messages.size(), 1u);
  EXPECT_TRUE(Form1->Closed);
  EXPECT_FALSE(Form1->DXTimer1.Enabled);
  EXPECT_EQ(G().Backend.PresentCount, presentedBefore + 1);
}

TEST_F(QuitTest, NoOtherButtonWritesTheSettings) {
  for (const auto& [x, y] : {std::pair{320, 50}, {100, 150}, {320, 380}, {550, 445}}) {
    // Start hides the menu and each click sets the delay; without both resets the later clicks
    // would do nothing.
    Game.MenuActive = -1;
    Game.ClickDelay = 0;
    ClickAt(x, y);
  }
  EXPECT_FALSE(Form1->Closed);
  EXPECT_THROW(ReadWholeFile(G().Folder + "tivolux.ini"), EPlatformError);
}

}  // namespace
