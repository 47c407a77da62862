// The rotation both saved files go through: the backup made as a second name of the previous
// file or, where that fails, as a copy, and what each failing step leaves on disk.
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "store/FileRotation.h"

namespace quib::test {
namespace {

using Op = FaultyFiles::Op;

class FileRotationTest : public ::testing::Test {
 protected:
  /// The steps of the rotation that touch the backup or the file, in order, without paths.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const std::string& entry : files.log()) {
      const std::string name = entry.substr(0, entry.find(' '));
      if (name == "Link" || name == "Copy" || name == "Delete" || name == "Replace") steps.push_back(name);
    }
    return steps;
  }

  SimDesktop sim;
  FaultyFiles files{sim.files};
  TempFolder folder;
  std::string target = folder.File("list.dat"), temp = target + ".tmp", backup = target + ".bak";
};

struct RotationCase {
  const char* name;
  std::vector<Op> failing;
  bool target_exists;
  bool replaced;
  std::vector<std::string> steps;
  const char* backup_after;  ///< "previous", "older" or "<missing>"
};

class FileRotationCaseTest : public FileRotationTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(FileRotationCaseTest, LeavesAWholeFileAndTheBackupItCould) {
  const RotationCase& c = GetParam();
  if (c.target_exists) WriteFile(target, "previous");
  WriteFile(backup, "older");
  WriteFile(temp, "new");
  for (Op op : c.failing) files.Fail(op);

  EXPECT_EQ(ReplaceWithBackup(files, temp, target), c.replaced);
  EXPECT_EQ(Steps(), c.steps);
  EXPECT_EQ(ReadFile(target), c.replaced ? "new" : "previous");
  EXPECT_EQ(ReadFile(temp), c.replaced ? "<missing>" : "new");
  EXPECT_EQ(ReadFile(backup), c.backup_after);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FileRotationCaseTest,
    ::testing::Values(
        RotationCase{"TheBackupIsALinkWhereTheFileSystemHasThem", {}, true, true,
                     {"Delete", "Link", "Replace"}, "previous"},
        RotationCase{"ACopyWhereNoLinkCanBeMade", {Op::kLink}, true, true,
                     {"Delete", "Link", "Copy", "Replace"}, "previous"},
        RotationCase{"NoBackupStillReplaces", {Op::kLink, Op::kCopy}, true, true,
                     {"Delete", "Link", "Copy", "Replace"}, "<missing>"},
        // Neither a link nor a copy overwrites a backup that could not be deleted.
        RotationCase{"AnOldBackupThatStaysIsNotOverwritten", {Op::kDelete}, true, true,
                     {"Delete", "Link", "Copy", "Replace"}, "older"},
        RotationCase{"NoPreviousFileLeavesNoBackup", {}, false, true, {"Delete", "Replace"}, "<missing>"},
        RotationCase{"AFailedReplaceKeepsTheFileAndItsBackup", {Op::kReplace}, true, false,
                     {"Delete", "Link", "Replace"}, "previous"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileRotationTest, TheBackupKeepsThePreviousBytesWhateverComesToTheFileAfterwards) {
  WriteFile(target, "first");
  for (const char* next : {"second", "third"}) {
    WriteFile(temp, next);
    ASSERT_TRUE(ReplaceWithBackup(files, temp, target));
  }
  EXPECT_EQ(ReadFile(backup), "second");
  // The file's name now belongs to another file than the backup's: writing it in place (as
  // nothing here does) leaves the backup alone.
  WriteFile(target, "written in place");
  EXPECT_EQ(ReadFile(backup), "second");
}

TEST_F(FileRotationTest, AStopBetweenTheLinkAndTheReplaceIsMendedByTheNextRotation) {
  WriteFile(target, "previous");
  WriteFile(temp, "lost");
  files.StopAfter(3);  // FileExists, FileExists, Link: the file and its backup are one file now
  EXPECT_THROW(ReplaceWithBackup(files, temp, target), ProcessStopped);
  ASSERT_EQ(ReadFile(backup), "previous");
  files.Restart();
  WriteFile(temp, "new");
  ASSERT_TRUE(ReplaceWithBackup(files, temp, target));
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ReadFile(backup), "previous");
  WriteFile(target, "written in place");
  EXPECT_EQ(ReadFile(backup), "previous");
}

}  // namespace
}  // namespace quib::test
