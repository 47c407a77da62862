// The settings file: defaults, the seven keys into and out of the form's controls, the
// wrong-file and load-error messages, and the save through the ".tmp" file and the backup.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "SettingsText.h"
#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "store/SettingsFile.h"
#include "ui/AdvConfigFormUnit.h"

namespace quib::test {
namespace {

using Op = FaultyFiles::Op;

// Sixteen bytes used as a wave file's contents, compared byte for byte after a load.
const std::string kWave("RIFF\x24\0\0\0WAVEfmt ", 16);

// True only when the form shows recording on: monitor enabled, Start disabled and hidden, Stop
// enabled and shown.
bool RecordingOnShown(const TAdvConfigForm& form) {
  return form.ClipboardMonitor().Enabled() && !form.cmdStart.Enabled && !form.cmdStart.Visible &&
         form.cmdStop.Enabled && form.cmdStop.Visible;
}

// The opposite state. Both helpers are false for the creation values, where both buttons are
// enabled.
bool RecordingOffShown(const TAdvConfigForm& form) {
  return !form.ClipboardMonitor().Enabled() && form.cmdStart.Enabled && form.cmdStart.Visible &&
         !form.cmdStop.Enabled && !form.cmdStop.Visible;
}

class SettingsTest : public ::testing::Test {
 protected:
  // Both return whether the settings file was read or written.
  bool Load() { return LoadSettings(*form, folder.Path()); }
  bool Save() { return SaveSettings(*form, folder.Path()); }
  /// The plugin starts again: a fresh window, whose controls hold their creation values.
  void Restart() {
    // The old window is destroyed before the new one is built over the same desktop and host.
    form.reset();
    form = std::make_unique<TAdvConfigForm>(fs.desktop, host);
  }
  void WriteSettings(const std::string& settings_section, const std::string& identification = "QuibVault") {
    // The information section carrying the given identification, a blank line, then the caller's
    // settings section.
    WriteFile(settings, SettingsHeader(identification) + "\r\n" + settings_section);
  }
  std::vector<SimDialogs::Box>& boxes() { return fs.sim.dialogs.shown; }

  // A simulated desktop whose file operations can be told to fail; the boxes it shows are recorded
  // in fs.sim.dialogs.
  FaultyDesktop fs;
  TempFolder folder;
  HostLink host;
  std::unique_ptr<TAdvConfigForm> form = std::make_unique<TAdvConfigForm>(fs.desktop, host);
  std::string settings = folder.File("QuibVault_settings.cfg");
  std::string wave = folder.File("ding.wav");
};

TEST_F(SettingsTest, FirstStartWithoutASettingsFileAppliesTheDefaultsAndWritesNothing) {
  // Runs once without default.wav and once with it. Both runs apply the same defaults, but
  // WaveFile holds the bytes only when the file exists.
  for (const bool default_wave_exists : {false, true}) {
    Restart();
    if (default_wave_exists) WriteFile(folder.File("default.wav"), kWave);
    EXPECT_FALSE(Load());
    EXPECT_TRUE(RecordingOnShown(*form));
    EXPECT_EQ(form->txtMaxNumberClips.Text, "100");
    EXPECT_EQ(form->txtMaxLengthClips.Text, "1000");
    EXPECT_FALSE(form->chkCopyAndPaste.Checked);
    EXPECT_FALSE(form->chkPlaySound.Checked);
    EXPECT_EQ(form->txtPlaySound.Text, folder.File("default.wav"));
    EXPECT_EQ(form->WaveFile.Data(), default_wave_exists ? kWave : "");
    EXPECT_EQ(form->cboDateFormat.ItemIndex, 0);
    // ReadFile gives "<missing>" for a file that does not exist, so no settings file was written.
    EXPECT_EQ(ReadFile(settings), "<missing>");
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(SettingsTest, AnUnreadableDefaultWaveFileDoesNotStopTheStartUp) {
  WriteFile(folder.File("default.wav"), kWave);
  // The failing open hits default.wav. Load must not throw and still applies the defaults.
  fs.files.Fail(Op::kOpenRead);
  EXPECT_NO_THROW(Load());
  EXPECT_TRUE(RecordingOnShown(*form));
  EXPECT_FALSE(form->chkPlaySound.Checked);
  EXPECT_EQ(form->cboDateFormat.ItemIndex, 0);
}

TEST_F(SettingsTest, OnlyTheInformationSectionGivesEachMissingKeyItsDefault) {
  // An information section with no settings section: Load succeeds and each key takes its default.
  // Copy-and-paste comes up checked here, unlike the first start without a file, and the date
  // index 5 is reset to 0.
  WriteSettings("");
  form->cboDateFormat.ItemIndex = 5;
  EXPECT_TRUE(Load());
  EXPECT_TRUE(RecordingOnShown(*form));
  EXPECT_EQ(form->txtMaxNumberClips.Text, "100");
  EXPECT_EQ(form->txtMaxLengthClips.Text, "1000");
  EXPECT_TRUE(form->chkCopyAndPaste.Checked);
  EXPECT_FALSE(form->chkPlaySound.Checked) << "the wave path is empty, so no file exists";
  EXPECT_EQ(form->txtPlaySound.Text, "");
  EXPECT_EQ(form->cboDateFormat.ItemIndex, 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SettingsTest, EveryKeyIsReadIntoItsControl) {
  WriteFile(wave, kWave);
  // Section and key names match without regard to case, and lines ending in "\n" alone are read.
  WriteFile(settings,
            "[settings]\nquib.date.format=7\nQUIB.SOUND.WAVFILE=" + wave +
                "\nQuib.Sound.Play=1\nQuib.Use.CopyAndPaste=0\nQuib.MaxLength=abc\nQuib.MaxNumber=12345\n"
                "Quib.Vault.IsEnabled=0\n\n[information]\nfile identification=QuibVault\n");
  EXPECT_TRUE(Load());
  EXPECT_TRUE(RecordingOnShown(*form));
  EXPECT_EQ(form->txtMaxNumberClips.Text, "12345") << "texts are stored as they stand";
  EXPECT_EQ(form->txtMaxLengthClips.Text, "1000") << "no digit in \"abc\": the default comes back";
  EXPECT_FALSE(form->chkCopyAndPaste.Checked);
  EXPECT_TRUE(form->chkPlaySound.Checked);
  EXPECT_EQ(form->txtPlaySound.Text, wave);
  EXPECT_EQ(form->WaveFile.Data(), kWave);
  EXPECT_EQ(form->cboDateFormat.ItemIndex, 7);
}

TEST_F(SettingsTest, IsEnabledOneStartsWithRecordingOffAndSwitchingItOnWritesZero) {
  // The key is inverted: 1 means recording off, and switching recording on is saved as 0.
  WriteSettings("[Settings]\r\nQuib.Vault.IsEnabled=1\r\n");
  Load();
  EXPECT_TRUE(RecordingOffShown(*form));
  form->SetRecordingState(true);
  EXPECT_TRUE(Save());
  EXPECT_NE(ReadFile(settings).find("Quib.Vault.IsEnabled=0\r\n"), std::string::npos);
  Restart();
  Load();
  EXPECT_TRUE(RecordingOnShown(*form));
}

struct BooleanCase {
  const char* value;
  bool copy_and_paste;  ///< default true
  bool recording_off;   ///< "Quib.Vault.IsEnabled", default false
};

TEST_F(SettingsTest, BooleansAreIntegersAndAnythingElseGivesTheDefault) {
  // "1", "2", "-1" and the hexadecimal "0x10" read as nonzero, and "0" with or without blanks
  // reads as zero. "yes", "true" and "" are not integers and take each key's default:
  // copy-and-paste true, recording off false.
  const BooleanCase cases[] = {{"1", true, true},      {"2", true, true},     {"-1", true, true},
                               {"0x10", true, true},   {"0", false, false},   {"yes", true, false},
                               {"true", true, false},  {"", true, false},     {" 0 ", false, false}};
  for (const BooleanCase& c : cases) {
    Restart();
    WriteSettings(std::string("[Settings]\r\nQuib.Use.CopyAndPaste=") + c.value + "\r\nQuib.Vault.IsEnabled=" +
                  c.value + "\r\n");
    Load();
    EXPECT_EQ(form->chkCopyAndPaste.Checked, c.copy_and_paste) << '"' << c.value << '"';
    EXPECT_EQ(RecordingOffShown(*form), c.recording_off) << '"' << c.value << '"';
  }
}

TEST_F(SettingsTest, AFileOfAnotherProgramShowsTheWrongFileMessageAndAppliesNothing) {
  // The identification must match exactly and stand in its own section. Wrong case, another name,
  // the key in the settings section, an empty file and bytes that are not text each give one
  // wrong-file box.
  const std::string files[] = {
      "[Information]\r\nFile Identification=quibvault\r\n[Settings]\r\nQuib.MaxNumber=5\r\n",
      "[Information]\r\nFile Identification=Other\r\n[Settings]\r\nQuib.MaxNumber=5\r\n",
      "[Settings]\r\nQuib.MaxNumber=5\r\nFile Identification=QuibVault\r\n",
      "",
      "\x01\x02 not text at all \xFF",
  };
  for (const std::string& contents : files) {
    Restart();
    boxes().clear();
    WriteFile(settings, contents);
    EXPECT_FALSE(Load());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Error: " + settings +
                                   " is not a configuration file for this plugin. Please delete it if this "
                                   "problem persists.");
    EXPECT_EQ(boxes()[0].caption, "Error Wrong Configuration File!");
    EXPECT_EQ(boxes()[0].flags, box::kIconError | box::kOk);
    EXPECT_EQ(form->txtMaxNumberClips.Text, "") << "controls keep their creation values";
    // Both buttons enabled is the creation state, so no recording value was applied.
    EXPECT_TRUE(form->cmdStart.Enabled && form->cmdStop.Enabled);
  }
}

TEST_F(SettingsTest, AnEmptyMaxNumberLoadsAsOneHundredAndMaxLengthKeepsItsValue) {
  // An empty value takes the key's default (100 for MaxNumber, 1000 for MaxLength), and a given
  // value is applied as it stands.
  WriteSettings("[Settings]\r\nQuib.MaxNumber=\r\nQuib.MaxLength=77\r\n");
  Load();
  EXPECT_EQ(form->txtMaxNumberClips.Text, "100");
  EXPECT_EQ(form->txtMaxLengthClips.Text, "77");
  Restart();
  WriteSettings("[Settings]\r\nQuib.MaxNumber=12\r\nQuib.MaxLength=\r\n");
  Load();
  EXPECT_EQ(form->txtMaxNumberClips.Text, "12");
  EXPECT_EQ(form->txtMaxLengthClips.Text, "1000");
}

TEST_F(SettingsTest, TheDateFormatIndexIsReadAsAnIntegerWithoutARangeCheck) {
  const struct {
    const char* value;
    int index;
  } cases[] = {{"0x3", 3}, {"$A", 10}, {"23", 23}, {"letters", 0}, {"", 0}, {"30", -1}, {"24", -1}, {"-1", -1}};
  for (const auto& c : cases) {
    Restart();
    WriteSettings(std::string("[Settings]\r\nQuib.Date.Format=") + c.value + "\r\n");
    Load();
    EXPECT_EQ(form->cboDateFormat.ItemIndex, c.index) << c.value;
  }
  // The last case left -1, and the save writes it unchanged.
  Save();
  EXPECT_NE(ReadFile(settings).find("Quib.Date.Format=-1\r\n"), std::string::npos)
      << "no selection is written as -1";
}

TEST_F(SettingsTest, APlaySoundWithAMissingWaveFileIsSavedAsZeroAndLoadsUnchecked) {
  WriteFile(wave, kWave);
  WriteSettings("[Settings]\r\nQuib.Sound.Play=1\r\nQuib.Sound.WavFile=" + wave + "\r\n");
  Load();
  ASSERT_TRUE(form->chkPlaySound.Checked);
  std::filesystem::remove(StdFiles::NativePath(wave));
  // Play is written as 1 only if the wave file exists at save time.
  Save();
  EXPECT_TRUE(form->chkPlaySound.Checked) << "the check box itself is not changed";
  EXPECT_NE(ReadFile(settings).find("Quib.Sound.Play=0\r\n"), std::string::npos);
  Restart();
  Load();
  EXPECT_FALSE(form->chkPlaySound.Checked);
}

TEST_F(SettingsTest, AFreshFileHoldsTheSectionsAndKeysInTheirOrder) {
  // Recording off is written as IsEnabled=1. The keys follow the header and a blank line in this
  // fixed order, and with no earlier file, neither a .tmp nor a .bak remains.
  form->SetRecordingState(false);
  form->txtMaxNumberClips.Text = "250";
  form->txtMaxLengthClips.Text = "4000";
  form->chkCopyAndPaste.Checked = true;
  form->chkPlaySound.Checked = true;
  WriteFile(wave, kWave);
  form->txtPlaySound.Text = wave;
  form->cboDateFormat.ItemIndex = 12;
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadFile(settings),
            SettingsHeader() + "\r\n[Settings]\r\n"
            "Quib.Vault.IsEnabled=1\r\nQuib.MaxNumber=250\r\nQuib.MaxLength=4000\r\n"
            "Quib.Use.CopyAndPaste=1\r\nQuib.Sound.Play=1\r\nQuib.Sound.WavFile=" +
                wave + "\r\nQuib.Date.Format=12\r\n");
  EXPECT_EQ(form->WaveFile.Data(), kWave) << "the save loads the wave file again";
  EXPECT_EQ(ReadFile(settings + ".tmp"), "<missing>");
  EXPECT_EQ(ReadFile(settings + ".bak"), "<missing>");
}

TEST_F(SettingsTest, ASaveKeepsThePreviousFileByteForByteAsTheBackup) {
  const std::string previous = "[information]\nFile Identification = QuibVault\n; hand-edited\n[Settings]\nx=1";
  // Even a hand-edited file with other keys becomes the .bak unchanged.
  WriteFile(settings, previous);
  form->txtMaxNumberClips.Text = "9";
  EXPECT_TRUE(Save());
  EXPECT_EQ(ReadFile(settings + ".bak"), previous);
  EXPECT_NE(ReadFile(settings).find("Quib.MaxNumber=9\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(settings + ".tmp"), "<missing>");
}

TEST_F(SettingsTest, AStaleTmpFileIsUpdatedAndItsOtherKeysStay) {
  // The save updates the existing .tmp like any settings file: Quib.MaxNumber is replaced and
  // foreign keys stay. The .tmp then becomes the settings file.
  WriteFile(settings + ".tmp", "[Settings]\r\nOther.Key=kept\r\nQuib.MaxNumber=stale\r\n");
  form->txtMaxNumberClips.Text = "33";
  EXPECT_TRUE(Save());
  const std::string saved = ReadFile(settings);
  EXPECT_NE(saved.find("Other.Key=kept\r\n"), std::string::npos);
  EXPECT_NE(saved.find("Quib.MaxNumber=33\r\n"), std::string::npos);
  EXPECT_EQ(saved.find("stale"), std::string::npos);
  Restart();
  EXPECT_TRUE(Load());
  EXPECT_EQ(form->txtMaxNumberClips.Text, "33");
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeReadShowsTheLoadErrorMessage) {
  WriteSettings("[Settings]\r\nQuib.MaxNumber=5\r\n");
  // The settings file's own open fails. One load-error box is shown and no key is applied.
  fs.files.Fail(Op::kOpenRead);
  EXPECT_FALSE(Load());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Error loading QuibVault plugin configuration file '" + settings + "'.");
  EXPECT_EQ(boxes()[0].caption, "Load Configuration Error!");
  EXPECT_EQ(boxes()[0].flags, box::kIconError | box::kOk);
  EXPECT_EQ(form->txtMaxNumberClips.Text, "");
}

TEST_F(SettingsTest, AnUnreadableWaveFileStopsTheLoadWithTheValuesBeforeItApplied) {
  WriteFile(wave, kWave);
  WriteSettings("[Settings]\r\nQuib.MaxNumber=5\r\nQuib.Sound.WavFile=" + wave + "\r\nQuib.Date.Format=9\r\n");
  // The second open, of the wave file, fails. Keys applied before it keep their values, and the
  // load stops there.
  fs.files.Fail(Op::kOpenRead, 2);  // the settings file reads, the wave file does not
  EXPECT_FALSE(Load());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Load Configuration Error!");
  EXPECT_EQ(form->txtMaxNumberClips.Text, "5");
  EXPECT_EQ(form->txtPlaySound.Text, wave);
  EXPECT_EQ(form->cboDateFormat.ItemIndex, 0) << "read after the failure, so not applied";
}

TEST_F(SettingsTest, AnUnreadableWaveFileDoesNotCostTheSave) {
  WriteFile(wave, kWave);
  form->txtPlaySound.Text = wave;
  form->chkPlaySound.Checked = true;
  form->txtMaxNumberClips.Text = "44";
  // Reading the wave file fails, yet the save still writes every key, and Play is 1 because the
  // file exists.
  fs.files.Fail(Op::kOpenRead);
  EXPECT_TRUE(Save());
  EXPECT_NE(ReadFile(settings).find("Quib.MaxNumber=44\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(settings).find("Quib.Sound.Play=1\r\n"), std::string::npos);
}

// One save fault: the operation that fails, Save's expected result, and an optional second
// operation failing as well.
struct SettingsFaultCase {
  const char* name;
  Op op;
  bool written;
  bool replaced;  ///< the settings file holds the new values afterwards
  bool backup;    ///< the ".bak" file holds the previous settings file
  std::optional<Op> also_failing{};
};

class SettingsSaveFaultTest : public SettingsTest, public ::testing::WithParamInterface<SettingsFaultCase> {};

TEST_P(SettingsSaveFaultTest, NeverLeavesTheSettingsFileMissingOrPartial) {
  const SettingsFaultCase& c = GetParam();
  const std::string previous = "[Information]\r\nFile Identification=QuibVault\r\n";
  // The previous settings and an "older" backup are in place. Under any fault the settings file
  // must hold either the previous text or the new values, and the save shows no box.
  WriteFile(settings, previous);
  WriteFile(settings + ".bak", "older");
  form->txtMaxNumberClips.Text = "66";
  fs.files.Fail(c.op);
  if (c.also_failing) fs.files.Fail(*c.also_failing);
  EXPECT_EQ(Save(), c.written);
  EXPECT_TRUE(boxes().empty());
  const std::string now = ReadFile(settings);
  if (c.replaced)
    EXPECT_NE(now.find("Quib.MaxNumber=66\r\n"), std::string::npos);
  else
    EXPECT_EQ(now, previous);
  // The backup holds the previous file when one was made. It is missing when the file was replaced
  // without a backup, and otherwise it is still "older".
  EXPECT_EQ(ReadFile(settings + ".bak"), c.backup ? previous : c.replaced ? "<missing>" : "older");
}

// Faults while writing the .tmp make Save return false and change nothing. A failed link falls
// back to a copy, and if both fail the file is still replaced but has no backup. A failed replace
// still returns true, with the previous file kept and backed up.
INSTANTIATE_TEST_SUITE_P(
    Faults, SettingsSaveFaultTest,
    ::testing::Values(SettingsFaultCase{"TmpCannotBeCreated", Op::kCreate, false, false, false},
                      SettingsFaultCase{"ShortWrite", Op::kWrite, false, false, false},
                      SettingsFaultCase{"FlushFails", Op::kCommit, false, false, false},
                      SettingsFaultCase{"BackupLinkFails", Op::kLink, true, true, true},
                      SettingsFaultCase{"BackupLinkAndCopyFail", Op::kLink, true, true, false, Op::kCopy},
                      SettingsFaultCase{"ReplaceFails", Op::kReplace, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quib::test
