// The clip list and the settings across start-up and shutdown: the files a start-up reads or
// creates, what a shutdown leaves on disk, failures reported to the host, and a process that
// stops in the middle of a save, after each file operation in turn.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "store/SettingsFile.h"

namespace quib::test {
namespace {

using Op = FaultyFiles::Op;

// data, folder, fs, Init, Restart and the plugin's list and form come from RestartedPluginTest.
class PluginPersistenceTest : public RestartedPluginTest {
 protected:
  // Deletes every entry in the plugin folder on the real disk, subfolders included, so each crash
  // iteration starts from an empty folder.
  void RemoveAllFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(StdFiles::NativePath(folder.Path())))
      std::filesystem::remove_all(entry.path());
  }
  /// The list a data file holds.
  std::vector<Row> StoredRows(const std::string& path) {
    // Loads into a separate list, so the check reads the file on disk rather than the plugin's own
    // list.
    TSmartListView loaded(fs.sim.files, fs.sim.dialogs);
    loaded.LoadFromFile(path);
    return RowsOf(loaded);
  }
  std::string settings = folder.File("QuibVault_settings.cfg");
  // The second row has no subitems and -1 as its third field, so both shapes of row go through the
  // file.
  const std::vector<Row> stored{{"first", {"09/01/2009", "notepad.exe"}, 0}, {"second", {}, -1}};
};

TEST_F(PluginPersistenceTest, StartUpWithoutADataFileCreatesAnEmptyOneAndLoadsIt) {
  // With no data file, start-up writes an empty data file (its exact bytes are checked) and loads
  // it, with no box and no host command.
  Init();
  EXPECT_EQ(ReadFile(data), std::string("QLV\0\0", 5));
  EXPECT_TRUE(list().Empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(commands().empty());
}

TEST_F(PluginPersistenceTest, StartUpLoadsTheSettingsAndTheDataFile) {
  WriteFile(data, EncodeDataFile(stored));
  // After start-up the max number field shows 42 from this file, yet recording and the monitor are
  // both off.
  WriteFile(settings, "[Information]\r\nFile Identification=QuibVault\r\n[Settings]\r\nQuib.MaxNumber=42\r\n"
                      "Quib.Vault.IsEnabled=1\r\n");
  Init();
  EXPECT_EQ(RowsOf(list()), stored);
  EXPECT_EQ(AdvConfigForm->txtMaxNumberClips.Text, "42");
  EXPECT_FALSE(AdvConfigForm->RecordingOn());
  EXPECT_FALSE(AdvConfigForm->ClipboardMonitor().Enabled());
  EXPECT_TRUE(commands().empty());
}

TEST_F(PluginPersistenceTest, ShutdownWritesTheListAndKeepsThePreviousFileAsTheBackup) {
  WriteFile(data, EncodeDataFile(stored));
  Init();
  std::vector<Row> now = stored;
  now.push_back({"third", {"12/11/2026", "Unknown"}});
  Fill(list(), now);
  // Shutdown returns 1 and leaves the new list in the data file and the old one in .bak. It leaves
  // no .tmp and creates no settings file.
  EXPECT_EQ(PluginFunc_DoShutDown(), 1);
  EXPECT_EQ(ReadFile(data), EncodeDataFile(now));
  EXPECT_EQ(ReadFile(data + ".bak"), EncodeDataFile(stored));
  EXPECT_EQ(ReadFile(data + ".tmp"), "<missing>");
  EXPECT_EQ(ReadFile(settings), "<missing>") << "shutdown writes no settings";
  EXPECT_TRUE(commands().empty());
}

// The backup may be a second name of the file until the next replace, so a write into the data
// file or the settings file in place would change the backup with it.
TEST_F(PluginPersistenceTest, NoSaveWritesIntoTheDataFileOrTheSettingsFileInPlace) {
  WriteFile(data, EncodeDataFile(stored));
  Init();
  // Two settings saves make the second save's backup hold the first save's value, checked at the
  // end.
  for (const char* max : {"11", "22"}) {
    AdvConfigForm->txtMaxNumberClips.Text = max;
    ASSERT_TRUE(SaveSettings(*AdvConfigForm, Plugin().Folder()));
  }
  Fill(list(), {{"recorded"}});
  PluginFunc_DoShutDown();
  // Every log entry is compared, so neither path may be opened with Create at any point in
  // start-up, the saves or shutdown.
  for (const std::string& entry : fs.files.log())
    for (const std::string& path : {data, settings}) EXPECT_NE(entry, "Create " + path);
  EXPECT_EQ(ReadFile(data + ".bak"), EncodeDataFile(stored));
  EXPECT_NE(ReadFile(settings + ".bak").find("Quib.MaxNumber=11\r\n"), std::string::npos);
}

TEST_F(PluginPersistenceTest, AnInvalidDataFileIsReportedAndBecomesTheBackupAtShutdown) {
  WriteFile(data, "not a data file");
  Init();
  ASSERT_EQ(boxes().size(), 1u);
  // The box names only the file, not the folder, and the list starts empty.
  EXPECT_EQ(boxes()[0].text, "The file \"quibvault_data.dat\" is not a valid QuibVault data file!");
  EXPECT_TRUE(list().Empty());
  Fill(list(), {{"recorded meanwhile"}});
  PluginFunc_DoShutDown();
  EXPECT_EQ(ReadFile(data), EncodeDataFile({{"recorded meanwhile"}}));
  EXPECT_EQ(ReadFile(data + ".bak"), "not a data file");
}

TEST_F(PluginPersistenceTest, ADataFileThatCannotBeReadIsReportedAsPluginStart) {
  WriteFile(data, EncodeDataFile(stored));
  // A failing read at start-up becomes a PluginStart error command instead of a box, and the file
  // on disk is left as it was.
  fs.files.Fail(Op::kOpenRead);
  Init();
  EXPECT_EQ(commands(), std::vector<std::string>{"reporterror|PluginStart"});
  EXPECT_TRUE(list().Empty());
  EXPECT_EQ(ReadFile(data), EncodeDataFile(stored));
}

TEST_F(PluginPersistenceTest, AListThatCouldNotBeReadAtStartUpIsKeptAtShutdown) {
  WriteFile(data, EncodeDataFile(stored));
  fs.files.Fail(Op::kOpenRead);  // held by another program at start-up only
  Init();
  ASSERT_TRUE(list().Empty());
  // "second" is also a stored caption. The expected list holds it once, with this session's data,
  // in place of the stored entry.
  Fill(list(), {{"second", {"d", "s"}, 0}, {"new this session", {"d", "s"}, 0}});
  PluginFunc_DoShutDown();
  const std::vector<Row> expected{stored[0], {"second", {"d", "s"}, 0}, {"new this session", {"d", "s"}, 0}};
  EXPECT_EQ(StoredRows(data), expected) << "stored entries first, this session's after them";

  // Two more runs: the stored entries are still there, not only in a backup that goes.
  for (int run = 0; run < 2; ++run) {
    Restart();
    Init();
    PluginFunc_DoShutDown();
  }
  EXPECT_EQ(StoredRows(data), expected);
}

TEST_F(PluginPersistenceTest, AFolderInPlaceOfTheDataFileIsReportedAsPluginStart) {
  // A directory at the data path cannot be opened as a file; it is reported to the host as
  // PluginStart, not in a box.
  std::filesystem::create_directory(StdFiles::NativePath(data));
  Init();
  EXPECT_EQ(commands(), std::vector<std::string>{"reporterror|PluginStart"});
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PluginPersistenceTest, AShutdownSaveThatFailsIsReportedAndKeepsTheDataFile) {
  WriteFile(data, EncodeDataFile(stored));
  Init();
  Fill(list(), {{"unsaved"}});
  // Each operation fails in its own shutdown on the same plugin, with the fault log reset first.
  // This works because a failed shutdown keeps the window and list, so the next shutdown can run
  // again.
  for (Op op : {Op::kCreate, Op::kWrite, Op::kReplace}) {
    fs.files.Restart();
    commands().clear();
    fs.files.Fail(op);
    EXPECT_EQ(PluginFunc_DoShutDown(), 1);
    EXPECT_EQ(commands(), std::vector<std::string>{"reporterror|PluginShutdown"});
    ASSERT_NE(AdvConfigForm, nullptr) << "the window and its list stay after a failed shutdown";
    EXPECT_EQ(ReadFile(data), EncodeDataFile(stored));
  }
}

TEST_F(PluginPersistenceTest, APathTooLongForTheFolderBufferRecordsInMemoryAndTouchesNoFile) {
  // Cut to the buffer, the path would name this folder, whose files must stay as they are.
  WriteFile(data, EncodeDataFile(stored));
  const std::string stored_settings =
      "[Information]\r\nFile Identification=QuibVault\r\n[Settings]\r\nQuib.MaxNumber=42\r\n";
  WriteFile(settings, stored_settings);
  // 600 extra characters push the path past the 259-character limit the report names. The form is
  // still created, on defaults.
  const std::string path = folder.Path() + std::string(600, 'p') + "\\QuibVault.dll";
  PluginFunc_DoInit(path.c_str(), 7, 0, 0, 0, &HostRecorder::Callback);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_NE(commands()[0].find("reporterror|The plug-in's path is longer than 259 characters"), std::string::npos);
  const std::vector<std::string> report = commands();

  TAdvConfigForm& form = *AdvConfigForm;
  // The defaults: 100 clips of up to 1000 characters, recording on, no sound.
  EXPECT_EQ(form.txtMaxNumberClips.Text, "100");
  EXPECT_EQ(form.txtMaxLengthClips.Text, "1000");
  EXPECT_TRUE(form.RecordingOn());
  EXPECT_FALSE(form.chkPlaySound.Checked);
  EXPECT_EQ(form.txtPlaySound.Text, "");
  EXPECT_TRUE(list().Empty()) << "no stored list is read";

  // Copies are recorded in copy order in memory, with no host command per copy.
  fs.sim.clipboard.CopyFromOtherProgram("first copy");
  fs.sim.clipboard.CopyFromOtherProgram("second copy");
  ASSERT_EQ(list().Count(), 2u);
  EXPECT_EQ(std::as_const(list()).Item(1).Caption, "second copy");
  EXPECT_EQ(commands(), report) << "the start-up's report only, none per copy";

  // The points where settings are saved: a switch of recording and the window's closing.
  form.Show();
  // The box's Yes answer confirms the stop; the stop and the close are the two settings save
  // points. Neither they nor shutdown may touch any file.
  fs.sim.dialogs.answers = {box::kIdYes};
  form.cmdStop.Click();
  form.Close();
  EXPECT_FALSE(form.RecordingOn());
  PluginFunc_DoShutDown();
  EXPECT_EQ(fs.files.log(), std::vector<std::string>{}) << "no file read or written anywhere";
  EXPECT_EQ(ReadFile(data), EncodeDataFile(stored));
  EXPECT_EQ(ReadFile(settings), stored_settings);
  EXPECT_EQ(commands(), report);
  EXPECT_TRUE(boxes().size() == 1 && boxes()[0].caption == "Stop Recording?");
}

TEST_F(PluginPersistenceTest, ShutdownWithoutStartUpWritesNoFile) {
  PluginFunc_DoShutDown();
  // rfind with position 0 tests only for a leading "Create", so a log entry starting with it fails
  // the test.
  for (const std::string& entry : fs.files.log()) EXPECT_NE(entry.rfind("Create", 0), 0u) << entry;
  EXPECT_EQ(AdvConfigForm, nullptr);
}

// The parameter is the list the previous clean run left on disk; empty means the stopped save is
// the first one.
class CrashDuringSaveTest : public PluginPersistenceTest,
                            public ::testing::WithParamInterface<std::vector<Row>> {};

TEST_P(CrashDuringSaveTest, TheNextStartLoadsTheNewListOrThePreviousOneComplete) {
  const std::vector<Row>& previous = GetParam();
  // Two 40000-character captions make the new file much larger than the previous one.
  const std::vector<Row> fresh{{"new one", {"d", "a"}}, {"new two", {"d", "a"}, 4}, {std::string(40000, 'n')}, {std::string(40000, 'm')}};
  bool stopped = true;
  int operations = 0;
  // k grows until a shutdown save finishes before reaching its kth operation. stopped starts true
  // so the first run happens.
  for (int k = 1; stopped; ++k) {
    // A clean run leaves the previous list on disk.
    Restart();
    RemoveAllFiles();
    Init();
    Fill(list(), previous);
    PluginFunc_DoShutDown();
    // The next run records the new list and stops right after the kth file operation of
    // its shutdown save.
    Restart();
    Init();
    ASSERT_EQ(RowsOf(list()), previous);
    Fill(list(), fresh);
    fs.files.StopAfter(k);
    PluginFunc_DoShutDown();
    // When the save ran out of operations before k, it completed, so the next start must load the
    // new list exactly.
    stopped = fs.files.stopped();
    operations = k;
    // The host starts the plugin again.
    Restart();
    Init();
    const std::vector<Row> loaded = RowsOf(list());
    EXPECT_TRUE(loaded == fresh || loaded == previous) << "stopped after operation " << k << ": "
                                                       << loaded.size() << " rows";
    if (!stopped) {
      EXPECT_EQ(loaded, fresh);
    }
    EXPECT_TRUE(boxes().empty()) << "stopped after operation " << k;
    EXPECT_TRUE(commands().empty()) << "stopped after operation " << k;
  }
  // operations holds the final k, one past the last stop point reached, so it exceeds 8 only if
  // the save was cut at more than eight points.
  EXPECT_GT(operations, 8) << "the save should have been stopped at each of its steps";
}

INSTANTIATE_TEST_SUITE_P(Lists, CrashDuringSaveTest,
                         ::testing::Values(std::vector<Row>{},
                                           std::vector<Row>{{"previous", {"d", "a"}}, {"older", {}, 9}}),
                         [](const auto& info) { return std::string(info.param.empty() ? "FirstSave" : "LaterSave"); });

// The first save of "11" completes; the second, of "22", is cut after its kth operation. The
// reload must then show one value or the other, with no box.
TEST_F(PluginPersistenceTest, ACrashDuringASettingsSaveLeavesTheNewSettingsOrThePreviousOnes) {
  bool stopped = true;
  for (int k = 1; stopped; ++k) {
    Restart();
    RemoveAllFiles();
    Init();
    AdvConfigForm->txtMaxNumberClips.Text = "11";
    ASSERT_TRUE(SaveSettings(*AdvConfigForm, Plugin().Folder()));
    AdvConfigForm->txtMaxNumberClips.Text = "22";
    fs.files.StopAfter(k);
    try {
      // At the stop point SaveSettings throws ProcessStopped, ending the save there as a stopped
      // process would.
      SaveSettings(*AdvConfigForm, Plugin().Folder());
    } catch (const ProcessStopped&) {
    }
    stopped = fs.files.stopped();
    Restart();
    Init();
    const std::string loaded = AdvConfigForm->txtMaxNumberClips.Text;
    EXPECT_TRUE(loaded == "11" || loaded == "22") << "stopped after operation " << k << ": " << loaded;
    if (!stopped) {
      EXPECT_EQ(loaded, "22");
    }
    EXPECT_TRUE(boxes().empty()) << "stopped after operation " << k;
  }
}

}  // namespace
}  // namespace quib::test
