// The clip list model and its data file: the byte format, invalid and truncated files, the
// 16-bit limits, read and write failures, and the shutdown save with its backup.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "TestSupport.h"

namespace quib::test {
namespace {

using Op = FaultyFiles::Op;

// The example entry: a text, two sub-items and image index 0.
const Row kHello{"Hello", {"09/01/2009", "Unknown"}, 0};

class DataFileTest : public ::testing::Test {
 protected:
  /// A list as the window sets it up, over the faulty files (which do nothing unless told).
  struct WindowList : TSmartListView {
    explicit WindowList(FaultyDesktop& fs) : TSmartListView(fs.files, fs.sim.dialogs) {
      // The window's own messages. %s receives the bare file name, not the full path.
      Msg1 = "The file \"%s\" does not exist!";
      Msg2 = "The file \"%s\" is not a valid QuibVault data file!";
    }
  };
  std::vector<SimDialogs::Box>& boxes() { return fs.sim.dialogs.shown; }

  FaultyDesktop fs;
  TempFolder folder;
  std::string path = folder.File("quibvault_data.dat");
  WindowList list{fs};
};

TEST(ClipList, AppendDeleteAndClearKeepTheOrder) {
  TSmartListView list;
  // Add appends an entry with image index 0 and no sub-items. Delete closes the gap, and an index
  // past the end throws std::out_of_range.
  for (const char* text : {"a", "b", "c", "d"}) list.Add().Caption = text;
  EXPECT_EQ(list.Item(3).ImageIndex, 0);
  EXPECT_TRUE(list.Item(3).SubItems.empty());
  list.Delete(1);
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Item(0).Caption + list.Item(1).Caption + list.Item(2).Caption, "acd");
  EXPECT_THROW(list.Delete(3), std::out_of_range);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(ClipList, SelectionGivesTheFirstSelectedAndTheCount) {
  TSmartListView list;
  for (int i = 0; i < 5; ++i) list.Add();
  // FirstSelected gives the lowest selected index, or nullopt when nothing is selected. After
  // deleting index 1, the entry selected at 3 is found at 2.
  EXPECT_EQ(list.FirstSelected(), std::nullopt);
  list.SetSelected(3, true);
  list.SetSelected(1, true);
  EXPECT_EQ(list.FirstSelected(), 1u);
  EXPECT_EQ(list.SelectedCount(), 2u);
  list.Delete(1);
  EXPECT_EQ(list.FirstSelected(), 2u) << "the selection moves with its entry";
}

TEST_F(DataFileTest, EmptyListSavesAsFiveBytesAndLoadsWithoutAMessage) {
  list.SaveToFile(path);
  // Three mark bytes, then a 16-bit row count of zero. Loading this file still replaces the list,
  // leaving it empty.
  EXPECT_EQ(ReadFile(path), std::string("QLV\0\0", 5));
  list.Add().Caption = "replaced";
  list.LoadFromFile(path);
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DataFileTest, ExampleEntrySavesAsTheThirtyNineBytesAndLoadsBack) {
  // The expected file for kHello alone. The file is then loaded into a second list, which must
  // give the same row.
  const std::string example(
      "\x51\x4C\x56\x01\x00\x02\x00\x00\x00\x00\x00\x05\x00\x48\x65\x6C\x6C\x6F\x0A\x00"
      "\x30\x39\x2F\x30\x31\x2F\x32\x30\x30\x39\x07\x00\x55\x6E\x6B\x6E\x6F\x77\x6E",
      39);
  Fill(list, {kHello});
  list.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), example);

  WindowList loaded{fs};
  loaded.LoadFromFile(path);
  EXPECT_EQ(RowsOf(loaded), std::vector<Row>{kHello});
  EXPECT_TRUE(boxes().empty());
}

std::string AllBytesButNul() {
  std::string bytes;
  // Bytes 1 through 255. NUL is left out because loaded texts end at their first NUL.
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

/// Rows of uneven sizes, some nearly as large as the reading and writing buffers, so that the
/// fields land on the buffers' edges in every way.
std::vector<Row> RowsAcrossBuffers() {
  std::vector<Row> rows;
  // 3000 rows. Every fortieth row is 60000 + i bytes (i = 39 gives 60039), the others (i * 37) %
  // 301 bytes (i = 10 gives 69). Each row has 0 to 3 sub-items of i % 29 bytes. Image indexes run
  // from -10000000 at i = 0 to 13749081 at i = 2999.
  for (int i = 0; i < 3000; ++i) {
    const auto size = static_cast<std::size_t>(i % 40 == 39 ? 60000 + i : (i * 37) % 301);
    const std::string sub_item(static_cast<std::size_t>(i % 29), 's');
    rows.push_back({std::string(size, static_cast<char>('a' + i % 26)),
                    std::vector<std::string>(static_cast<std::size_t>(i % 4), sub_item), i * 7919 - 10000000});
  }
  return rows;
}

struct RoundTripCase {
  const char* name;
  std::vector<Row> rows;
};

class DataFileRoundTripTest : public DataFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(DataFileRoundTripTest, SavesTheFormatAndLoadsEveryByteBack) {
  Fill(list, GetParam().rows);
  list.SaveToFile(path);
  // The saved bytes must equal the format's encoding, and the load must restore every row exactly.
  EXPECT_EQ(ReadFile(path), EncodeDataFile(GetParam().rows));
  WindowList loaded{fs};
  loaded.LoadFromFile(path);
  EXPECT_EQ(RowsOf(loaded), GetParam().rows);
  EXPECT_TRUE(boxes().empty());
}

// The cases cover control characters, every byte but NUL, the 32-bit image index extremes, fields
// of 65535 bytes, the largest a 16-bit length holds, and many rows in order.
INSTANTIATE_TEST_SUITE_P(
    Rows, DataFileRoundTripTest,
    ::testing::Values(
        RoundTripCase{"LineBreaksAndTabs", {{"one\r\ntwo\nthree\rfour\tfive", {"a\tb", "c\r\n"}}}},
        RoundTripCase{"EveryByteButNul", {{AllBytesButNul(), {AllBytesButNul(), "\x80\xFF"}}}},
        RoundTripCase{"NoSubItems", {{"bare", {}}}},
        RoundTripCase{"ThreeSubItemsInOrder", {{"more", {"first", "second", "third"}}}},
        RoundTripCase{"ImageIndexMinusOne", {{"i", {"d", "a"}, -1}}},
        RoundTripCase{"ImageIndexSeven", {{"i", {"d", "a"}, 7}}},
        RoundTripCase{"ImageIndexExtremes", {{"lo", {}, INT32_MIN}, {"hi", {}, INT32_MAX}}},
        RoundTripCase{"EmptyTextAndSubItems", {{"", {"", ""}}}},
        RoundTripCase{"LongestFieldsTheFileHolds", {{std::string(65535, 'x'), {std::string(65535, 'y')}}}},
        RoundTripCase{"RowsAcrossBufferEdges", RowsAcrossBuffers()},
        RoundTripCase{"SeveralRowsOldestFirst", {{"old"}, {"mid", {}, 3}, {"new", {"x"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFileTest, LoadedTextsEndAtTheirFirstNulByte) {
  // The field keeps its full length in the file, but loading stops the text at the first NUL:
  // "ab\0cd" gives "ab" and "\0x" gives "".
  WriteFile(path, EncodeDataFile({{std::string("ab\0cd", 5), {std::string("\0x", 2), "ok"}}}));
  list.LoadFromFile(path);
  EXPECT_EQ(RowsOf(list), (std::vector<Row>{{"ab", {"", "ok"}}}));
}

TEST_F(DataFileTest, LoadingReplacesTheListAndDoesNotMerge) {
  Fill(list, {{"a"}, {"b"}, {"c"}});
  WriteFile(path, EncodeDataFile({{"x"}}));
  // Three rows before, one after: the file's rows replace the list.
  list.LoadFromFile(path);
  EXPECT_EQ(RowsOf(list), std::vector<Row>{{"x"}});
}

struct InvalidCase {
  const char* name;
  std::string bytes;
};

class InvalidDataFileTest : public DataFileTest, public ::testing::WithParamInterface<InvalidCase> {};

// An invalid file shows Msg2 with the bare name in an error box with OK, and leaves the list as it
// was.
TEST_P(InvalidDataFileTest, ShowsMsg2WithTheBareNameAndKeepsTheList) {
  const std::vector<Row> held{{"kept one"}, {"kept two"}};
  Fill(list, held);
  WriteFile(path, GetParam().bytes);
  list.LoadFromFile(path);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "The file \"quibvault_data.dat\" is not a valid QuibVault data file!");
  EXPECT_EQ(boxes()[0].caption, "Error!");
  EXPECT_EQ(boxes()[0].flags, box::kIconError | box::kOk);
  EXPECT_EQ(RowsOf(list), held);
}

// The five header bytes must all be there with the exact mark. A different third byte is invalid
// even with whole rows after it, and so is lower case or a file shorter than five bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, InvalidDataFileTest,
    ::testing::Values(InvalidCase{"WrongThirdMagicByte", std::string("QLX\1\0", 5) + EncodeRow({"a"})},
                      InvalidCase{"TwoBytes", "QL"}, InvalidCase{"Empty", ""},
                      InvalidCase{"LowerCaseMagic", std::string("qlv\0\0", 5)},
                      InvalidCase{"MagicWithoutRowCount", "QLV"},
                      InvalidCase{"HalfARowCount", "QLV\x01"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFileTest, MissingFileOrAFolderInItsPlaceShowsMsg1AndKeepsTheList) {
  const std::filesystem::path folder_path = StdFiles::NativePath(folder.File("folder.dat"));
  std::filesystem::create_directory(folder_path);
  // A missing file and a folder of that name give the same Msg1 box, and the list is kept.
  for (const std::string name : {"missing.dat", "folder.dat"}) {
    boxes().clear();
    Fill(list, {{"kept"}});
    list.LoadFromFile(folder.File(name));
    ASSERT_EQ(boxes().size(), 1u) << name;
    EXPECT_EQ(boxes()[0].text, "The file \"" + name + "\" does not exist!");
    EXPECT_EQ(boxes()[0].caption, "Error!");
    EXPECT_EQ(boxes()[0].flags, box::kIconError | box::kOk);
    EXPECT_EQ(RowsOf(list), std::vector<Row>{{"kept"}});
  }
}

TEST(DataFileName, TheBareNameIsWhatFollowsTheLastBackslashOrColon) {
  // The bare name is what follows the last backslash or colon. A slash is not a separator, and a
  // trailing backslash gives "".
  EXPECT_EQ(BareFileName("C:\\Plugins\\QuibVault\\quibvault_data.dat"), "quibvault_data.dat");
  EXPECT_EQ(BareFileName("C:quibvault_data.dat"), "quibvault_data.dat");
  EXPECT_EQ(BareFileName("quibvault_data.dat"), "quibvault_data.dat");
  EXPECT_EQ(BareFileName("C:\\Plugins\\"), "");
  EXPECT_EQ(BareFileName("a/b.dat"), "a/b.dat");
}

TEST_F(DataFileTest, ComponentDefaultsFormatTheBareName) {
  // Without the window's messages, the component's defaults format the bare name. UseTempFile
  // starts false.
  TSmartListView component(fs.files, fs.sim.dialogs);
  component.LoadFromFile(folder.File("gone.dat"));
  WriteFile(path, "junk");
  component.LoadFromFile(path);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].text, "File \"gone.dat\" does not exist!");
  EXPECT_EQ(boxes()[1].text, "File \"quibvault_data.dat\" is not valid!");
  EXPECT_FALSE(component.UseTempFile);
}

TEST_F(DataFileTest, FileThatEndsEarlyKeepsEveryWholeRowAndDropsThePartialOne) {
  const std::vector<Row> rows{{"first", {"d1", "a1"}, 1}, {"second", {}, 2}, {"third", {"x", "y", "z"}, 3}};
  const std::string whole = EncodeDataFile(rows);
  std::vector<std::size_t> row_ends;
  std::size_t end = 5;
  // Each row's end offset in the file, counted from the 5-byte header.
  for (const Row& row : rows) row_ends.push_back(end += EncodeRow(row).size());

  // Cuts at every length from the header to one byte short. The rows that end at or before the cut
  // load; a row cut at its last byte is dropped, one byte more keeps it. No box is shown.
  for (std::size_t cut = 5; cut < whole.size(); ++cut) {
    WriteFile(path, whole.substr(0, cut));
    Fill(list, {{"before"}});
    list.LoadFromFile(path);
    std::size_t whole_rows = 0;
    while (whole_rows < rows.size() && row_ends[whole_rows] <= cut) ++whole_rows;
    EXPECT_EQ(RowsOf(list), std::vector<Row>(rows.begin(), rows.begin() + whole_rows)) << "cut at " << cut;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DataFileTest, CountsLargerThanTheFileLoadOnlyWhatIsThere) {
  // 65535 rows announced; one whole row, then a row announcing 65535 sub-items and a text
  // of 65535 bytes of which three are there.
  WriteFile(path, "QLV" + U16(65535) + EncodeRow({"only"}) + U16(65535) + std::string(4, '\0') + U16(65535) + "abc");
  // Loading stops at the first field that runs past the end, without a box; only the whole row is
  // kept.
  list.LoadFromFile(path);
  EXPECT_EQ(RowsOf(list), std::vector<Row>{{"only"}});
}

TEST_F(DataFileTest, AFileWhoseSizeCannotBeReadStillLoadsWhole) {
  const std::vector<Row> rows = RowsAcrossBuffers();
  WriteFile(path, EncodeDataFile(rows));
  // The size query fails, yet every row loads, so reading does not depend on it.
  fs.files.Fail(Op::kFileSize);
  list.LoadFromFile(path);
  EXPECT_EQ(RowsOf(list), rows);
}

TEST_F(DataFileTest, BytesAfterTheLastRowAreIgnored) {
  // Only as many rows as the count gives are read; the stray row and the trailing bytes are
  // ignored.
  WriteFile(path, EncodeDataFile({{"a"}}) + EncodeRow({"stray"}) + "garbage");
  list.LoadFromFile(path);
  EXPECT_EQ(RowsOf(list), std::vector<Row>{{"a"}});
}

struct LimitCase {
  const char* name;
  std::vector<Row> rows;
  // The data file and the backup are put in place so the test can check that neither changes.
  std::size_t extra_entries;  ///< empty entries appended, to pass 65535 without a table
};

class DataFileLimitTest : public DataFileTest, public ::testing::WithParamInterface<LimitCase> {
 protected:
  void SetUp() override {
    Fill(list, GetParam().rows);
    for (std::size_t i = 0; i < GetParam().extra_entries; ++i) list.Add();
    WriteFile(path, EncodeDataFile({{"stored"}}));
    WriteFile(path + ".bak", EncodeDataFile({{"backup"}}));
  }
};

TEST_P(DataFileLimitTest, ASaveThatDoesNotFitIsRefusedBeforeAnyFileChanges) {
  // Each limit makes SaveToFile, SaveDataFileWithBackup and the temp-file save throw
  // DataFileLimitError with no file touched: the data file and the backup keep their bytes, and no
  // .tmp exists.
  EXPECT_THROW(list.SaveToFile(path), DataFileLimitError);
  EXPECT_THROW(SaveDataFileWithBackup(list, path), DataFileLimitError);
  list.UseTempFile = true;
  EXPECT_THROW(list.SaveToFile(path), DataFileLimitError);
  EXPECT_EQ(ReadFile(path), EncodeDataFile({{"stored"}}));
  EXPECT_EQ(ReadFile(path + ".bak"), EncodeDataFile({{"backup"}}));
  EXPECT_EQ(ReadFile(path + ".tmp"), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DataFileLimitTest,
    ::testing::Values(LimitCase{"Entries", {}, 65536},
                      LimitCase{"SubItems", {{"t", std::vector<std::string>(65536)}}, 0},
                      LimitCase{"TextBytes", {{std::string(65536, 't')}}, 0},
                      LimitCase{"SubItemBytes", {{"t", {"d", std::string(65536, 's')}}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFileTest, TheMostEntriesAndSubItemsTheFieldsHoldStillSave) {
  // 65535 entries and 65535 sub-items, the largest counts, still save and load back.
  Fill(list, {{"many", std::vector<std::string>(65535, "s")}});
  for (int i = 1; i < 65535; ++i) list.Add();
  list.SaveToFile(path);
  WindowList loaded{fs};
  loaded.LoadFromFile(path);
  ASSERT_EQ(loaded.Count(), 65535u);
  EXPECT_EQ(loaded.Item(0).SubItems.size(), 65535u);
}

TEST_F(DataFileTest, AFileThatCannotBeReadRaisesAndKeepsTheList) {
  // Several buffers' worth, so that the second read fails in the middle of the rows.
  std::vector<Row> rows(40, Row{std::string(4000, 'r')});
  WriteFile(path, EncodeDataFile(rows));
  const std::vector<Row> held{{"held"}};
  // The open fails first, or the second read partway through the rows. Both throw PlatformError,
  // show no box and leave the list as it was.
  for (Op op : {Op::kOpenRead, Op::kRead}) {
    Fill(list, held);
    fs.files.Restart();
    fs.files.Fail(op, op == Op::kRead ? 2 : 1);
    EXPECT_THROW(list.LoadFromFile(path), PlatformError);
    EXPECT_EQ(RowsOf(list), held);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DataFileTest, AShortWriteRaisesAndLeavesNoPartialFile) {
  Fill(list, std::vector<Row>(40, Row{std::string(4000, 'w')}));
  // A failed write or commit throws and leaves no file at the path, whole or partial.
  for (Op op : {Op::kWrite, Op::kCommit}) {
    fs.files.Restart();
    fs.files.Fail(op);
    EXPECT_THROW(list.SaveToFile(path), PlatformError);
    EXPECT_EQ(ReadFile(path), "<missing>");
  }
}

TEST_F(DataFileTest, ATargetThatCannotBeCreatedRaisesAndChangesNothing) {
  // A folder at the target path makes the save throw, and the folder is still there afterwards.
  std::filesystem::create_directory(StdFiles::NativePath(path));
  Fill(list, {{"a"}});
  EXPECT_THROW(list.SaveToFile(path), PlatformError);
  EXPECT_TRUE(std::filesystem::is_directory(StdFiles::NativePath(path)));
}

TEST_F(DataFileTest, FileSizeOfGivesTheSizeOrZero) {
  WriteFile(path, std::string(39, 'x'));
  EXPECT_EQ(FileSizeOf(fs.files, path), 39);
  // A missing file and a folder both give 0.
  EXPECT_EQ(FileSizeOf(fs.files, folder.File("missing")), 0);
  EXPECT_EQ(FileSizeOf(fs.files, folder.Path()), 0) << "a folder cannot be opened as a file";
}

// The shutdown save.

class ShutdownSaveTest : public DataFileTest {
 protected:
  // The backup starts as older, the data file as old, and fresh is the list being saved.
  const std::vector<Row> older{{"older"}}, old{{"old", {"d", "a"}}}, fresh{{"new", {"d", "a"}}, {"newest"}};
  std::string tmp = path + ".tmp", bak = path + ".bak";
};

TEST_F(ShutdownSaveTest, TwoSavesLeaveTheSecondListInTheFileAndTheFirstInTheBackup) {
  Fill(list, old);
  // Both saves report kSaved. The second moves the first list into the .bak.
  EXPECT_EQ(SaveDataFileWithBackup(list, path), SaveResult::kSaved);
  Fill(list, fresh);
  EXPECT_EQ(SaveDataFileWithBackup(list, path), SaveResult::kSaved);
  EXPECT_EQ(ReadFile(path), EncodeDataFile(fresh));
  EXPECT_EQ(ReadFile(bak), EncodeDataFile(old));
  EXPECT_EQ(ReadFile(tmp), "<missing>");
}

TEST_F(ShutdownSaveTest, ALeftoverTmpFileIsDeletedBeforeTheSaveWritesItsOwn) {
  WriteFile(tmp, std::string(100000, 'j'));
  Fill(list, fresh);
  SaveDataFileWithBackup(list, path);
  const auto& log = fs.files.log();
  const auto deleted = std::find(log.begin(), log.end(), "Delete " + tmp);
  ASSERT_NE(deleted, log.end());
  // The log shows the stale .tmp deleted before the save creates its own.
  EXPECT_LT(deleted - log.begin(), std::find(log.begin(), log.end(), "Create " + tmp) - log.begin());
  EXPECT_EQ(ReadFile(path), EncodeDataFile(fresh));
  EXPECT_EQ(ReadFile(tmp), "<missing>");
}

// Which list's bytes a file holds after the save, or whether the file is missing.
enum class After { kMissing, kOlder, kOld, kNew };

struct SaveFaultCase {
  const char* name;
  Op op;
  // Which call of op fails, counting from 1.
  int nth;
  bool raises;
  After data, backup, temp;
  std::optional<Op> also_failing{};
};

class ShutdownSaveFaultTest : public ShutdownSaveTest, public ::testing::WithParamInterface<SaveFaultCase> {
 protected:
  std::string Bytes(After after) {
    switch (after) {
      case After::kMissing: return "<missing>";
      case After::kOlder: return EncodeDataFile(older);
      case After::kOld: return EncodeDataFile(old);
      case After::kNew: return EncodeDataFile(fresh);
    }
    return "";
  }
};

TEST_P(ShutdownSaveFaultTest, KeepsACompleteListInTheDataFile) {
  const SaveFaultCase& c = GetParam();
  // The data file holds old and the backup older, the list holds fresh, and one operation fails.
  WriteFile(path, EncodeDataFile(old));
  WriteFile(bak, EncodeDataFile(older));
  Fill(list, fresh);
  fs.files.Fail(c.op, c.nth);
  if (c.also_failing) fs.files.Fail(*c.also_failing);
  if (c.raises)
    EXPECT_THROW(SaveDataFileWithBackup(list, path), PlatformError);
  else
    EXPECT_EQ(SaveDataFileWithBackup(list, path),
              c.data == After::kNew ? SaveResult::kSaved : SaveResult::kNothingSaved);
  EXPECT_EQ(ReadFile(path), Bytes(c.data));
  EXPECT_EQ(ReadFile(bak), Bytes(c.backup));
  EXPECT_EQ(ReadFile(tmp), Bytes(c.temp));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ShutdownSaveFaultTest,
    ::testing::Values(
        SaveFaultCase{"TmpCannotBeCreated", Op::kCreate, 1, true, After::kOld, After::kOlder, After::kMissing},
        SaveFaultCase{"ShortWrite", Op::kWrite, 1, true, After::kOld, After::kOlder, After::kMissing},
        SaveFaultCase{"FlushFails", Op::kCommit, 1, true, After::kOld, After::kOlder, After::kMissing},
        SaveFaultCase{"TmpSizeUnknown", Op::kFileSize, 1, false, After::kOld, After::kOlder, After::kMissing},
        SaveFaultCase{"OldBackupNotDeleted", Op::kDelete, 1, false, After::kNew, After::kOlder, After::kMissing},
        SaveFaultCase{"BackupLinkFails", Op::kLink, 1, false, After::kNew, After::kOld, After::kMissing},
        SaveFaultCase{"BackupLinkAndCopyFail", Op::kLink, 1, false, After::kNew, After::kMissing, After::kMissing,
                      Op::kCopy},
        SaveFaultCase{"ReplaceFails", Op::kReplace, 1, true, After::kOld, After::kOld, After::kNew}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShutdownSaveTest, WithUseTempFileSaveToFileRotatesThroughTheTmpFile) {
  // With UseTempFile, SaveToFile rotates through .tmp and .bak like the shutdown save.
  list.UseTempFile = true;
  WriteFile(path, EncodeDataFile(old));
  Fill(list, fresh);
  list.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), EncodeDataFile(fresh));
  EXPECT_EQ(ReadFile(bak), EncodeDataFile(old));
  EXPECT_EQ(ReadFile(tmp), "<missing>");
}

TEST_F(ShutdownSaveTest, WithUseTempFileATmpFileBelowFiveBytesIsDeletedAndNothingElseChanges) {
  list.UseTempFile = true;
  WriteFile(path, EncodeDataFile(old));
  WriteFile(bak, EncodeDataFile(older));
  Fill(list, fresh);
  fs.files.Fail(Op::kFileSize);  // the size reads as unknown, below any whole file
  list.SaveToFile(path);
  // The data file and the backup keep their lists, and only the .tmp is removed.
  EXPECT_EQ(ReadFile(path), EncodeDataFile(old));
  EXPECT_EQ(ReadFile(bak), EncodeDataFile(older));
  EXPECT_EQ(ReadFile(tmp), "<missing>");
}

}  // namespace
}  // namespace quib::test

namespace quib::test {
namespace {

/// A window's side of the list that writes down what it heard.
struct HeardRows : ListRowsView {
  // Each call heard, as text, in the order it came.
  std::vector<std::string> heard;
  void RowsAppended() override { heard.push_back("appended"); }
  void RowDeleted(std::size_t index) override { heard.push_back("deleted " + std::to_string(index)); }
  void RowsReset() override { heard.push_back("reset"); }
  void RowSelected(std::size_t index, bool on) override {
    heard.push_back((on ? "selected " : "deselected ") + std::to_string(index));
  }
  void ColumnResized(std::size_t column) override { heard.push_back("column " + std::to_string(column)); }
  void PullSelection() override { heard.push_back("pull"); }
};

TEST(ClipListView, EachChangeIsHeardAsItHappens) {
  TSmartListView list;
  HeardRows view;
  list.rows_view = &view;
  list.Add().Caption = "a";
  list.Add().Caption = "b";
  list.SetSelected(1, true);
  list.Delete(0);
  list.Clear();
  // Outside an update each change is heard at once: two appends, the selection of 1, the delete of
  // 0, and a reset for Clear.
  EXPECT_EQ(view.heard, (std::vector<std::string>{"appended", "appended", "selected 1", "deleted 0", "reset"}));
}

TEST(ClipListView, AnUpdateIsHeardOnceAtItsEnd) {
  const struct {
    const char* name;
    std::function<void(TSmartListView&)> change;
    std::vector<std::string> heard;
  } cases[] = {
      {"appends only", [](TSmartListView& l) { l.Add(); l.Add(); }, {"appended"}},
      {"append and trim", [](TSmartListView& l) { l.Add(); l.Delete(0); }, {"reset"}},
      {"selection", [](TSmartListView& l) { l.SetSelected(0, true); }, {"reset"}},
      {"nothing", [](TSmartListView&) {}, {}},
      {"nested", [](TSmartListView& l) { RowsUpdate inner(l); l.Add(); }, {"appended"}},
  };
  // Inside a RowsUpdate nothing is heard. At its end, appends alone are heard as one "appended",
  // any other change as one "reset", and no change as nothing. A nested update reports only when
  // the outer one ends.
  for (const auto& c : cases) {
    TSmartListView list;
    list.Add().Caption = "first";
    HeardRows view;
    list.rows_view = &view;
    {
      // The update ends at the closing brace below, and that is when the summary must arrive.
      RowsUpdate update(list);
      c.change(list);
      EXPECT_TRUE(view.heard.empty()) << c.name << ": nothing is heard during the update";
    }
    EXPECT_EQ(view.heard, c.heard) << c.name;
  }
}

}  // namespace
}  // namespace quib::test
