// qvtool over real files: its code pages, export then import byte for byte (the data file
// and its exact texts file), merge and --max, what show and check print, and every bad input
// refused with the files left as they were.
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "capture/CodePage.h"
#include "QvTool.h"
#include "StoreTestSupport.h"
#include "store/ExactTexts.h"
#include "TestSupport.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib::test {
namespace {

using quib::CodePage;
using Op = FaultyFiles::Op;

// Inclusive range: BytesFrom(0x80, 0xFF) gives all 128 bytes from 0x80 to 0xFF, each int narrowed
// to char.
std::string BytesFrom(int first, int last) {
  std::string bytes;
  for (int b = first; b <= last; ++b) bytes += static_cast<char>(b);
  return bytes;
}

/// The five bytes code page 1252 leaves undefined.
const std::string kUndefinedIn1252 = "\x81\x8D\x8F\x90\x9D";

// Texts as copied, in UTF-8; the code page lacks some of their characters.
const std::string kRightArrowA = "\xE2\x86\x92 A";  // "→ A"
const std::string kLeftArrowA = "\xE2\x86\x90 A";   // "← A": the same code page text
// Show and export print this text whole only when exact texts were taken, which the companion
// tests rely on.
const std::string kZurich = "Z\xC3\xBCrich \xE2\x86\x92 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80 na\xC3\xAFve";
const std::string kShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
const std::string kDecomposedE = "e\xCC\x81";  // e and U+0301, best fit in code page 1252 as "e\xB4"
// FromUtf8 refuses these bytes as a surrogate, so a JSON string cannot hold them and the export
// writes code units instead.
const std::string kUnpaired = "x\xED\xA0\x80";  // x and an unpaired high surrogate

/// An entry as the list holds it.
TListItem Entry(std::string caption, std::string exact = "", std::vector<std::string> sub_items = {"09/01/2009", "Unknown"},
                std::int32_t image_index = 0) {
  // An empty exact text means the entry has none; by default there are two sub-items and image
  // index 0.
  TListItem item;
  item.Caption = std::move(caption);
  item.Exact = std::move(exact);
  item.SubItems = std::move(sub_items);
  item.ImageIndex = image_index;
  return item;
}

/// An entry a capture makes of a copied text: the code page's text, and the exact text where
/// that lost characters.
TListItem Copied(const std::string& utf8, const CodePage& page = CodePage::Windows1252()) {
  // The caption is the code page's shadow of the copied text. The exact text is kept only when
  // converting the caption back fails to give the original: Copied("plain") gets none, while
  // Copied(kRightArrowA) keeps the arrow text.
  std::string caption = page.Shadow(utf8);
  return Entry(caption, page.ToUtf8(caption) == utf8 ? "" : utf8);
}

/// Each row's code page text and exact text.
std::vector<std::pair<std::string, std::string>> TextsOf(const TSmartListView& list) {
  // Pairs in list order, so comparisons check order as well as content.
  std::vector<std::pair<std::string, std::string>> texts;
  for (std::size_t i = 0; i < list.Count(); ++i) texts.emplace_back(list.Item(i).Caption, list.Item(i).Exact);
  return texts;
}

// ---------------------------------------------------------------------------------------
// Code pages

TEST(CodePage, EveryByteComesBackFromUtf8) {
  // All 256 bytes must survive a trip through UTF-8 in both known code pages, including the five
  // bytes 1252 leaves undefined.
  const std::string all = BytesFrom(0, 255);
  for (const unsigned number : {1252u, 28591u}) {
    const std::optional<CodePage> page = CodePage::Find(number);
    ASSERT_TRUE(page) << number;
    EXPECT_EQ(page->FromUtf8(page->ToUtf8(all)), all) << "code page " << number;
  }
}

TEST(CodePage, TablesMapBytesToTheirCharacters) {
  // The five undefined 1252 bytes map to the code point of their own value. Code page 28591 maps
  // every byte to its own value, while the other 1252 bytes listed go to characters outside
  // Latin-1.
  const struct {
    unsigned page;
    unsigned char byte;
    char32_t character;
  } cases[] = {
      {1252, 0x41, U'A'},     {1252, 0x80, U'\u20AC'}, {1252, 0x8A, U'\u0160'}, {1252, 0x9F, U'\u0178'},
      {1252, 0xE9, U'\u00E9'}, {1252, 0x81, 0x81},      {1252, 0x8D, 0x8D},      {1252, 0x8F, 0x8F},
      {1252, 0x90, 0x90},      {1252, 0x9D, 0x9D},      {28591, 0x80, 0x80},     {28591, 0x9F, 0x9F},
      {28591, 0xFF, U'\u00FF'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodePage::Find(c.page)->Character(c.byte), c.character)
        << "code page " << c.page << ", byte " << int{c.byte};
  // ToUtf8 converts whole strings: the two high bytes become a two-byte and a three-byte sequence.
  EXPECT_EQ(CodePage::Find(1252)->ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

// FromUtf8 refuses a text as a whole, answering nullopt, and names through its out-parameter the
// first character it cannot place; ill-formed UTF-8 of every kind is named U+FFFD.
TEST(CodePage, TextsWithACharacterThePageLacksAreRefusedNamingIt) {
  const struct {
    const char* name;
    unsigned page;
    std::string utf8;
    char32_t lacking;
  } cases[] = {
      {"HanCharacter", 1252, "ok \xE4\xB8\xAD", 0x4E2D},
      {"EuroInLatin1", 28591, "\xE2\x82\xAC", 0x20AC},
      {"OutsideTheBasicPlane", 1252, "\xF0\x9F\x98\x80", 0x1F600},
      {"CutSequence", 1252, "\xC3", 0xFFFD},
      {"StrayContinuationByte", 1252, "\x80", 0xFFFD},
      {"OverlongSlash", 1252, "\xC0\xAF", 0xFFFD},
      {"Surrogate", 1252, "\xED\xA0\x80", 0xFFFD},
  };
  for (const auto& c : cases) {
    // Starts at 0, so a call that never sets it fails the comparison.
    char32_t lacking = 0;
    EXPECT_EQ(CodePage::Find(c.page)->FromUtf8(c.utf8, &lacking), std::nullopt) << c.name;
    EXPECT_EQ(lacking, c.lacking) << c.name;
  }
  // This is the form the import's refusal messages use, as in "holds U+4E2D".
  EXPECT_EQ(CodePage::CharacterName(0x4E2D), "U+4E2D");
}

// Find answers an empty optional for any number other than the two it knows.
TEST(CodePage, OnlyKnownNumbersAreFound) {
  EXPECT_EQ(CodePage::Find(1252)->Number(), 1252u);
  EXPECT_EQ(CodePage::Find(28591)->Number(), 28591u);
  EXPECT_FALSE(CodePage::Find(850));
  EXPECT_FALSE(CodePage::Find(65001)) << "UTF-8 is no single-byte code page";
}

// ---------------------------------------------------------------------------------------
// The command line over a folder of real files

class QvToolTest : public ::testing::Test {
 protected:
  struct Outcome {
    int status;
    std::string out, err;
  };

  // The program name becomes args[0], as on a real command line. The run goes through the
  // failing-files wrapper so tests can make chosen operations fail, and both output streams are
  // captured.
  Outcome Qv(std::vector<std::string> args) {
    args.insert(args.begin(), "qvtool");
    std::ostringstream out, err;
    const int status = qvtool::Run(args, files, out, err);
    return {status, out.str(), err.str()};
  }

  /// Every file in the folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by file name, one level deep. Comparing two snapshots catches any file created,
    // removed or changed.
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : std::filesystem::directory_iterator(StdFiles::NativePath(folder.Path())))
      snapshot[entry.path().filename().string()] = ReadFile(entry.path().string());
    return snapshot;
  }

  /// Saves entries as the plugin's shutdown does: the data file, and the exact texts file
  /// beside it when an entry has an exact text.
  void SaveHistory(const std::vector<TListItem>& entries) {
    // The same save a shutdown performs; any answer other than kSaved stops the test.
    TSmartListView list(files);
    for (const TListItem& entry : entries) list.Add() = entry;
    ASSERT_EQ(SaveDataFileWithBackup(list, data), SaveResult::kSaved);
  }

  /// The list a start-up loads from path, and what it made of the exact texts.
  std::pair<std::vector<std::pair<std::string, std::string>>, ExactTextsState> StartUp(const std::string& path) {
    // Any dialog the load shows fails the test, because a start-up reading a good file must show
    // none.
    SimDialogs dialogs;
    TSmartListView list(files, dialogs);
    const ExactTextsLoad load = list.LoadFromFile(path);
    EXPECT_TRUE(dialogs.shown.empty());
    return {TextsOf(list), load.state};
  }

  // disk touches real files, files wraps it so failures can be injected, and every path lies in
  // the temporary folder.
  StdFiles disk;
  FaultyFiles files{disk};
  TempFolder folder;
  const std::string data = folder.File("quibvault_data.dat");
  const std::string exact = folder.File("quibvault_data.exact");
  const std::string json = folder.File("history.json");
};

class ExportImportTest : public QvToolTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ExportImportTest, GivesTheSameFileByteForByte) {
  const std::string page = std::to_string(GetParam());
  // The rows cover line breaks and tabs, every high byte, the five undefined bytes, every byte
  // from 1 to 0x7F, no to three sub-items, an empty text, both ends of the 32-bit image index and
  // 65535-byte fields, the most one field holds. NUL is absent because the data file cannot keep
  // it.
  const std::vector<Row> rows = {
      {"one\r\ntwo\nthree\rfour\tfive", {"09/01/2009", "notepad.exe"}, 0},
      {BytesFrom(0x80, 0xFF), {BytesFrom(0x80, 0xFF), "Unknown"}, -1},
      {"the five: " + kUndefinedIn1252, {kUndefinedIn1252, kUndefinedIn1252}, 7},
      {BytesFrom(1, 0x7F), {BytesFrom(1, 0x1F)}, 7},
      {"no sub-items", {}, -1},
      {"three sub-items", {"first", "", "third"}, 0},
      {"", {"", ""}, INT32_MIN},
      {std::string(65535, '\xE9'), {std::string(65535, '\x9D')}, INT32_MAX},
  };
  // The expected file is encoded directly, so the comparison depends neither on the list nor on
  // the save path.
  const std::string bytes = EncodeDataFile(rows);
  WriteFile(data, bytes);
  const std::string copy = folder.File("copy.dat");

  const Outcome exported = Qv({"export", data, "-o", json, "--codepage", page});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  // Without --codepage the import takes the page from the export itself.
  const Outcome imported = Qv({"import", json, copy});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadFile(copy), bytes);

  // Without -o the JSON goes to standard output; the .tmp file used by the -o write must not
  // remain.
  const Outcome to_stdout = Qv({"export", data, "--codepage", page});
  EXPECT_EQ(to_stdout.out, ReadFile(json)) << "standard output has the same JSON";
  EXPECT_FALSE(std::filesystem::exists(StdFiles::NativePath(json + ".tmp")));
}

TEST_P(ExportImportTest, GivesTheSameExactTextsFileByteForByte) {
  const CodePage page = *CodePage::Find(GetParam());
  std::vector<TListItem> entries;
  // Each copied text is followed by a plain entry numbered by position, so the exact texts file
  // has to keep its records apart from entries that have none.
  for (const std::string& text : {kRightArrowA, kLeftArrowA, kZurich, kShalom, kUnpaired,
                                  std::string("line\r\n\xE2\x9C\x93\tdone"), std::string("\xE2\x82\xAC 5")}) {
    entries.push_back(Copied(text, page));
    entries.push_back(Entry("held whole " + std::to_string(entries.size())));
  }
  // The caption is given by hand as the best fit, rather than the shadow Copied would make.
  entries.push_back(Entry("e\xB4", kDecomposedE, {"d", "a"}, 7));  // the system's best fit, not "?"
  SaveHistory(entries);
  // At least one exact text was saved, so the companion file must exist.
  ASSERT_NE(ReadFile(exact), "<missing>");
  const std::string copy = folder.File("copy.dat");

  const Outcome exported = Qv({"export", data, "-o", json, "--codepage", std::to_string(GetParam())});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  const Outcome imported = Qv({"import", json, copy});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The import names its exact texts file after its target, copy.exact beside copy.dat, and both
  // must match the originals byte for byte.
  EXPECT_EQ(ReadFile(copy), ReadFile(data));
  EXPECT_EQ(ReadFile(folder.File("copy.exact")), ReadFile(exact));
}

INSTANTIATE_TEST_SUITE_P(CodePages, ExportImportTest, ::testing::Values(1252u, 28591u),
                         [](const auto& info) { return "CodePage" + std::to_string(info.param); });

// The export is JSON with two-space indents: the version, the code page (1252 when none is given),
// then the entries in file order, each with its text in UTF-8, its image index and its sub-items.
TEST_F(QvToolTest, ExportWritesVersionThenEntriesOldestFirstAsUnicode) {
  WriteFile(data, EncodeDataFile({{"old caf\xE9 \x80", {"d1", "a1"}, 7}, {"new", {}, -1}}));
  const std::string out = Qv({"export", data}).out;
  EXPECT_EQ(out,
            "{\n"
            "  \"version\": 1,\n"
            "  \"codepage\": 1252,\n"
            "  \"entries\": [\n"
            "    {\n"
            "      \"text\": \"old caf\xC3\xA9 \xE2\x82\xAC\",\n"
            "      \"image_index\": 7,\n"
            "      \"sub_items\": [\n"
            "        \"d1\",\n"
            "        \"a1\"\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"text\": \"new\",\n"
            "      \"image_index\": -1,\n"
            "      \"sub_items\": []\n"
            "    }\n"
            "  ]\n"
            "}\n");
  // Under 28591 byte 0x80 becomes U+0080, the bytes C2 80, where 1252 gives the euro sign.
  EXPECT_NE(Qv({"export", data, "--codepage", "28591"}).out.find("\"text\": \"old caf\xC3\xA9 \xC2\x80\""),
            std::string::npos)
      << "Latin-1 gives the byte's own code point";
}

// Only entries with an exact text get an "exact" key. An exact text holding an unpaired surrogate
// becomes an array of UTF-16 code units: 120 for the x, then 55296 for the surrogate.
TEST_F(QvToolTest, ExportAddsTheExactTextOnlyToTheEntriesThatHaveOne) {
  SaveHistory({Entry("? A", kRightArrowA, {}), Entry("plain", "", {}), Entry("x?", kUnpaired, {})});
  EXPECT_EQ(Qv({"export", data}).out,
            "{\n"
            "  \"version\": 1,\n"
            "  \"codepage\": 1252,\n"
            "  \"entries\": [\n"
            "    {\n"
            "      \"text\": \"? A\",\n"
            "      \"exact\": \"\xE2\x86\x92 A\",\n"
            "      \"image_index\": 0,\n"
            "      \"sub_items\": []\n"
            "    },\n"
            "    {\n"
            "      \"text\": \"plain\",\n"
            "      \"image_index\": 0,\n"
            "      \"sub_items\": []\n"
            "    },\n"
            "    {\n"
            "      \"text\": \"x?\",\n"
            "      \"exact\": [\n"
            "        120,\n"
            "        55296\n"
            "      ],\n"
            "      \"image_index\": 0,\n"
            "      \"sub_items\": []\n"
            "    }\n"
            "  ]\n"
            "}\n")
      << "a JSON string cannot carry an unpaired surrogate in UTF-8: its UTF-16 code units stand for it";
}

TEST_F(QvToolTest, ImportCountsTheDataFileLimitInBytesOfTheCodePage) {
  // 65535 characters of two UTF-8 bytes each are 65535 bytes of code page 1252: they fit.
  std::string text;
  // 65535 times two gives 131070 bytes of UTF-8, which become 65535 bytes of code page 1252,
  // exactly the limit; one byte more is refused, as the TextLongerThanTheFileHolds case shows.
  for (int i = 0; i < 65535; ++i) text += "\xC3\xA9";
  WriteFile(json, "{\"version\": 1, \"entries\": [{\"text\": \"" + text + "\"}]}");
  const Outcome imported = Qv({"import", json, data});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadFile(data), EncodeDataFile({{std::string(65535, '\xE9'), {}, 0}}))
      << "an entry made by hand gets image index 0 and no sub-items, as a new entry does";
}

// ---------------------------------------------------------------------------------------
// import, --merge and --max

/// An entry of the file has sub-items {"file"}, one from the export {"json"}, so that the
/// result shows which one was kept.
Row FromFile(const std::string& text) { return {text, {"file"}, 0}; }
// Image index 3 and sub-items {"json"} match what ExportOf writes for every entry.
Row FromJson(const std::string& text) { return {text, {"json"}, 3}; }

// Texts are spliced in without escaping, so callers pass only texts free of quotes, backslashes
// and control characters.
std::string ExportOf(const std::vector<std::string>& texts) {
  std::string json = "{\"version\": 1, \"codepage\": 1252, \"entries\": [";
  for (std::size_t i = 0; i < texts.size(); ++i)
    json += (i ? ", " : "") + std::string("{\"text\": \"") + texts[i] +
            "\", \"image_index\": 3, \"sub_items\": [\"json\"]}";
  return json + "]}";
}

// No "codepage" key, so the import uses its default page, 1252.
std::string ExportWith(const std::string& entries) { return "{\"version\": 1, \"entries\": [" + entries + "]}"; }

struct MergeCase {
  const char* name;
  std::optional<std::vector<std::string>> file;  // none: no data file yet
  std::vector<std::string> imported;
  std::vector<std::string> options;
  // The whole data file after the import, oldest entry first.
  std::vector<Row> expected;
};

class ImportTest : public QvToolTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(ImportTest, WritesTheEntriesThroughTheShutdownSave) {
  const MergeCase& c = GetParam();
  // Stays "<missing>" when there was no file, and the backup is then expected to be absent too.
  std::string before = "<missing>";
  if (c.file) {
    std::vector<Row> rows;
    for (const std::string& text : *c.file) rows.push_back(FromFile(text));
    before = EncodeDataFile(rows);
    WriteFile(data, before);
  }
  WriteFile(json, ExportOf(c.imported));
  std::vector<std::string> args = {"import", json, data};
  args.insert(args.end(), c.options.begin(), c.options.end());

  const Outcome outcome = Qv(args);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  // Each kept entry shows by its sub-item whether it came from the file or the export.
  EXPECT_EQ(ReadFile(data), EncodeDataFile(c.expected));
  EXPECT_EQ(ReadFile(data + ".bak"), before) << "the previous file is the backup";
  EXPECT_EQ(ReadFile(data + ".tmp"), "<missing>");
}

// The merge cases worked through: file a,b,c with import x,b,y keeps the file's b and adds x and y
// as the oldest, giving x,y,a,b,c. With --max 4 those five lose the oldest, giving y,a,b,c. With
// --max 2 and only x added, x,a,b,c shrink to b,c. An x repeated in the export is added once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportTest,
    ::testing::Values(
        MergeCase{"PlainImportReplacesTheEntries", {{"a", "b"}}, {"c", "d"}, {}, {FromJson("c"), FromJson("d")}},
        MergeCase{"PlainImportCreatesAMissingFile", std::nullopt, {"a"}, {}, {FromJson("a")}},
        MergeCase{"MergeAddsTheLackingTextsAsTheOldestInTheirOrder",
                  {{"a", "b", "c"}},
                  {"x", "b", "y"},
                  {"--merge"},
                  {FromJson("x"), FromJson("y"), FromFile("a"), FromFile("b"), FromFile("c")}},
        MergeCase{"MergeAddsATextTheExportRepeatsOnce",
                  {{"a"}},
                  {"x", "x", "a"},
                  {"--merge"},
                  {FromJson("x"), FromFile("a")}},
        MergeCase{"MergeOfNothingNewKeepsTheFile", {{"a", "b"}}, {"b", "a"}, {"--merge"}, {FromFile("a"), FromFile("b")}},
        MergeCase{"MaxDropsTheOldestAfterTheMerge",
                  {{"a", "b", "c"}},
                  {"x", "y"},
                  {"--merge", "--max", "4"},
                  {FromJson("y"), FromFile("a"), FromFile("b"), FromFile("c")}},
        MergeCase{"MaxCanDropFileEntriesToo",
                  {{"a", "b", "c"}},
                  {"x"},
                  {"--merge", "--max", "2"},
                  {FromFile("b"), FromFile("c")}},
        MergeCase{"MaxAppliesToAPlainImport", std::nullopt, {"a", "b", "c"}, {"--max", "2"},
                  {FromJson("b"), FromJson("c")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExactImportCase {
  const char* name;
  std::string entry;    // the entry's JSON
  std::string caption;  // its text in the data file
  std::string exact;    // the exact text a start-up then gives it
};

class ExactImportTest : public QvToolTest, public ::testing::WithParamInterface<ExactImportCase> {};

TEST_P(ExactImportTest, KeepsAnExactTextWhereTheCodePageTextLosesCharacters) {
  const ExactImportCase& c = GetParam();
  WriteFile(json, ExportWith(c.entry));
  const Outcome imported = Qv({"import", json, data});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // One row with its caption and exact text; the state is kAttached only when there is an exact
  // text.
  EXPECT_EQ(StartUp(data), std::pair(std::vector{std::pair(c.caption, c.exact)},
                                     c.exact.empty() ? ExactTextsState::kNone : ExactTextsState::kAttached));
  // Without any exact text no companion file may be written.
  EXPECT_EQ(ReadFile(exact) == "<missing>", c.exact.empty()) << "an exact texts file only for exact texts";
}

// An exact text is kept only when it says more than its caption: in the second case the caption
// converts back to the same text, so it is dropped. A character outside the basic plane can arrive
// as an escaped pair or as code units, and code units can also carry an unpaired surrogate.
INSTANTIATE_TEST_SUITE_P(
    Entries, ExactImportTest,
    ::testing::Values(
        ExactImportCase{"KeptWhereTheCodePageLacksACharacter", R"({"text": "? A", "exact": "\u2192 A"})", "? A",
                        kRightArrowA},
        ExactImportCase{"DroppedWhereTheCodePageTextHoldsItWhole",
                        R"({"text": "caf\u00e9 \u20ac", "exact": "caf\u00e9 \u20ac"})", "caf\xE9 \x80", ""},
        ExactImportCase{"KeptBesideTheSystemsBestFit", R"({"text": "e\u00b4", "exact": "e\u0301"})", "e\xB4",
                        kDecomposedE},
        ExactImportCase{"KeptFromAnEscapedSurrogatePair", R"({"text": "??", "exact": "\ud83d\ude00"})", "??",
                        "\xF0\x9F\x98\x80"},
        ExactImportCase{"KeptFromCodeUnitsOfAPair", R"({"text": "??", "exact": [55357, 56832]})", "??",
                        "\xF0\x9F\x98\x80"},
        ExactImportCase{"KeptFromCodeUnitsWithAnUnpairedSurrogate", R"({"text": "x?", "exact": [120, 55296]})",
                        "x?", kUnpaired},
        ExactImportCase{"NoneInAnOlderExport", R"({"text": "? A"})", "? A", ""},
        ExactImportCase{"NoneForAnEmptyText", R"({"text": "", "exact": ""})", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The file holds "? A" with the right-arrow exact text, and "plain". Of the four imported entries,
// the left-arrow one and the one without an exact text are new, since no exact text differs from
// the right arrow; the other two match file entries. So 2 are imported, 2 are already there, 4 are
// written and 2 of them have exact texts.
TEST_F(QvToolTest, MergeTellsTextsApartByTheirExactTexts) {
  SaveHistory({Entry("? A", kRightArrowA, {"file"}), Entry("plain", "", {"file"})});
  WriteFile(json, ExportWith(R"({"text": "? A", "exact": "\u2190 A"}, {"text": "? A", "exact": "\u2192 A"},)"
                             R"({"text": "? A"}, {"text": "plain"})"));
  const Outcome merged = Qv({"import", "--merge", json, data});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, "Wrote 4 entries to " + data + ": 2 imported (2 already there), 2 from the file; " +
                            "2 exact texts in " + exact + ".\n");
  // New entries come first as the oldest, in export order, followed by the file's entries.
  EXPECT_EQ(StartUp(data),
            std::pair(std::vector<std::pair<std::string, std::string>>{
                          {"? A", kLeftArrowA}, {"? A", ""}, {"? A", kRightArrowA}, {"plain", ""}},
                      ExactTextsState::kAttached));
}

// 10001 texts, t0 to t10000, with no --max: the default of 9999 drops the two oldest, leaving t2
// first and t10000 last.
TEST_F(QvToolTest, ImportKeepsTheNewest9999EntriesByDefault) {
  std::vector<std::string> texts;
  for (int i = 0; i < 10001; ++i) texts.push_back("t" + std::to_string(i));
  WriteFile(json, ExportOf(texts));
  const Outcome outcome = Qv({"import", json, data});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "Wrote 9999 entries to " + data + ": 10001 imported, the oldest 2 dropped beyond --max 9999.\n");
  SimDialogs dialogs;
  TSmartListView list(files, dialogs);
  list.LoadFromFile(data);
  ASSERT_EQ(list.Count(), 9999u);
  EXPECT_EQ(list.Item(0).Caption, "t2");
  EXPECT_EQ(list.Item(9998).Caption, "t10000");
}

// ---------------------------------------------------------------------------------------
// show and check

TEST_F(QvToolTest, ShowListsTheEntriesNewestFirstAsTheLauncherNumbersThem) {
  // Rows are numbered from 0, newest first; each column is padded to its widest value, "-" stands
  // for a missing sub-item, and texts over 60 characters are cut to 60 with "...". Length counts
  // bytes: "line one\r\nline two\ttabbed" is 8+2+8+1+6 = 25.
  WriteFile(data, EncodeDataFile({
                      {"Hello", {"09/01/2009", "Unknown"}, 0},
                      {"line one\r\nline two\ttabbed", {"September 02, 2009 10:15 AM", "notepad.exe"}, -1},
                      {"caf\xE9 \x80 \x81\x01\x7F", {"09/03/2009", "winword.exe"}, 7},
                      {std::string(70, 'x'), {}, 0},
                  }));
  const Outcome shown = Qv({"show", data});
  EXPECT_EQ(shown.status, 0);
  // The third row's ten bytes include 0x81, 0x01 and 0x7F, which are printed as \x escapes.
  EXPECT_EQ(shown.out,
            "#  Date                         Source       Length  Text\n"
            "0  -                            -                70  " + std::string(60, 'x') + "...\n"
            "1  09/03/2009                   winword.exe      10  caf\xC3\xA9 \xE2\x82\xAC \\x81\\x01\\x7F\n"
            "2  September 02, 2009 10:15 AM  notepad.exe      25  line one\\r\\nline two\\ttabbed\n"
            "3  09/01/2009                   Unknown           5  Hello\n");
  EXPECT_EQ(shown.err, "");

  // Five bytes: the three magic bytes and a zero row count, an empty but valid list.
  WriteFile(data, std::string("QLV\0\0", 5));
  EXPECT_EQ(Qv({"show", data}).out, "No entries.\n");
}

TEST_F(QvToolTest, ShowPrintsTheExactTextWhereAnEntryHasOne) {
  std::string wide;  // 70 characters the code page lacks, each three bytes long
  for (int i = 0; i < 70; ++i) wide += "\xE6\x9D\xB1";
  SaveHistory({Entry("? A", kRightArrowA, {"d", "a"}), Entry("a\tb ?", "a\tb \xE2\x9C\x93", {"d", "a"}),
               Entry("x?", kUnpaired, {"d", "a"}), Entry(std::string(70, '?'), wide, {"d", "a"}),
               Entry("caf\xE9", "", {"d", "a"})});
  const Outcome shown = Qv({"show", data});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out,
            "#  Date  Source  Length  Text\n"
            "0  d     a            4  caf\xC3\xA9\n"
            "1  d     a           70  " + wide.substr(0, 60 * 3) + "...\n"
            "2  d     a            2  x\\uD800\n"
            "3  d     a            5  a\\tb \xE2\x9C\x93\n"
            "4  d     a            3  \xE2\x86\x92 A\n")
      << "the length is the code page text's, which the length rules count";
  EXPECT_EQ(shown.err, "");
}

TEST_F(QvToolTest, ShowAndExportOfATruncatedFileGiveTheWholeRowsAndWarn) {
  const std::string whole = EncodeDataFile({{"kept"}, {"cut short"}});
  // Cutting the last 3 bytes ends the file inside the second row; show and export keep the first
  // row, warn with the byte positions and still exit 0.
  WriteFile(data, whole.substr(0, whole.size() - 3));
  const std::string warning = "qvtool: warning: " + data + ": the file ends at byte " +
                              std::to_string(whole.size() - 3) + ", inside row 2 of 2; the whole rows end at byte " +
                              std::to_string(EncodeDataFile({{"kept"}}).size()) + " (qvtool check tells more)\n";
  const Outcome shown = Qv({"show", data});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("kept"), std::string::npos);
  EXPECT_EQ(shown.out.find("cut short"), std::string::npos);
  EXPECT_EQ(shown.err, warning);

  const Outcome exported = Qv({"export", data});
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.err, warning);
  EXPECT_EQ(exported.out.find("cut short"), std::string::npos);
}

struct CheckCase {
  const char* name;
  std::string bytes;
  int status;
  // What check prints after its "file:" line.
  std::string report;  // what follows the file line
};

std::string WholeTwoRows() { return EncodeDataFile({{"first"}, {"second", {}, 0}}); }
// Overwrites bytes 3 and 4, the row count after the three magic bytes, and leaves every row as it
// was.
std::string Claiming(std::size_t rows, std::string file) { return file.replace(3, 2, U16(rows)); }
std::string Sized(const std::string& bytes) { return std::to_string(bytes.size()); }

class CheckTest : public QvToolTest, public ::testing::WithParamInterface<CheckCase> {};

/// Names in the folder are given as "@name".
std::string InFolder(std::string text, const TempFolder& folder) {
  // Replaces every '@' with the folder path.
  for (std::size_t at = 0; (at = text.find('@', at)) != std::string::npos;) text.replace(at, 1, folder.Path());
  return text;
}

// Status and report are compared whole, and the file must keep its bytes.
TEST_P(CheckTest, ToldWhatAStartUpMakesOfTheFile) {
  WriteFile(data, GetParam().bytes);
  const Outcome outcome = Qv({"check", data});
  EXPECT_EQ(outcome.status, GetParam().status);
  EXPECT_EQ(outcome.out, "file:         " + data + "\n" + InFolder(GetParam().report, folder));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(ReadFile(data), GetParam().bytes) << "check writes nothing";
}

// Where the first row alone ends, which is where the whole rows stop once the second is cut.
const std::string kFirstRowEnd = std::to_string(EncodeDataFile({{"first"}}).size());
const std::string kNoExactTexts = "exact texts:  none (no file @quibvault_data.exact)\n";
const std::string kInvalidReport =
    "valid:        no\n"
    "message:      The file \"quibvault_data.dat\" is not a valid QuibVault data file!\n"
    "result:       a start-up shows the message and starts with an empty list; the next shutdown "
    "replaces the file, keeping it as .bak\n";

// check answers 0 only for a whole, valid file and 1 otherwise. A cut row, a row count above the
// rows held, trailing bytes and a NUL each add a "not whole" line. The three invalid files, wrong
// magic, magic without a count and an empty file, share one report.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckTest,
    ::testing::Values(
        CheckCase{"Whole", WholeTwoRows(), 0,
                  "size:         " + Sized(WholeTwoRows()) + " bytes\n"
                  "valid:        yes\n"
                  "rows claimed: 2\n"
                  "rows kept:    2\n"
                  "rows end at:  byte " + Sized(WholeTwoRows()) + "\n"
                  + kNoExactTexts +
                  "result:       a start-up loads the whole file\n"},
        CheckCase{"EmptyList", std::string("QLV\0\0", 5), 0,
                  "size:         5 bytes\nvalid:        yes\nrows claimed: 0\nrows kept:    0\n"
                  "rows end at:  byte 5\n" + kNoExactTexts + "result:       a start-up loads the whole file\n"},
        CheckCase{"EndsInsideARow", WholeTwoRows().substr(0, WholeTwoRows().size() - 2), 1,
                  "size:         " + std::to_string(WholeTwoRows().size() - 2) + " bytes\n"
                  "valid:        yes\n"
                  "rows claimed: 2\n"
                  "rows kept:    1\n"
                  "rows end at:  byte " + kFirstRowEnd + "\n"
                  "not whole:    the file ends at byte " + std::to_string(WholeTwoRows().size() - 2) +
                  ", inside row 2 of 2; the whole rows end at byte " + kFirstRowEnd + "\n"
                  + kNoExactTexts +
                  "result:       a start-up keeps 1 of the 2 rows, and the next shutdown rewrites the file\n"},
        CheckCase{"ClaimsMoreRowsThanItHolds", Claiming(3, WholeTwoRows()), 1,
                  "size:         " + Sized(WholeTwoRows()) + " bytes\n"
                  "valid:        yes\n"
                  "rows claimed: 3\n"
                  "rows kept:    2\n"
                  "rows end at:  byte " + Sized(WholeTwoRows()) + "\n"
                  "not whole:    the file ends at byte " + Sized(WholeTwoRows()) +
                  ", inside row 3 of 3; the whole rows end at byte " + Sized(WholeTwoRows()) + "\n"
                  + kNoExactTexts +
                  "result:       a start-up keeps 2 of the 3 rows, and the next shutdown rewrites the file\n"},
        CheckCase{"BytesAfterTheLastRow", WholeTwoRows() + "xyz", 1,
                  "size:         " + std::to_string(WholeTwoRows().size() + 3) + " bytes\n"
                  "valid:        yes\n"
                  "rows claimed: 2\n"
                  "rows kept:    2\n"
                  "rows end at:  byte " + Sized(WholeTwoRows()) + "\n"
                  "not whole:    3 bytes after the last row, from byte " + Sized(WholeTwoRows()) +
                  ", which a start-up ignores\n"
                  + kNoExactTexts +
                  "result:       a start-up keeps every row but not every byte, and the next shutdown rewrites the file\n"},
        CheckCase{"TextHoldingANul", EncodeDataFile({{std::string("a\0b", 3)}}), 1,
                  "size:         " + Sized(EncodeDataFile({{std::string("a\0b", 3)}})) + " bytes\n"
                  "valid:        yes\n"
                  "rows claimed: 1\n"
                  "rows kept:    1\n"
                  "rows end at:  byte " + Sized(EncodeDataFile({{std::string("a\0b", 3)}})) + "\n"
                  "not whole:    1 text or sub-item holds a NUL, where a start-up cuts it\n"
                  + kNoExactTexts +
                  "result:       a start-up keeps every row but not every byte, and the next shutdown rewrites the file\n"},
        CheckCase{"WrongMagic", "QLW" + WholeTwoRows().substr(3), 1,
                  "size:         " + Sized(WholeTwoRows()) + " bytes\n" + kInvalidReport},
        CheckCase{"NoRowCount", "QLV", 1, "size:         3 bytes\n" + kInvalidReport},
        CheckCase{"Empty", "", 1, "size:         0 bytes\n" + kInvalidReport}),
    [](const auto& info) { return std::string(info.param.name); });

// What check, show and export make of the exact texts file saved with the data file: the
// same as a start-up.

const std::vector<TListItem> kWithExactTexts = {Copied(kRightArrowA), Copied("plain"), Copied(kZurich)};

// Declared ahead so CompanionCase's arrange function can take the fixture by reference.
class CompanionTest;
struct CompanionCase {
  const char* name;
  std::function<void(CompanionTest&)> arrange;
  std::string state;    // check's "exact texts" line; "@" stands for the folder
  std::string warning;  // what show and export warn of, after "qvtool: warning: "
  bool exact_texts;     // whether show and export give the exact texts
  // The file checked; the backup cases check the .bak data file instead.
  std::string checked = "quibvault_data.dat";
};

// The using-declarations make the protected members public so the arrange lambdas, written outside
// the class, can reach them.
class CompanionTest : public QvToolTest, public ::testing::WithParamInterface<CompanionCase> {
 public:
  using QvToolTest::data;
  using QvToolTest::exact;
  using QvToolTest::folder;
  using QvToolTest::SaveHistory;
};

TEST_P(CompanionTest, CheckShowAndExportTakeTheExactTextsAsAStartUpDoes) {
  const CompanionCase& c = GetParam();
  c.arrange(*this);
  // Taken after arranging, so it covers exactly what the three commands must leave alone.
  const auto before = Snapshot();
  const std::string checked = folder.File(c.checked);

  const Outcome check = Qv({"check", checked});
  // A warning makes check answer 1; otherwise it answers 0.
  EXPECT_EQ(check.status, c.warning.empty() ? 0 : 1) << check.out;
  EXPECT_NE(check.out.find("\nexact texts:  " + InFolder(c.state, folder) + "\nresult:       " +
                           (c.warning.empty() ? "a start-up loads the whole file\n"
                                              : "a start-up loads every row but not the exact texts, which the "
                                                "next shutdown drops\n")),
            std::string::npos)
      << check.out;

  const std::string warning =
      c.warning.empty() ? ""
                        : "qvtool: warning: " + InFolder(c.warning, folder) +
                              ", so the texts are as the code page holds them (qvtool check tells more)\n";
  const Outcome shown = Qv({"show", checked});
  EXPECT_EQ(shown.err, warning);
  // kZurich appears in the output only when the exact texts were used, since its caption lacks
  // some of its characters.
  EXPECT_EQ(shown.out.find(kZurich) != std::string::npos, c.exact_texts) << shown.out;
  const Outcome exported = Qv({"export", checked});
  EXPECT_EQ(exported.err, warning);
  EXPECT_EQ(exported.out.find("\"exact\": \"" + kZurich + "\"") != std::string::npos, c.exact_texts);
  EXPECT_EQ(Snapshot(), before) << "nothing is written";
}

/// The data file as a program that knows nothing of exact texts writes it.
void Rewrite(const std::string& path, const std::vector<TListItem>& entries) {
  std::vector<Row> rows;
  for (const TListItem& entry : entries) rows.push_back({entry.Caption, entry.SubItems, entry.ImageIndex});
  WriteFile(path, EncodeDataFile(rows));
}

void Rename(const std::string& from, const std::string& to) {
  std::filesystem::rename(StdFiles::NativePath(from), StdFiles::NativePath(to));
}

const std::string kDamaged = "@quibvault_data.exact is damaged";
const std::string kOther = "@quibvault_data.exact was saved with another data file";
const std::string kOtherTmp = "@quibvault_data.exact.tmp was saved with another data file";
const std::string kReportedOnce = ": a start-up reports it once and keeps the code page's texts";
const std::string kCodePageTexts = ": a start-up keeps the code page's texts";

// kWithExactTexts holds two exact texts, since "plain" has none. A cut, altered or foreign exact
// texts file counts as damaged. After a rewrite with another row, or with same-size rows
// reordered, the file counts as belonging to another data file, while a rewrite with the same
// bytes still matches. A matching .tmp left by a stopped save is used, and a second save moves the
// first pair to .bak.
INSTANTIATE_TEST_SUITE_P(
    States, CompanionTest,
    ::testing::Values(
        CompanionCase{"NoExactTexts", [](CompanionTest& t) { t.SaveHistory({Copied("plain")}); },
                      "none (no file @quibvault_data.exact)", "", false},
        CompanionCase{"Whole", [](CompanionTest& t) { t.SaveHistory(kWithExactTexts); },
                      "2 records in @quibvault_data.exact, for this data file", "", true},
        CompanionCase{"Cut",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        const std::string bytes = ReadFile(t.exact);
                        WriteFile(t.exact, bytes.substr(0, bytes.size() - 1));
                      },
                      kDamaged + kReportedOnce, kDamaged, false},
        CompanionCase{"OneByteChanged",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        std::string bytes = ReadFile(t.exact);
                        // Changes the first byte of the first right-arrow sequence, so one record
                        // differs by a single byte.
                        bytes[bytes.find("\xE2\x86\x92")] = 'x';
                        WriteFile(t.exact, bytes);
                      },
                      kDamaged + kReportedOnce, kDamaged, false},
        CompanionCase{"NoExactTextsFileAtAll",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        WriteFile(t.exact, "not an exact texts file");
                      },
                      kDamaged + kReportedOnce, kDamaged, false},
        CompanionCase{"DataFileRewrittenByAnotherProgram",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        std::vector<TListItem> more = kWithExactTexts;
                        more.push_back(Copied("copied since"));
                        Rewrite(t.data, more);
                      },
                      kOther + kCodePageTexts, kOther, false},
        CompanionCase{"RowsOfTheSameSizeReordered",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        Rewrite(t.data, {kWithExactTexts[2], kWithExactTexts[1], kWithExactTexts[0]});
                      },
                      kOther + kCodePageTexts, kOther, false},
        CompanionCase{"DataFileRewrittenWithTheSameBytes",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        Rewrite(t.data, kWithExactTexts);
                      },
                      "2 records in @quibvault_data.exact, for this data file", "", true},
        CompanionCase{"SaveStoppedBeforeTheTextsTookTheirPlace",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        Rename(t.exact, t.exact + ".tmp");
                      },
                      "2 records in @quibvault_data.exact.tmp, for this data file", "", true},
        CompanionCase{"TemporaryFileOfAnotherSave",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        Rename(t.exact, t.exact + ".tmp");
                        Rewrite(t.data, {Copied("another list")});
                      },
                      kOtherTmp + kCodePageTexts, kOtherTmp, false},
        CompanionCase{"BackupPair",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        t.SaveHistory({Copied(kLeftArrowA)});
                      },
                      "2 records in @quibvault_data.exact.bak, for this data file", "", true,
                      "quibvault_data.dat.bak"},
        CompanionCase{"BackupKeepsItsPairWhenTheTextsGo",
                      [](CompanionTest& t) {
                        t.SaveHistory(kWithExactTexts);
                        t.SaveHistory({Copied("plain")});  // no exact texts: the file goes to ".bak"
                      },
                      "2 records in @quibvault_data.exact.bak, for this data file", "", true,
                      "quibvault_data.dat.bak"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every prefix of a three-row file, from 0 bytes to the whole, is both loaded by the list and read
// by ReadDataFile, and the two must agree row for row.
TEST_F(QvToolTest, TheReportAgreesWithTheLoadAtEveryLength) {
  const std::string whole = EncodeDataFile({{"first", {"d", "a"}, 1}, {"", {}, -1}, {"third", {"", "x", "y"}, 7}});
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    WriteFile(data, whole.substr(0, length));
    SimDialogs dialogs;
    TSmartListView loaded(files, dialogs);
    loaded.LoadFromFile(data);
    std::vector<TListItem> rows;
    const DataFileReport report = ReadDataFile(files, data, &rows);
    // Valid exactly when the load showed no dialog.
    ASSERT_EQ(report.valid, dialogs.shown.empty()) << "length " << length;
    EXPECT_EQ(report.size, static_cast<std::int64_t>(length));
    EXPECT_EQ(report.kept_rows, loaded.Count()) << "length " << length;
    ASSERT_EQ(rows.size(), loaded.Count());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Caption, loaded.Item(i).Caption);
      EXPECT_EQ(rows[i].SubItems, loaded.Item(i).SubItems);
      EXPECT_EQ(rows[i].ImageIndex, loaded.Item(i).ImageIndex);
    }
    if (report.valid) {
      // For a valid file the whole rows end where the kept rows, encoded again, would end.
      EXPECT_EQ(report.rows_end, static_cast<std::int64_t>(EncodeDataFile(RowsOf(loaded)).size()))
          << "length " << length;
    }
    // Only the full length is whole; every shorter prefix is either invalid or cut inside a row.
    EXPECT_EQ(report.Whole(), length == whole.size()) << "length " << length;
  }
  // A file that does not exist is reported as not existing, not as invalid.
  EXPECT_FALSE(ReadDataFile(files, folder.File("missing.dat")).exists);
}

// The tool's messages are the constants the form's list holds, so the tool and a start-up word a
// missing or invalid file alike.
TEST(QvToolMessages, AreTheConfigurationWindowsOwn) {
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  HostLink host;
  TAdvConfigForm form(desktop, host);
  EXPECT_EQ(form.lvwClipboard.Msg1, kDataFileMissingMessage);
  EXPECT_EQ(form.lvwClipboard.Msg2, kDataFileInvalidMessage);
}

// ---------------------------------------------------------------------------------------
// Bad input: a one-line message, exit status 2, and every file as it was

struct BadInputCase {
  const char* name;
  std::vector<std::string> args;  // names in the folder are given as "@name"
  std::string message;            // a part of the one line
  std::string json = "";          // history.json's bytes, when the case needs its own
};

class BadInputTest : public QvToolTest, public ::testing::WithParamInterface<BadInputCase> {
 protected:
  // A good data file, a non-data file, an old export, a backup and the export are laid out before
  // each case, so the snapshot catches a change to any of them.
  void SetUp() override {
    WriteFile(data, EncodeDataFile({{"kept", {"d", "a"}, 0}}));
    WriteFile(folder.File("notdata.dat"), "not a data file");
    WriteFile(folder.File("old.json"), "the previous export");
    WriteFile(data + ".bak", EncodeDataFile({{"backup"}}));
    WriteFile(json, GetParam().json.empty() ? ExportOf({"imported"}) : GetParam().json);
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
      args.push_back(arg.starts_with("@") ? folder.File(arg.substr(1)) : arg);
    return args;
  }
};

// Every bad input exits 2, prints nothing on standard output, writes one short line to standard
// error starting "qvtool: " and leaves the folder as it was.
TEST_P(BadInputTest, GetsItsMessageAndChangesNoFile) {
  const auto before = Snapshot();
  const Outcome outcome = Qv(Args());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outcome.err.starts_with("qvtool: ")) << outcome.err;
  EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
  // The only newline is the last character.
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
  EXPECT_LT(outcome.err.size(), 400u) << "a short line";
  EXPECT_EQ(Snapshot(), before);
}

// --max must lie from 1 to 65535, the most the two-byte row count holds, so 0 and 65536 are
// refused. A page number outside the two known ones, or one that is no number, is refused too.
INSTANTIATE_TEST_SUITE_P(
    Usage, BadInputTest,
    ::testing::Values(BadInputCase{"NoCommand", {}, "A subcommand is required"},
                      BadInputCase{"UnknownCommand", {"frobnicate", "@quibvault_data.dat"},
                                   "there is no command \"frobnicate\"; the commands are show, check, export and import"},
                      BadInputCase{"NoDataFile", {"show"}, "DATAFILE is required"},
                      BadInputCase{"ImportWithoutTarget", {"import", "@history.json"}, "DATAFILE is required"},
                      BadInputCase{"ExtraArgument", {"check", "@quibvault_data.dat", "more"}, "not expected: more"},
                      BadInputCase{"MaxZero", {"import", "@history.json", "@quibvault_data.dat", "--max", "0"}, "--max"},
                      BadInputCase{"MaxBeyondTheFile",
                                   {"import", "@history.json", "@quibvault_data.dat", "--max", "65536"},
                                   "--max"},
                      BadInputCase{"UnknownCodePage", {"show", "@quibvault_data.dat", "--codepage", "850"},
                                   "code page 850 is not one qvtool converts (it knows 1252, 28591)"},
                      BadInputCase{"CodePageNotANumber", {"export", "@quibvault_data.dat", "--codepage", "latin"},
                                   "--codepage"}),
    [](const auto& info) { return std::string(info.param.name); });

// A merge needs an existing data file, unlike a plain import, which creates one; an export to a
// folder that does not exist leaves the old export untouched.
INSTANTIATE_TEST_SUITE_P(
    DataFiles, BadInputTest,
    ::testing::Values(
        BadInputCase{"ShowOfAMissingFile", {"show", "@missing.dat"}, "The file \"missing.dat\" does not exist!"},
        BadInputCase{"CheckOfAMissingFile", {"check", "@missing.dat"}, "The file \"missing.dat\" does not exist!"},
        BadInputCase{"ExportOfAMissingFile", {"export", "@missing.dat", "-o", "@old.json"},
                     "The file \"missing.dat\" does not exist!"},
        BadInputCase{"ShowOfAFileThatIsNoDataFile", {"show", "@notdata.dat"},
                     "The file \"notdata.dat\" is not a valid QuibVault data file!"},
        BadInputCase{"ExportOfAFileThatIsNoDataFile", {"export", "@notdata.dat", "-o", "@old.json"},
                     "The file \"notdata.dat\" is not a valid QuibVault data file!"},
        BadInputCase{"ImportOverAFileThatIsNoDataFile", {"import", "@history.json", "@notdata.dat"},
                     "The file \"notdata.dat\" is not a valid QuibVault data file!"},
        BadInputCase{"MergeIntoAMissingFile", {"import", "--merge", "@history.json", "@missing.dat"},
                     "The file \"missing.dat\" does not exist!"},
        BadInputCase{"ExportToAFolderThatDoesNotExist",
                     {"export", "@quibvault_data.dat", "-o", "@no-such-folder/out.json"}, "Cannot create file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Exact texts are compared with their captions in the export's code page, naming the first
// differing character counted from 1: "? B" against the right-arrow text parts at 3, "?" against
// two arrows at 2, and "? A!" at 4 because the exact text ends first. Under 28591 U+0080 has its
// own byte, so a "?" caption differs at once.
INSTANTIATE_TEST_SUITE_P(
    Exports, BadInputTest,
    ::testing::Values(
        BadInputCase{"MissingExport", {"import", "@missing.json", "@quibvault_data.dat"},
                     "missing.json\" does not exist"},
        BadInputCase{"NotJson", {"import", "@history.json", "@quibvault_data.dat"},
                     "is not valid JSON: parse error at line 1, column 2", "{oops}"},
        BadInputCase{"TruncatedJson", {"import", "@history.json", "@quibvault_data.dat"},
                     "unexpected end of input", ExportOf({"one", "two"}).substr(0, 60)},
        BadInputCase{"NumberBeyondADouble", {"import", "@history.json", "@quibvault_data.dat"},
                     "is not valid JSON: number overflow parsing '1e999'",
                     "{\"version\": 1, \"entries\": [], \"size\": 1e999}"},
        BadInputCase{"IllFormedUtf8", {"import", "@history.json", "@quibvault_data.dat"},
                     "is not valid JSON", ExportWith("{\"text\": \"caf\xE9\"}")},
        BadInputCase{"DeeplyNestedVersion", {"import", "@history.json", "@quibvault_data.dat"},
                     "\"version\" must be a whole number",
                     "{\"version\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"entries\": []}"},
        BadInputCase{"DeeplyNestedEntry", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0] must be an object",
                     ExportWith(std::string(100000, '[') + std::string(100000, ']'))},
        BadInputCase{"LongBadToken", {"import", "@history.json", "@quibvault_data.dat"},
                     "is not valid JSON", ExportWith("{\"text\": \"" + std::string(100000, 'x') + "\\u12\"}")},
        BadInputCase{"NoObject", {"import", "@history.json", "@quibvault_data.dat"},
                     "is not a qvtool export: it holds no JSON object", "[1, 2]"},
        BadInputCase{"NoVersion", {"import", "@history.json", "@quibvault_data.dat"},
                     "is not a qvtool export: it has no \"version\" and \"entries\"", "{\"entries\": []}"},
        BadInputCase{"LaterVersion", {"import", "@history.json", "@quibvault_data.dat"},
                     "\"version\" is 2, and this qvtool reads version 1", "{\"version\": 2, \"entries\": []}"},
        BadInputCase{"EntriesNoArray", {"import", "@history.json", "@quibvault_data.dat"},
                     "\"entries\" must be an array", "{\"version\": 1, \"entries\": {}}"},
        BadInputCase{"EntryNoObject", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0] must be an object", ExportWith("\"text\"")},
        BadInputCase{"EntryWithoutText", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[1] has no \"text\"", ExportWith("{\"text\": \"a\"}, {\"image_index\": 1}")},
        BadInputCase{"TextNoString", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].text must be a string", ExportWith("{\"text\": 12}")},
        BadInputCase{"ImageIndexFraction", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].image_index must be a whole number", ExportWith("{\"text\": \"a\", \"image_index\": 1.5}")},
        BadInputCase{"ImageIndexBeyond32Bits", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].image_index must be a whole number",
                     ExportWith("{\"text\": \"a\", \"image_index\": 2147483648}")},
        BadInputCase{"SubItemsNoArray", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].sub_items must be an array of strings", ExportWith("{\"text\": \"a\", \"sub_items\": \"d\"}")},
        BadInputCase{"SubItemNoString", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].sub_items[1] must be a string", ExportWith("{\"text\": \"a\", \"sub_items\": [\"d\", 1]}")},
        BadInputCase{"CharacterThePageLacks", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[1].text holds U+4E2D, which code page 1252 has no byte for",
                     ExportWith("{\"text\": \"a\"}, {\"text\": \"\xE4\xB8\xAD\"}")},
        BadInputCase{"EuroInLatin1", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].sub_items[0] holds U+20AC, which code page 28591 has no byte for",
                     "{\"version\": 1, \"codepage\": 28591, \"entries\": [{\"text\": \"a\", \"sub_items\": [\"\\u20ac\"]}]}"},
        BadInputCase{"TextWithANul", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].text holds a NUL character, which the data file cannot keep",
                     ExportWith("{\"text\": \"a\\u0000b\"}")},
        BadInputCase{"TextLongerThanTheFileHolds", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].text is 65536 bytes long in code page 1252, and the data file holds at most 65535",
                     ExportWith("{\"text\": \"" + std::string(65536, 'x') + "\"}")},
        BadInputCase{"SubItemLongerThanTheFileHolds", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].sub_items[0] is 65536 bytes long",
                     ExportWith("{\"text\": \"a\", \"sub_items\": [\"" + std::string(65536, 'y') + "\"]}")},
        BadInputCase{"ExactNoString", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].exact must be a string, or an array of UTF-16 code units",
                     ExportWith(R"({"text": "a", "exact": 12})")},
        BadInputCase{"ExactCodeUnitBeyond16Bits", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].exact[1] must be a UTF-16 code unit, a whole number from 0 to 65535",
                     ExportWith(R"({"text": "??", "exact": [55357, 65536]})")},
        BadInputCase{"ExactCodeUnitNegative", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].exact[0] must be a UTF-16 code unit", ExportWith(R"({"text": "?", "exact": [-1]})")},
        BadInputCase{"ExactWithANul", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[0].exact holds a NUL character, which a copied text cannot hold",
                     ExportWith(R"({"text": "??", "exact": "\u2192\u0000"})")},
        BadInputCase{"ExactOfAnotherText", {"import", "@history.json", "@quibvault_data.dat"},
                     "entries[1].exact is not the text of entries[1].text (in code page 1252 they part at "
                     "character 3), so it would go with the wrong entry",
                     ExportWith(R"({"text": "a"}, {"text": "? B", "exact": "\u2192 A"})")},
        BadInputCase{"ExactLongerThanItsText", {"import", "@history.json", "@quibvault_data.dat"},
                     "they part at character 2", ExportWith(R"({"text": "?", "exact": "\u2192\u2192"})")},
        BadInputCase{"ExactShorterThanItsText", {"import", "@history.json", "@quibvault_data.dat"},
                     "they part at character 4", ExportWith(R"({"text": "? A!", "exact": "\u2192 A"})")},
        BadInputCase{"ExactPairForOneByte", {"import", "@history.json", "@quibvault_data.dat"},
                     "they part at character 1", ExportWith(R"({"text": "?", "exact": "\ud83d\ude00"})")},
        BadInputCase{"EmptyExactOfAText", {"import", "@history.json", "@quibvault_data.dat"},
                     "they part at character 1", ExportWith(R"({"text": "a", "exact": ""})")},
        BadInputCase{"ExactOfACharacterThePageHolds",
                     {"import", "@history.json", "@quibvault_data.dat"},
                     "in code page 28591 they part at character 1",
                     R"({"version": 1, "codepage": 28591, "entries": [{"text": "?", "exact": "\u0080"}]})"},
        BadInputCase{"CodePageOtherThanTheExports",
                     {"import", "@history.json", "@quibvault_data.dat", "--codepage", "1252"},
                     "holds texts of code page 28591, not 1252",
                     "{\"version\": 1, \"codepage\": 28591, \"entries\": []}"},
        BadInputCase{"ExportsCodePageUnknown", {"import", "@history.json", "@quibvault_data.dat"},
                     "code page 437 is not one qvtool converts", "{\"version\": 1, \"codepage\": 437, \"entries\": []}"},
        BadInputCase{"ExportsCodePageNoNumber", {"import", "@history.json", "@quibvault_data.dat"},
                     "\"codepage\" must be a code page number",
                     "{\"version\": 1, \"codepage\": \"1252\", \"entries\": []}"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Files that fail under the tool

TEST_F(QvToolTest, AFileThatCannotBeReadIsAnError) {
  // Each read command meets a failing open in turn; Restart clears the injected failure before the
  // next command.
  WriteFile(data, EncodeDataFile({{"kept"}}));
  for (const char* command : {"show", "check", "export"}) {
    files.Fail(Op::kOpenRead);
    const Outcome outcome = Qv({command, data});
    EXPECT_EQ(outcome.status, 2) << command;
    EXPECT_TRUE(outcome.err.starts_with("qvtool: Cannot open file")) << outcome.err;
    files.Restart();
  }
}

TEST_F(QvToolTest, AFailedWriteLeavesTheTargetAsItWas) {
  const std::string before = EncodeDataFile({{"kept"}});
  WriteFile(data, before);
  const std::string old_export = "the previous export";
  WriteFile(json, old_export);
  WriteFile(folder.File("new.json"), ExportOf({"new"}));

  // Whether a write, commit or replace fails, both an export over the old export and an import
  // over the data file exit 2, keep their target's bytes and leave no .tmp file.
  for (const Op op : {Op::kWrite, Op::kCommit, Op::kReplace}) {
    files.Fail(op);
    const Outcome exported = Qv({"export", data, "-o", json});
    EXPECT_EQ(exported.status, 2);
    EXPECT_EQ(ReadFile(json), old_export);
    EXPECT_EQ(ReadFile(json + ".tmp"), "<missing>") << "no half-written export is left";
    files.Restart();

    files.Fail(op);
    const Outcome imported = Qv({"import", folder.File("new.json"), data});
    EXPECT_EQ(imported.status, 2);
    EXPECT_EQ(ReadFile(data), before);
    files.Restart();
  }
}

TEST_F(QvToolTest, AnImportWhoseTemporaryFileCannotBeMeasuredSaysNothingWasWritten) {
  const std::string before = EncodeDataFile({{"kept"}});
  WriteFile(data, before);
  WriteFile(json, ExportOf({"new"}));
  files.Fail(Op::kFileSize, 2);  // the data file's size reads, the written ".tmp" file's does not
  const Outcome imported = Qv({"import", json, data});
  EXPECT_EQ(imported.status, 2);
  EXPECT_EQ(imported.out, "");
  // The error names the target, and standard output stays empty because nothing was saved.
  EXPECT_TRUE(imported.err.starts_with("qvtool: Cannot save file \"" + data + "\"")) << imported.err;
  EXPECT_EQ(ReadFile(data), before);
  EXPECT_EQ(ReadFile(data + ".tmp"), "<missing>");
}

// A failure is injected at operation 1, then 2, and so on until a run finishes before reaching it.
// Wherever it strikes, a start-up must find the new history with or without its exact texts, or
// else the old history whole.
TEST_F(QvToolTest, AnImportWithExactTextsFailingAtAnyFileOperationLeavesAWholeHistory) {
  using Texts = std::vector<std::pair<std::string, std::string>>;
  const Texts old_texts = {{"? A", kRightArrowA}, {"old", ""}};
  const Texts new_texts = {{"? A", kLeftArrowA}, {"new", ""}, {"??", "\xF0\x9F\x98\x80"}};
  const std::string export_json =
      ExportWith(R"({"text": "? A", "exact": "\u2190 A"}, {"text": "new"}, {"text": "??", "exact": "\ud83d\ude00"})");
  for (int n = 1;; ++n) {
    // Each pass starts from an empty folder and the same saved history.
    folder.Empty();
    SaveHistory({Copied(kRightArrowA), Copied("old")});
    WriteFile(json, export_json);
    const int before = files.operations();
    files.FailAt(n);
    const Outcome imported = Qv({"import", json, data});
    // True when the run reached its n-th operation, so the injected failure took effect.
    const bool failed = files.operations() - before >= n;
    files.Restart();
    const auto [texts, state] = StartUp(data);
    // Success, or an error whose message contains "their exact texts to", must leave the new
    // history complete with its exact texts.
    if (imported.status == 0 || imported.err.find("their exact texts to") != std::string::npos) {
      EXPECT_EQ(texts, new_texts) << "operation " << n << ": " << imported.err;
      EXPECT_EQ(state, ExactTextsState::kAttached) << "operation " << n;
    } else if (imported.err.find("all the same, without their exact texts") != std::string::npos) {
      Texts without = new_texts;
      for (auto& [caption, exact_text] : without) exact_text.clear();
      EXPECT_EQ(texts, without) << "operation " << n << ": " << imported.err;
    } else {
      EXPECT_EQ(imported.status, 2) << "operation " << n;
      EXPECT_EQ(texts, old_texts) << "operation " << n << ": " << imported.err;
      EXPECT_EQ(state, ExactTextsState::kAttached) << "operation " << n << ": " << imported.err;
    }
    // The loop ends once a run needed fewer than n operations; that run must have succeeded.
    if (!failed) {
      EXPECT_EQ(imported.status, 0);
      break;
    }
  }
}

TEST_F(QvToolTest, AnImportWhoseExactTextsCannotBeWrittenSaysItWroteTheEntries) {
  SaveHistory({Copied("old")});
  WriteFile(json, ExportWith(R"({"text": "? A", "exact": "\u2190 A"})"));
  files.Fail(Op::kCreate, 2);  // the data file's ".tmp" file is written, the exact texts' is not
  const Outcome imported = Qv({"import", json, data});
  EXPECT_EQ(imported.status, 2);
  EXPECT_EQ(imported.out, "");
  EXPECT_TRUE(imported.err.starts_with("qvtool: Cannot create file")) << imported.err;
  // The entries are saved without their exact texts, and the error says so; the previous file
  // becomes the backup.
  EXPECT_NE(imported.err.find("The entries were written to " + data + " all the same, without their exact texts."),
            std::string::npos)
      << imported.err;
  files.Restart();
  EXPECT_EQ(StartUp(data).first, (std::vector<std::pair<std::string, std::string>>{{"? A", ""}}));
  EXPECT_EQ(ReadFile(data + ".bak"), EncodeDataFile({{"old"}}));
}

// The general help names the four commands, the exit statuses and the advice about the launcher;
// import's help names its options and arguments; the version line starts with the tool's name.
TEST_F(QvToolTest, HelpTellsTheCommandsAndTheExitStatuses) {
  const Outcome help = Qv({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"show", "check", "export", "import", "Exit status: 0 done; 1 check found",
                           "Run import while the launcher is closed"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  const Outcome import_help = Qv({"import", "--help"});
  EXPECT_EQ(import_help.status, 0);
  for (const char* part : {"--merge", "--max", "--codepage", "JSON", "DATAFILE"})
    EXPECT_NE(import_help.out.find(part), std::string::npos) << part;
  EXPECT_TRUE(Qv({"--version"}).out.starts_with("qvtool "));
}

}  // namespace
}  // namespace quib::test
