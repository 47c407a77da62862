// The Unicode text's 8-bit form, and the exact texts file beside the data file: its format,
// its key to the data file, and what a cut, damaged or foreign file gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/UnicodeText.h"
#include "platform/sim/SimDesktop.h"
#include "store/ContentDigest.h"
#include "store/ExactTexts.h"
#include "TempFolder.h"
#include "StoreTestSupport.h"

namespace quib {
namespace {

TEST(UnicodeText, EveryUtf16TextComesBackExactly) {
  const std::u16string texts[] = {
      u"", u"plain", u"Z\u00fcrich \u2192 \u6771\u4eac naive", u"\u05e9\u05dc\u05d5\u05dd",
      u"e\u0301 a\u0308",                  // combining marks
      u"\U0001F600 \U0001F44D\U0001F3FD",  // surrogate pairs
      std::u16string(1, u'\xD800') + u"x", // an unpaired high surrogate
      u"x" + std::u16string(1, u'\xDC00'), // an unpaired low surrogate
      std::u16string(1, u'\xDC00') + std::u16string(1, u'\xD800'),  // reversed: two unpaired
  };
  for (const std::u16string& text : texts) {
    const std::string eight = Utf16ToUtf8(text);
    EXPECT_TRUE(IsUtf16Image(eight));
    EXPECT_EQ(Utf8ToUtf16(eight), text) << eight;
  }
  // These pin the exact bytes of one three-byte and one four-byte form, so a round trip that
  // merely agrees with itself cannot pass.
  EXPECT_EQ(Utf16ToUtf8(u"\u2192"), "\xE2\x86\x92");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(UnicodeText, IllFormedBytesAreNoImageAndBecomeReplacementCharacters) {
  const std::string ill[] = {"\xFF", "\xC0\x80", "\xE2\x86", "\xF5\x80\x80\x80",
                             "\xED\xA0\x80\xED\xB0\x80"};  // a pair spelt as two surrogates
  for (const std::string& text : ill) EXPECT_FALSE(IsUtf16Image(text)) << text.size();
  // A single ill-formed byte turns into one replacement character, and its neighbours are kept as
  // they were.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
}

TEST(ContentDigest, IsTheSameHoweverTheBytesArriveAndTellsApartOneChangedByte) {
  std::string bytes;
  // Multiplying by 7 and wrapping into char gives 1000 varied bytes rather than a repeated
  // pattern.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  const std::uint64_t whole = ContentDigest::Of(bytes);
  // The piece sizes fall below, on and above 16, and 999 leaves a one-byte tail, because substr at
  // 999 clamps to the last byte. Every way of splitting the input must reach the whole-string
  // digest.
  for (std::size_t piece : {1u, 3u, 15u, 16u, 17u, 999u}) {
    ContentDigest digest;
    for (std::size_t at = 0; at < bytes.size(); at += piece) digest.Update(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(digest.Value(), whole) << piece;
  }
  std::string changed = bytes;
  changed[500] ^= 1;
  EXPECT_NE(ContentDigest::Of(changed), whole);
  EXPECT_NE(ContentDigest::Of(bytes + std::string(1, '\0')), whole);
  EXPECT_NE(ContentDigest::Of(""), ContentDigest::Of(std::string(1, '\0')));
}

// A row holds the code page caption and, when exact is non-empty, the exact 8-bit text that the
// caption stands for.
TListItem Entry(std::string caption, std::string exact = "") {
  TListItem item;
  item.Caption = std::move(caption);
  item.Exact = std::move(exact);
  item.SubItems = {"09/01/2009", "Unknown"};
  return item;
}

class ExactTextsFileTest : public ::testing::Test {
 protected:
  // Rows 1 and 3 share the caption "? A" and differ only in exact text, so a record has to find
  // its row by more than the caption.
  std::vector<TListItem> rows{Entry("plain"), Entry("? A", "\xE2\x86\x92 A"), Entry("x"),
                              Entry("? A", "\xE2\x86\x90 A")};
  const DataFileKey key{0x1234567890ABCDEFull, 4711};

  /// The rows as a load gives them: code page texts only.
  std::vector<TListItem> Loaded() const {
    // Clearing Exact leaves each row as it comes out of the data file alone, with nothing attached
    // yet.
    std::vector<TListItem> loaded = rows;
    for (TListItem& row : loaded) row.Exact.clear();
    return loaded;
  }
  static std::vector<std::string> Exacts(const std::vector<TListItem>& list) {
    std::vector<std::string> exacts;
    for (const TListItem& row : list) exacts.push_back(row.Exact);
    return exacts;
  }
};

TEST_F(ExactTextsFileTest, RecordsGoBackToTheirRowsOfTheSameDataFile) {
  ExactTextsFile file;
  ASSERT_TRUE(ParseExactTexts(ExactTextsBytes(key, rows), file));
  // Only rows with exact text get a record: two records for four rows.
  ASSERT_EQ(file.records.size(), 2u);
  std::vector<TListItem> loaded = Loaded();
  ASSERT_TRUE(AttachExactTexts(file, key, loaded));
  EXPECT_EQ(Exacts(loaded), Exacts(rows));
}

TEST_F(ExactTextsFileTest, NeverAttachToAnotherDataFileOrOtherRows) {
  ExactTextsFile file;
  ASSERT_TRUE(ParseExactTexts(ExactTextsBytes(key, rows), file));
  struct Case {
    const char* what;
    DataFileKey key;
    std::vector<TListItem> rows;
  };
  std::vector<TListItem> reordered = Loaded();
  // The key is unchanged, yet row 1's record now meets the caption "x", and this must be refused.
  std::swap(reordered[1], reordered[2]);
  std::vector<TListItem> fewer = Loaded();
  // Dropping row 3 removes a row that has a record.
  fewer.resize(3);
  const Case cases[] = {
      {"another digest", {key.digest ^ 1, key.size}, Loaded()},
      {"another size", {key.digest, key.size + 1}, Loaded()},
      {"rows in another order under the same key", key, reordered},
      {"a row the record names is gone", key, fewer},
  };
  for (const Case& c : cases) {
    std::vector<TListItem> list = c.rows;
    EXPECT_FALSE(AttachExactTexts(file, c.key, list)) << c.what;
    // A refused attach leaves every row without exact text, including rows that a valid record
    // would have filled.
    for (const TListItem& row : list) EXPECT_TRUE(row.Exact.empty()) << c.what;
  }
}

TEST_F(ExactTextsFileTest, ACutOrDamagedFileIsRefusedAtEveryByte) {
  const std::string bytes = ExactTextsBytes(key, rows);
  ExactTextsFile file;
  // Every shorter prefix is refused, from the empty string upward.
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(ParseExactTexts(bytes.substr(0, size), file)) << "cut at " << size;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // Flipping one bit at each position in turn must be caught, so every byte of the file is
    // checked.
    damaged[at] ^= 0x20;
    EXPECT_FALSE(ParseExactTexts(damaged, file)) << "byte " << at;
  }
  // A trailing byte after a whole file is refused as well.
  EXPECT_FALSE(ParseExactTexts(bytes + "x", file));
}

TEST_F(ExactTextsFileTest, ListsWithoutExactTextsNeedNoRecords) {
  const std::vector<TListItem> plain{Entry("a"), Entry("b")};
  EXPECT_FALSE(HasExactTexts(plain));
  EXPECT_TRUE(HasExactTexts(rows));
  ExactTextsFile file;
  // A list without exact texts still writes a file that parses, holding zero records.
  ASSERT_TRUE(ParseExactTexts(ExactTextsBytes(key, plain), file));
  EXPECT_TRUE(file.records.empty());
}

TEST(ExactTextsPath, SitsBesideTheDataFile) {
  EXPECT_EQ(ExactTextsPath("C:\\P\\QuibVault\\quibvault_data.dat"), "C:\\P\\QuibVault\\quibvault_data.exact");
  EXPECT_EQ(ExactTextsPath("data"), "data.exact");
}

class LoadExactTextsTest : public ExactTextsFileTest {
 protected:
  test::TempFolder folder;
  StdFiles files;
  std::string data_path = folder.File("quibvault_data.dat");
  std::string path = ExactTextsPath(data_path);
};

TEST_F(LoadExactTextsTest, TakesTheFileOrTheTemporaryFileOfASaveThatStoppedBeforeReplacing) {
  struct Case {
    const char* what;
    std::string file, tmp;
    ExactTextsState state;
    std::string source;
  };
  const std::string ours = ExactTextsBytes(key, rows);
  // Changing only the digest makes the key belong to another data file.
  const std::string older = ExactTextsBytes({key.digest + 1, key.size}, rows);
  // When the file is older and the temporary file matches the key, the temporary file wins and
  // becomes the source. A temporary file that does not parse counts as absent, giving kNone,
  // whereas a damaged real file gives kDamaged.
  const Case cases[] = {
      {"no file", "<missing>", "<missing>", ExactTextsState::kNone, ""},
      {"the file", ours, "<missing>", ExactTextsState::kAttached, path},
      {"an older file, the new one still temporary", older, ours, ExactTextsState::kAttached, path + ".tmp"},
      {"only an older file", older, "<missing>", ExactTextsState::kOtherDataFile, ""},
      {"a cut file", ours.substr(0, ours.size() - 1), "<missing>", ExactTextsState::kDamaged, ""},
      {"a cut temporary file says nothing", "<missing>", ours.substr(0, 10), ExactTextsState::kNone, ""},
  };
  for (const Case& c : cases) {
    // Both files are removed before each case so that no case sees what the previous case wrote;
    // removing a file that is absent just fails.
    std::remove(StdFiles::NativePath(path).c_str());
    std::remove(StdFiles::NativePath(path + ".tmp").c_str());
    if (c.file != "<missing>") test::WriteFile(path, c.file);
    if (c.tmp != "<missing>") test::WriteFile(path + ".tmp", c.tmp);
    std::vector<TListItem> loaded = Loaded();
    const ExactTextsLoad load = LoadExactTexts(files, data_path, key, loaded);
    EXPECT_EQ(load.state, c.state) << c.what;
    EXPECT_EQ(load.source, c.source) << c.what;
    // Rows receive exact texts only on kAttached; every other state leaves them as loaded.
    EXPECT_EQ(Exacts(loaded), load.state == ExactTextsState::kAttached ? Exacts(rows) : Exacts(Loaded())) << c.what;
  }
}

}  // namespace
}  // namespace quib
