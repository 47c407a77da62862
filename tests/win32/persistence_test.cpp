// Persistence with the real DLL: a prepared data file and settings file are loaded, and the
// shutdown save leaves the same list on disk with the previous file as its backup.
#include <gtest/gtest.h>

#include "SettingsText.h"
#include "Win32TestSupport.h"
#include "platform/win32/Win32Handles.h"
#include "platform/win32/Win32Files.h"

namespace quib::wintest {
namespace {

const std::string kStoppedSettings = test::SettingsText{.recording_stopped = "1", .date_format = "0"}.File();

/// What the host sees of the loaded files: the information page, and the newest result.
void ExpectTheHostSeesThePreparedFiles(LoadedPlugin& plugin) {
  const auto search = plugin.exports().Inform_SearchBegins;
  const auto count = plugin.exports().Ask_HowManyItemResultsAreReady;
  const auto fetch = plugin.exports().Request_ItemResultByIndex;

  HostCommands().clear();
  search(0, "`", 1);
  const std::string& page = HostCommands();
  EXPECT_NE(page.find(" QuibVault Recording = OFF\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find(" Max Quibs = 100\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find(" Total Quibs Saved = 3\r\n"), std::string::npos) << page;

  search(0, "", 1);
  ASSERT_EQ(count(), 3);
  char details[512], caption[512], group[512], icon[512];
  std::int32_t data = -1, kind = 0, flags = -1;
  ASSERT_EQ(fetch(0, details, caption, group, icon, &data, 512, &kind, 0, &flags), 1);
  EXPECT_STREQ(caption, "no sub-items");
  EXPECT_EQ(data, 2) << "result 0 is the newest row";
}

TEST(Persistence, APreparedListSurvivesAStartAndAShutdownByteForByte) {
  PluginFolder folder;
  const std::vector<StoredEntry> prepared = {
      {"Hello", 0, {"09/01/2009", "Unknown"}},
      {std::string("tab\there\r\nand \x80\xFF bytes"), -1, {"x", "y", "z"}},
      {"no sub-items", 7, {}},
  };
  const std::string bytes = DataFileBytes(prepared);
  folder.Write("quibvault_data.dat", bytes);
  folder.Write("QuibVault_settings.cfg", kStoppedSettings);
  {
    LoadedPlugin plugin(folder);
    plugin.DoInit();
    EXPECT_EQ(HostCommands(), "") << "a valid start reports nothing";
    ExpectTheHostSeesThePreparedFiles(plugin);
    plugin.DoShutDown();
  }
  EXPECT_EQ(folder.Read("quibvault_data.dat"), bytes);
  EXPECT_EQ(folder.Read("quibvault_data.dat.bak"), bytes);
  EXPECT_FALSE(folder.Exists("quibvault_data.dat.tmp"));
  EXPECT_EQ(folder.Read("QuibVault_settings.cfg"), kStoppedSettings) << "shutdown saves no settings";
}

TEST(Persistence, TheShutdownSaveKeepsThePreviousFileAsTheBackup) {
  PluginFolder folder;
  const std::string list = DataFileBytes({{"kept", 0, {"d", "s"}}, {"also kept", 3, {}}});
  // Bytes after the rows a load reads are not part of the list: the save leaves them out.
  const std::string previous = list + "\x02\x00trailing bytes";
  folder.Write("quibvault_data.dat", previous);
  folder.Write("QuibVault_settings.cfg", kStoppedSettings);
  for (const std::string& backup : {previous, list}) {
    {
      LoadedPlugin plugin(folder);
      plugin.DoInit();
      plugin.DoShutDown();
    }
    EXPECT_EQ(folder.Read("quibvault_data.dat"), list);
    EXPECT_EQ(folder.Read("quibvault_data.dat.bak"), backup);
    EXPECT_FALSE(folder.Exists("quibvault_data.dat.tmp"));
  }
}

/// How many names the file at path has; 0 when it cannot be opened.
DWORD LinkCount(const std::string& path) {
  win32::Handle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return 0;
  return info.nNumberOfLinks;
}

// The backup is a second name of the previous file where the volume has hard links, as the
// folder Wine gives the tests has.
TEST(Persistence, TheFileServiceLinksAFileUnderASecondNameAndNeverOverAnother) {
  PluginFolder folder;
  Win32Files files;
  folder.Write("list.dat", "previous");
  folder.Write("other.dat", "other");
  ASSERT_TRUE(files.Link(folder.File("list.dat"), folder.File("list.dat.bak")));
  EXPECT_EQ(folder.Read("list.dat.bak"), "previous");
  EXPECT_EQ(LinkCount(folder.File("list.dat")), 2u);

  EXPECT_FALSE(files.Link(folder.File("other.dat"), folder.File("list.dat.bak")));
  EXPECT_FALSE(files.Link(folder.File("missing.dat"), folder.File("missing.dat.bak")));
  EXPECT_EQ(folder.Read("list.dat.bak"), "previous");

  folder.Write("list.dat.tmp", "new");
  ASSERT_TRUE(files.Replace(folder.File("list.dat.tmp"), folder.File("list.dat")));
  EXPECT_EQ(folder.Read("list.dat"), "new");
  EXPECT_EQ(folder.Read("list.dat.bak"), "previous");
  EXPECT_EQ(LinkCount(folder.File("list.dat.bak")), 1u);
}

TEST(Persistence, AFirstStartCreatesAnEmptyDataFile) {
  PluginFolder folder;
  {
    LoadedPlugin plugin(folder);
    plugin.DoInit();
    EXPECT_EQ(folder.Read("quibvault_data.dat"), std::string("QLV\0\0", 5));
    plugin.DoShutDown();
  }
  EXPECT_EQ(folder.Read("quibvault_data.dat"), std::string("QLV\0\0", 5));
}

TEST(Persistence, AStaleTemporaryFileIsReplacedAndNeverRead) {
  PluginFolder folder;
  const std::string bytes = DataFileBytes({{"kept", 0, {"d", "s"}}});
  folder.Write("quibvault_data.dat", bytes);
  folder.Write("quibvault_data.dat.tmp", "stale junk");
  folder.Write("QuibVault_settings.cfg", kStoppedSettings);
  {
    LoadedPlugin plugin(folder);
    plugin.DoInit();
    plugin.DoShutDown();
  }
  EXPECT_EQ(folder.Read("quibvault_data.dat"), bytes);
  EXPECT_FALSE(folder.Exists("quibvault_data.dat.tmp"));
}

}  // namespace
}  // namespace quib::wintest
