// Where files live: portable beside the executable, or installed with the
// shipped data under the prefix and the player's settings and skins in the
// XDG base folders; an installed copy's first run and its player's skins.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/GameState.h"
#include "core/ImageItems.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "resources/Resources.h"
#include "tests/resources/SkinFiles.h"
#include "tests/support/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;

const std::string kDefaultIni = "0\r\n 8.00000000000000E-0001\r\n0\r\n";

// Sets (or with nullptr unsets) an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(name, value);
  }
  ~ScopedVariable() { Set(name_, old_ ? old_->c_str() : nullptr); }

 private:
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");  // an empty value removes it
#else
    value ? setenv(name, value, 1) : unsetenv(name);
#endif
  }

  const char* name_;
  std::optional<std::string> old_;
};

// <root>/usr/games/ and <root>/usr/share/games/tivolux/ with the shipped files.
struct InstalledTree {
  InstalledTree() : Root(MakeTempFolder()) {
    fs::create_directories(Exe());
    fs::create_directories(Data() + "Gfx");
    WriteTextFile(Data() + "gr.sys", "");
    WriteTextFile(Data() + "tivolux.ini", kDefaultIni);
  }
  ~InstalledTree() { RemoveFolder(Root); }
  std::string Exe() const { return Root + "usr/games/"; }
  std::string Data() const { return Root + "usr/share/games/tivolux/"; }
  std::string Root;
};

TEST(FindLocations, PortableWhereverTheExecutableFolderIsTheGameFolder) {
  InstalledTree tree;
  ScopedVariable config("XDG_CONFIG_HOME", "/xdg/config");
  ScopedVariable data("XDG_DATA_HOME", "/xdg/data");
  // A build folder or unpacked archive: the game's files beside the program,
  // even when it sits in a bin/ folder of a prefix that has the data.
  const std::string bin = tree.Root + "usr/bin/";
  fs::create_directories(bin);
  for (const char* mark : {"GR.SYS", "tivolux.ini", "Gfx/"}) {
    SCOPED_TRACE(mark);
    if (std::string(mark).back() == '/')
      fs::create_directories(bin + mark);
    else
      WriteTextFile(bin + mark, "");
    const GameLocations at = FindLocations(bin);
    EXPECT_FALSE(at.Installed);
    EXPECT_EQ(at.DataFolder, bin);
    EXPECT_EQ(at.SettingsFolder, bin);
    EXPECT_EQ(at.PlayerSkinFolder, "");
    fs::remove_all(bin);
    fs::create_directories(bin);
  }
  // A folder of any other name, or bin/games without the data folder.
  fs::create_directories(tree.Root + "opt/tivolux/");
  fs::create_directories(tree.Root + "elsewhere/games/");
  for (const std::string& folder : {tree.Root + "opt/tivolux/", tree.Root + "elsewhere/games/"})
    EXPECT_FALSE(FindLocations(folder).Installed) << folder;
}

// Installed mode is the Linux layout (XDG folders); the Windows game is
// portable, unpacked from its archive.
#ifdef _WIN32
#define SKIP_ON_WINDOWS() GTEST_SKIP() << "installed mode is Linux's layout"
#else
#define SKIP_ON_WINDOWS()
#endif

TEST(FindLocations, InstalledCopyFindsItsDataFromTheExecutableAndThePlayersFolders) {
  SKIP_ON_WINDOWS();
  InstalledTree tree;
  fs::create_directories(tree.Root + "usr/bin/");
  struct Case {
    const char* ConfigHome;
    const char* DataHome;
    const char* Home;
    std::string Settings, PlayerSkins;
  };
  const Case cases[] = {
      {"/xdg/config", "/xdg/data/", "/home/p", "/xdg/config/tivolux/", "/xdg/data/tivolux/Gfx/"},
      {nullptr, nullptr, "/home/p/", "/home/p/.config/tivolux/",
       "/home/p/.local/share/tivolux/Gfx/"},
      // Relative XDG paths are invalid and ignored; empty ones count as unset.
      {"config", "", "/home/p", "/home/p/.config/tivolux/", "/home/p/.local/share/tivolux/Gfx/"},
  };
  for (const Case& c : cases) {
    ScopedVariable config("XDG_CONFIG_HOME", c.ConfigHome);
    ScopedVariable data("XDG_DATA_HOME", c.DataHome);
    ScopedVariable home("HOME", c.Home);
    for (const std::string& exe : {tree.Exe(), tree.Root + "usr/bin/"}) {
      SCOPED_TRACE(exe + " " + c.Settings);
      const GameLocations at = FindLocations(exe);
      EXPECT_TRUE(at.Installed);
      EXPECT_EQ(at.DataFolder, tree.Data());
      EXPECT_EQ(at.SettingsFolder, c.Settings);
      EXPECT_EQ(at.PlayerSkinFolder, c.PlayerSkins);
    }
  }
}

TEST(FindLocations, AGivenFolderIsAlwaysPortable) {
  // The headless runner's --folder, even when it names an installed tree.
  InstalledTree tree;
  ASSERT_TRUE(FindLocations(tree.Exe()).Installed);
  SetExeFolder(tree.Exe());
  const GameLocations at = Locations();
  EXPECT_FALSE(at.Installed);
  EXPECT_EQ(at.DataFolder, tree.Exe());
  EXPECT_EQ(at.SettingsFolder, tree.Exe());
}

// The real form started from an installed tree, the player's folders under
// <root>/home/.
class InstalledCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_ON_WINDOWS();
    Start();
  }
  void TearDown() override {
    game_.reset();
    OverrideLocations(nullptr);
  }
  void Start() {
    game_.reset();
    at_ = FindLocations(tree_.Exe());
    ASSERT_TRUE(at_.Installed);
    OverrideLocations(&at_);
    game_ = std::make_unique<HeadlessGame>(tree_.Exe());
  }
  std::string PlayerIni() const { return tree_.Root + "home/config/tivolux/tivolux.ini"; }
  std::string PlayerGfx() const { return tree_.Root + "home/data/tivolux/Gfx/"; }

  InstalledTree tree_;
  ScopedVariable config_{"XDG_CONFIG_HOME", (tree_.Root + "home/config").c_str()};
  ScopedVariable data_{"XDG_DATA_HOME", (tree_.Root + "home/data").c_str()};
  GameLocations at_;
  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(InstalledCopy, FirstRunUsesTheShippedDefaultsAndQuitCreatesThePlayersFile) {
  EXPECT_TRUE(game_->Backend.Messages.empty());
  EXPECT_EQ(Game.Language, 0);  // the shipped file's, not the record's initial 1
  EXPECT_EQ(Game.ComputerSkill, 0.8);

  Game.Language = 1;
  Game.ComputerSkill = 1.5;
  WriteSettings();
  EXPECT_EQ(ReadWholeFile(PlayerIni()), "1\r\n 1.50000000000000E+0000\r\n0\r\n");
  EXPECT_EQ((fs::status(tree_.Root + "home/config/tivolux").permissions() & fs::perms::all),
            fs::perms::owner_all);
  EXPECT_EQ(ReadWholeFile(tree_.Data() + "tivolux.ini"), kDefaultIni);
  EXPECT_FALSE(fs::exists(tree_.Exe() + "Tivolux.ini"));

  Start();  // the next run reads the player's file
  EXPECT_EQ(Game.Language, 1);
  EXPECT_EQ(Game.ComputerSkill, 1.5);
}

TEST_F(InstalledCopy, QuitReportsASettingsFolderThatCannotBeMade) {
  fs::create_directories(tree_.Root + "home");
  WriteTextFile(tree_.Root + "home/config", "a file, not a folder");
  try {
    WriteSettings();
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode, 3);
  }
}

TEST_F(InstalledCopy, ListsThePlayersAndTheShippedSkinsInOneCatalogueByName) {
  const std::string shipped = tree_.Data() + "Gfx/";
  WriteSkin(shipped, "beach", "Shipped beach", "", 1);
  WriteSkin(shipped, "night", "Shipped night", "theirs", 2);
  WriteSkin(shipped, "zed", "Shipped zed", "", 3);
  fs::create_directories(PlayerGfx());
  WriteSkin(PlayerGfx(), "Apple", "My apple", "", 4);
  const SkinPictures mine = WriteSkin(PlayerGfx(), "NIGHT", "My night", "mine", 5);
  WriteSkin(PlayerGfx(), "yak", "My yak", "", 6);
  // The saved index names the fourth entry: the player's night.
  WriteTextFile(tree_.Data() + "tivolux.ini", "0\r\n 8.00000000000000E-0001\r\n3\r\n");
  Start();
  EXPECT_TRUE(game_->Backend.Messages.empty());
  const char* titles[] = {"Tivolux-Standart", "My apple", "Shipped beach",
                          "My night",         "My yak",   "Shipped zed"};
  ASSERT_EQ(Game.SkinCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Game.Skins[i].Title, titles[i]) << i;
  EXPECT_EQ(Game.Skins[3].Description, "mine");
  EXPECT_EQ(Game.SkinIndex, 3);
  EXPECT_TRUE(SamePicture(game_->Images().Items[ItemBall].Picture, mine.Ball));
  EXPECT_TRUE(SamePicture(game_->Images().Items[ItemFireIce].Picture, mine.FireIce));

  Game.SkinIndex = 2;  // a shipped skin still loads from the data folder
  ApplySkin();
  EXPECT_TRUE(game_->Backend.Messages.empty());
  EXPECT_EQ(Game.SkinIndex, 2);
}

}  // namespace
