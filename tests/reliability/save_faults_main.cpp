// A fault at every file operation of the shutdown save and of the settings save; the next
// start-up must load the new state or the previous one, whole: each entry with its own exact
// text, never another's.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ReliabilitySupport.h"
#include "platform/sim/FaultyFiles.h"
#include "platform/sim/SimDesktop.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEntry.h"
#include "store/SettingsFile.h"

namespace quib::reliability {
namespace {

struct Entry {
  std::string text;
  std::int32_t image_index = 0;
  std::vector<std::string> sub_items;
  /// The text as copied, where the code page's text lost characters.
  std::string exact = {};
  friend bool operator==(const Entry&, const Entry&) = default;
};

struct Settings {
  bool recording = true;
  std::string max_number, max_length;
  bool copy_and_paste = false;
  std::string wave_file;
  int date_format = 0;
  friend bool operator==(const Settings&, const Settings&) = default;
};

/// What a start-up loads: the clip list and the settings.
struct State {
  std::vector<Entry> list;
  Settings settings;
  friend bool operator==(const State&, const State&) = default;
};

const State kPrevious{
    {{"previous one", 0, {"09/01/2009", "notepad.exe"}},
     {"previous two\r\nwith a second line", -1, {"09/02/2009", "Unknown"}},
     {std::string(3000, 'p'), 5, {"09/03/2009", "editor.exe"}}},
    {false, "11", "222", true, "C:\\Sounds\\previous.wav", 3}};

const State kNew{
    {{"previous one", 0, {"12/11/2026", "notepad.exe"}},
     {"new one", 0, {"12/12/2026", "Unknown"}},
     {std::string(5000, 'n'), 2, {"12/12/2026", "browser.exe"}},
     {"new \xE9\xF6 three", 0, {"12/12/2026", "Unknown"}}},
    {true, "33", "4444", false, "", 5}};

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Lists with exact texts, so that the shutdown save writes the exact texts file too. Both
// start with two entries of the same code page text whose exact texts change places: only
// the key to the data file tells whose text is whose.
const State kPreviousExact{
    {{"? A", 0, {"09/01/2009", "notepad.exe"}, "\xE2\x86\x92 A"},  // → A
     {"? A", 0, {"09/02/2009", "Unknown"}, "\xE2\x86\x90 A"},      // ← A
     {"Z\xFCrich na\xEFve", 1, {"09/03/2009", "editor.exe"}},
     {std::string(3000, '?'), 5, {"09/04/2009", "editor.exe"}, Repeated("\xE2\x86\x92", 3000)}},
    kPrevious.settings};

const State kNewExact{
    {{"? A", 0, {"12/11/2026", "notepad.exe"}, "\xE2\x86\x90 A"},
     {"? A", 0, {"12/12/2026", "Unknown"}, "\xE2\x86\x92 A"},
     {"Z\xFCrich ? ??", 0, {"12/12/2026", "browser.exe"}, "Z\xC3\xBCrich \xE2\x86\x92 \xE6\x9D\xB1\xE4\xBA\xAC"},
     {"new one", 0, {"12/12/2026", "Unknown"}},
     {"?? ok e?", 2, {"12/12/2026", "Unknown"}, "\xF0\x9F\x98\x80 ok e\xCC\x81"}},
    kNew.settings};

enum class Mode { kFailOnce, kFailFromThenOn, kStopAfter };
constexpr Mode kModes[] = {Mode::kFailOnce, Mode::kFailFromThenOn, Mode::kStopAfter};

const char* Name(Mode mode) {
  switch (mode) {
    case Mode::kFailOnce: return "fails once";
    case Mode::kFailFromThenOn: return "fails from then on";
    case Mode::kStopAfter: return "stop after";
  }
  return "?";
}

/// One save of the plugin and what a start-up may load after it.
struct Save {
  const char* name;
  std::function<void()> run;
  /// The state on disk before the save, and the one in memory that it saves.
  State previous, next;
  /// The state on disk when this save completes.
  State completed;
};

/// Whether loaded is wanted; where texts_may_fall_back, an entry may also have lost its
/// exact text (and kept the code page's), but never have another one.
bool Same(const State& loaded, const State& wanted, bool texts_may_fall_back) {
  if (loaded == wanted) return true;
  if (!texts_may_fall_back || loaded.settings != wanted.settings || loaded.list.size() != wanted.list.size())
    return false;
  for (std::size_t i = 0; i < loaded.list.size(); ++i) {
    Entry entry = loaded.list[i];
    if (entry.exact.empty()) entry.exact = wanted.list[i].exact;
    if (entry != wanted.list[i]) return false;
  }
  return true;
}

class Harness {
 public:
  /// The host loads the library again (after a shutdown or after the process ended) and
  /// starts the plugin; true when the start-up showed no message and reported no error.
  bool Start() {
    OnUnload();
    files.Restart();
    sim.dialogs.shown.clear();
    CountingHost::errors = 0;
    OnProcessAttach(desktop);
    PluginFunc_DoInit(folder.File("QuibVault.dll").c_str(), CountingHost::kHostData, 0, 0, 0,
                      &CountingHost::Callback);
    return AdvConfigForm && sim.dialogs.shown.empty() && CountingHost::errors == 0;
  }

  State Loaded() const {
    State state;
    const TSmartListView& list = AdvConfigForm->lvwClipboard;
    for (std::size_t i = 0; i < list.Count(); ++i) {
      const TListItem& item = list.Item(i);
      state.list.push_back({item.Caption, item.ImageIndex, item.SubItems, item.Exact});
    }
    const TAdvConfigForm& form = *AdvConfigForm;
    state.settings = {form.RecordingOn(),           form.txtMaxNumberClips.Text(),
                      form.txtMaxLengthClips.Text(), form.chkCopyAndPaste.Checked,
                      form.txtPlaySound.Text(),      form.cboDateFormat.ItemIndex};
    return state;
  }

  void Apply(const State& state) {
    TAdvConfigForm& form = *AdvConfigForm;
    form.lvwClipboard.Clear();
    for (const Entry& entry : state.list) {
      TListItem& item = form.lvwClipboard.Add();
      item.Caption = entry.text;
      item.Exact = entry.exact;
      item.ImageIndex = entry.image_index;
      item.SubItems = entry.sub_items;
    }
    const Settings& s = state.settings;
    form.SetRecordingState(s.recording);
    form.txtMaxNumberClips.Text = s.max_number;
    form.txtMaxLengthClips.Text = s.max_length;
    form.chkCopyAndPaste.Checked = s.copy_and_paste;
    form.txtPlaySound.Text = s.wave_file;
    form.cboDateFormat.ItemIndex = s.date_format;
  }

  void SaveSettingsNow() {
    try {
      (void)SaveSettings(*AdvConfigForm, Plugin().Folder());
    } catch (const ProcessStopped&) {
      // The process ended in the middle of the save.
    }
  }

  /// A first run leaves the save's previous state on disk; the next one starts from it and
  /// holds the next state.
  bool PrepareNewRun(const Save& save) {
    folder.Empty();
    if (!Start()) return false;
    Apply(save.previous);
    // Twice, so that the settings file has a backup as well, as the data file has after
    // the start-up's empty file.
    SaveSettingsNow();
    SaveSettingsNow();
    PluginFunc_DoShutDown();
    if (!Start() || Loaded() != save.previous) return false;
    Apply(save.next);
    files.Restart();
    return true;
  }

  SimDesktop sim;
  FaultyFiles files{sim.files};
  Desktop desktop{sim.clipboard, sim.clipboard, sim.processes, sim.sound, sim.dialogs,
                  files,         sim.clock,     sim.shell,     sim.windowing};
  TempFolder folder;
};

struct Tally {
  int operations = 0;
  int cases = 0;
  int lost = 0;
  int kept_new = 0;
  int kept_previous = 0;
  /// Cases whose entries came back whole but for exact texts lost, where that is allowed.
  int fell_back = 0;
};

/// The first operation of steps that starts with prefix, counted from 1; 0 when none does.
int OperationNumber(const std::vector<std::string>& steps, const std::string& prefix) {
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].rfind(prefix, 0) == 0) return static_cast<int>(i + 1);
  return 0;
}

/// What a start-up made of a case that lost something, for the report.
const char* Loss(bool clean, const State& loaded, const Save& save) {
  if (!clean) return "the next start-up showed a message or reported an error";
  for (const State* wanted : {&save.completed, &save.previous}) {
    if (Same(loaded, *wanted, true)) return "the next start-up lost exact texts";
    State without = loaded;
    State wanted_without = *wanted;
    for (Entry& entry : without.list) entry.exact.clear();
    for (Entry& entry : wanted_without.list) entry.exact.clear();
    if (without == wanted_without) return "the next start-up gave an entry another one's exact text";
  }
  return "the next start-up lost data";
}

/// Runs every case of one save; false when the setting up itself failed.
bool RunSave(Harness& harness, const Save& save, Tally& tally) {
  // Dry run: the operations of a save that meets no fault.
  if (!harness.PrepareNewRun(save)) return false;
  save.run();
  tally.operations = harness.files.operations();
  // The operations by their names, with the folder's path left out.
  std::vector<std::string> steps = harness.files.log();
  const std::string folder = harness.folder.Path();
  std::printf("  %s, its operations:", save.name);
  for (std::string& step : steps) {
    for (std::size_t at; (at = step.find(folder)) != std::string::npos;) step.erase(at, folder.size());
    std::printf(" %s;", step.c_str());
  }
  std::printf("\n");
  if (!harness.Start() || harness.Loaded() != save.completed) {
    std::fprintf(stderr, "%s: a save without faults does not load back\n", save.name);
    return false;
  }
  // Stopped after the data file took its place and before the exact texts file did, a
  // start-up may find the new list without its exact texts. So may it after the exact texts
  // file could not be written: the save keeps the entries, puts the list in place without
  // their texts and reports the failure. At no other point.
  const int data_replaced = OperationNumber(steps, "Replace quibvault_data.dat.tmp");
  const int exact_replaced = OperationNumber(steps, "Replace quibvault_data.exact.tmp");
  int exact_written = 0;
  for (std::size_t i = 0; i < steps.size() && exact_written == 0; ++i)
    if (steps[i].find("quibvault_data.exact.tmp") != std::string::npos) exact_written = static_cast<int>(i) + 1;

  for (int k = 1; k <= tally.operations; ++k) {
    for (const Mode mode : kModes) {
      if (!harness.PrepareNewRun(save)) return false;
      switch (mode) {
        case Mode::kFailOnce: harness.files.FailAt(k); break;
        case Mode::kFailFromThenOn: harness.files.FailAt(k, /*persistent=*/true); break;
        case Mode::kStopAfter: harness.files.StopAfter(k); break;
      }
      save.run();
      ++tally.cases;

      // The host starts the plugin again: the new state or the previous one, whole.
      const bool clean = harness.Start();
      const State loaded = harness.Loaded();
      const bool may_fall_back =
          (mode == Mode::kStopAfter && data_replaced != 0 && data_replaced <= k && k < exact_replaced) ||
          (mode != Mode::kStopAfter && exact_written != 0 && exact_written <= k && k < exact_replaced);
      bool whole = clean && (Same(loaded, save.completed, may_fall_back) || Same(loaded, save.previous, may_fall_back));
      if (whole) {
        if (loaded == save.completed) ++tally.kept_new;
        else if (loaded == save.previous) ++tally.kept_previous;
        else ++tally.fell_back;
      }
      const char* loss = whole ? nullptr : Loss(clean, loaded, save);
      // What a fault left behind must not spoil the next save of the same kind.
      if (whole) {
        harness.Apply(save.next);
        save.run();
        whole = harness.Start() && harness.Loaded() == save.completed;
        if (!whole) loss = "the save after it did not load back";
      }
      if (!whole) {
        ++tally.lost;
        std::fprintf(stderr, "%s: operation %d (%s) %s: %s\n", save.name, k,
                     steps[static_cast<std::size_t>(k - 1)].c_str(), Name(mode), loss);
      }
    }
  }
  return true;
}

}  // namespace
}  // namespace quib::reliability

int main() {
  using namespace quib;
  using namespace quib::reliability;
  Harness harness;
  // The shutdown save writes the list and keeps the settings on disk; the settings save the
  // other way round.
  const auto shutdown_save = [](const char* name, const State& previous, const State& next) {
    State completed = previous;
    completed.list = next.list;
    return Save{name, [] { PluginFunc_DoShutDown(); }, previous, next, completed};
  };
  State settings_result = kPrevious;
  settings_result.settings = kNew.settings;
  const Save saves[] = {
      shutdown_save("shutdown save", kPrevious, kNew),
      shutdown_save("shutdown save with exact texts", kPreviousExact, kNewExact),
      // The last exact text gone: the save deletes the exact texts file.
      shutdown_save("shutdown save dropping the exact texts", kPreviousExact, kNew),
      {"settings save", [&harness] { harness.SaveSettingsNow(); }, kPrevious, kNew, settings_result},
  };

  int lost = 0;
  for (const Save& save : saves) {
    Tally tally;
    if (!RunSave(harness, save, tally)) {
      std::printf("save faults: %s: the cases could not be set up\n", save.name);
      return 2;
    }
    std::printf("save faults: %s: %d operations, %d cases, %d lost (%d loaded the new state, %d the previous, "
                "%d the new without its exact texts)\n",
                save.name, tally.operations, tally.cases, tally.lost, tally.kept_new, tally.kept_previous,
                tally.fell_back);
    lost += tally.lost;
  }
  PluginFunc_DoShutDown();
  OnUnload();
  return lost == 0 ? 0 : 1;
}
