// Texts outside the code page: capture keeps the exact text beside the code page's, tells
// copies apart by it, a launch gives it back, and the exact texts file carries it across a
// restart, a crash in the save and a data file rewritten by a program that knows nothing of it.
#include <string>
#include <utility>
#include <vector>

#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "capture/Capture.h"
#include "search/SearchEntry.h"
#include "store/ExactTexts.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib::test {
namespace {

/// A text, and what a program that reads only the code page's text sees of it.
struct Copied {
  std::string exact;
  std::string shadow;
};
const Copied kArrow{"\xE2\x86\x92 A", "? A"};                                  // → A
const Copied kLeftArrow{"\xE2\x86\x90 A", "? A"};                              // ← A
const Copied kTokyo{"Z\xC3\xBCrich \xE2\x86\x92 \xE6\x9D\xB1\xE4\xBA\xAC", "Z\xFCrich ? ??"};
const Copied kEmoji{"\xF0\x9F\x98\x80 ok", "?? ok"};                           // a surrogate pair
const Copied kHebrew{"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "????"};
const Copied kCombining{"e\xCC\x81", "e?"};                                    // e + U+0301
const Copied kWhole{"Z\xC3\xBCrich na\xC3\xAFve", "Z\xFCrich na\xEFve"};        // the code page holds it

class ExactTextCaptureTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    Init();
    sim.processes.foreground = sim.processes.AddWindow(42, "C:\\Tools\\Edit.exe");
  }
  TSmartListView& list() { return AdvConfigForm->lvwClipboard; }
  void Copy(const Copied& text) { sim.clipboard.CopyUnicodeFromOtherProgram(text.exact); }
  /// The list as (code page text, exact text) pairs, oldest first.
  std::vector<std::pair<std::string, std::string>> Entries() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < list().Count(); ++i) entries.emplace_back(list().Item(i).Caption, list().Item(i).Exact);
    return entries;
  }
};

TEST_F(ExactTextCaptureTest, KeepsTheExactTextBesideTheCodePagesWhereTheCodePageLacksCharacters) {
  for (const Copied& text : {kArrow, kTokyo, kEmoji, kHebrew, kCombining, kWhole}) {
    Copy(text);
    const TListItem& newest = list().Item(list().Count() - 1);
    EXPECT_EQ(newest.Caption, text.shadow) << text.exact;
    // A text the code page holds whole needs nothing beside it.
    EXPECT_EQ(newest.Exact, text.exact == kWhole.exact ? "" : text.exact) << text.exact;
  }
  Copy(kWhole);
  EXPECT_EQ(list().Item(list().Count() - 1).Exact, "");
  sim.clipboard.CopyFromOtherProgram("plain");
  EXPECT_EQ(list().Item(list().Count() - 1).Exact, "");
  EXPECT_TRUE(commands().empty());
}

TEST_F(ExactTextCaptureTest, CopiesAreTheSameEntryOnlyWhenTheirExactTextsAre) {
  Copy(kArrow);
  Copy(kLeftArrow);
  EXPECT_EQ(Entries(), (std::vector<std::pair<std::string, std::string>>{{"? A", kArrow.exact}, {"? A", kLeftArrow.exact}}));
  // The same exact text again moves its entry; a code page copy of the shadow is another.
  Copy(kArrow);
  sim.clipboard.CopyFromOtherProgram("? A");
  EXPECT_EQ(Entries(), (std::vector<std::pair<std::string, std::string>>{
                           {"? A", kLeftArrow.exact}, {"? A", kArrow.exact}, {"? A", ""}}));
  // Copied twice in a row: nothing changes.
  Copy(kLeftArrow);
  Copy(kLeftArrow);
  EXPECT_EQ(list().Count(), 3u);
  EXPECT_EQ(list().Item(2).Exact, kLeftArrow.exact);
}

TEST_F(ExactTextCaptureTest, ALaunchPutsTheExactTextBackWhetherRecordingOrNot) {
  for (const bool recording : {true, false}) {
    AdvConfigForm->SetRecordingState(true);
    list().Clear();
    Copy(kArrow);
    Copy(kLeftArrow);
    Copy(kTokyo);
    AdvConfigForm->SetRecordingState(recording);
    // Row 0, the oldest: "→ A".
    ASSERT_EQ(PluginFunc_Allow_ProcessTrigger(0, 0, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(sim.clipboard.GetUnicodeText(), kArrow.exact) << recording;
    EXPECT_EQ(sim.clipboard.GetText(), kArrow.shadow) << recording;
    EXPECT_EQ(Entries().back(), std::make_pair(kArrow.shadow, kArrow.exact)) << recording;
    EXPECT_EQ(list().Count(), 3u) << recording;
    // A text the code page holds goes back as it is, without a Unicode text of its own.
    Copy(kWhole);
    if (!recording) {
      AdvConfigForm->SetRecordingState(true);
      Copy(kWhole);
      AdvConfigForm->SetRecordingState(false);
    }
    sim.clipboard.CopyFromOtherProgram("something else");
    ASSERT_EQ(PluginFunc_Allow_ProcessTrigger(0, 0, 0, 3, 3, 0, 0, 3), 1);
    EXPECT_EQ(sim.clipboard.GetText(), kWhole.shadow) << recording;
    EXPECT_EQ(sim.clipboard.GetUnicodeText(), kWhole.exact) << recording;
    EXPECT_EQ(Entries().back(), std::make_pair(kWhole.shadow, std::string())) << recording;
  }
  EXPECT_TRUE(commands().empty());
}

class ExactTextFileTest : public RestartedPluginTest {
 protected:
  /// The host loads and starts the plugin again.
  void Restart() {
    RestartedPluginTest::Restart();
    Init();
  }
  void Record(const std::vector<Copied>& texts) {
    AdvConfigForm->SetRecordingState(true);
    for (const Copied& text : texts) fs.sim.clipboard.CopyUnicodeFromOtherProgram(text.exact);
  }
  std::vector<std::string> Exacts() {
    std::vector<std::string> exacts;
    for (std::size_t i = 0; i < list().Count(); ++i) exacts.push_back(list().Item(i).Exact);
    return exacts;
  }
  std::string exact = ExactTextsPath(data);
};

TEST_F(ExactTextFileTest, TheDataFileStaysAsItWasAndTheExactTextsComeBackAfterARestart) {
  Init();
  Record({kArrow, kWhole, kLeftArrow, kEmoji});
  PluginFunc_DoShutDown();
  // The data file holds the code page's texts, as without exact texts.
  std::vector<Row> rows;
  std::vector<TListItem> read;
  ASSERT_TRUE(ReadDataFile(fs.sim.files, data, &read).Whole());
  ASSERT_EQ(read.size(), 4u);
  for (std::size_t i = 0; i < read.size(); ++i) rows.push_back({read[i].Caption, read[i].SubItems, read[i].ImageIndex});
  EXPECT_EQ(ReadFile(data), EncodeDataFile(rows));
  EXPECT_EQ(rows[0].text, "? A");
  EXPECT_NE(ReadFile(exact), "<missing>");

  Restart();
  EXPECT_EQ(Exacts(), (std::vector<std::string>{kArrow.exact, "", kLeftArrow.exact, kEmoji.exact}));
  EXPECT_TRUE(commands().empty());
}

TEST_F(ExactTextFileTest, AHistoryWithoutExactTextsHasNoExactTextsFile) {
  Init();
  Record({kWhole});
  PluginFunc_DoShutDown();
  EXPECT_EQ(ReadFile(exact), "<missing>");
  // Once the last exact text is cleared, the file that held them goes.
  Restart();
  Record({kArrow});
  PluginFunc_DoShutDown();
  EXPECT_NE(ReadFile(exact), "<missing>");
  Restart();
  AdvConfigForm->lvwClipboard.Clear();
  PluginFunc_DoShutDown();
  EXPECT_EQ(ReadFile(exact), "<missing>");
}

TEST_F(ExactTextFileTest, ADataFileRewrittenWithoutItsExactTextsGivesNoEntryAnotherOnesText) {
  Init();
  Record({kArrow, kLeftArrow});
  PluginFunc_DoShutDown();
  // Another program writes the same two texts in the other order and leaves the file beside.
  WriteFile(data, EncodeDataFile({{"? A"}, {"? A"}}));
  Restart();
  EXPECT_EQ(Exacts(), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(commands().empty());
}

TEST_F(ExactTextFileTest, ADamagedExactTextsFileLosesOnlyItsTextsAndSaysSoOnce) {
  Init();
  Record({kArrow, kTokyo});
  PluginFunc_DoShutDown();
  const std::string bytes = ReadFile(exact);
  for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), std::string("QVX\1garbage"), bytes + "!"}) {
    WriteFile(exact, damaged);
    Restart();
    EXPECT_GE(list().Count(), 2u);
    for (const std::string& text : Exacts()) EXPECT_EQ(text, "");
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_NE(commands()[0].find("quibvault_data.exact"), std::string::npos) << commands()[0];
    // The next shutdown writes whole texts again for what this session holds.
    Record({kHebrew});
    PluginFunc_DoShutDown();
    Restart();
    EXPECT_EQ(Exacts().back(), kHebrew.exact);
    EXPECT_TRUE(commands().empty());
    WriteFile(exact, bytes);
  }
}

TEST_F(ExactTextFileTest, ACrashAfterAnyStepOfTheSaveLosesNoEntryAndAttachesNoOtherText) {
  const std::vector<Copied> previous{kArrow, kWhole};
  const std::vector<Copied> fresh{kLeftArrow, kTokyo, kArrow};
  bool stopped = true;
  int operations = 0;
  for (int k = 1; stopped; ++k) {
    fs.files.Restart();
    PluginFunc_DoShutDown();
    for (const std::string& path : {data, exact, data + ".bak", exact + ".bak", data + ".tmp", exact + ".tmp"})
      std::remove(StdFiles::NativePath(path).c_str());
    Restart();
    Record(previous);
    PluginFunc_DoShutDown();
    Restart();
    Record(fresh);
    fs.files.StopAfter(k);
    PluginFunc_DoShutDown();
    stopped = fs.files.stopped();
    operations = k;
    Restart();
    // The previous list (→ A, Zürich naïve) or the new one (Zürich naïve, ← A, Zürich → 東京, → A);
    // an entry has its own exact text or, at worst, none.
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < list().Count(); ++i) captions.push_back(list().Item(i).Caption);
    const std::vector<std::string> old_captions{kArrow.shadow, kWhole.shadow};
    const std::vector<std::string> new_captions{kWhole.shadow, kLeftArrow.shadow, kTokyo.shadow, kArrow.shadow};
    const bool is_new = captions == new_captions;
    EXPECT_TRUE(is_new || captions == old_captions) << "stopped after operation " << k;
    const std::vector<std::string> whole = is_new ? std::vector<std::string>{"", kLeftArrow.exact, kTokyo.exact, kArrow.exact}
                                                  : std::vector<std::string>{kArrow.exact, ""};
    const std::vector<std::string> got = Exacts();
    for (std::size_t i = 0; i < got.size() && i < whole.size(); ++i)
      EXPECT_TRUE(got[i] == whole[i] || got[i].empty()) << "stopped after operation " << k << ", entry " << i;
    // Between the two replaces the new texts are read from the ".tmp" file: none is lost.
    if (is_new || !stopped) {
      EXPECT_EQ(got, whole) << "stopped after operation " << k;
    }
    EXPECT_TRUE(commands().empty()) << "stopped after operation " << k;
  }
  EXPECT_GT(operations, 12) << "the save should have been stopped at each of its steps";
}

}  // namespace
}  // namespace quib::test
