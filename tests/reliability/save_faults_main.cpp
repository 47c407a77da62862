// A fault at every file operation of the shutdown save and of the settings save; the next
// start-up must load the new state or the previous one, whole.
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
  /// The state on disk when this save completes, from kPrevious on disk and kNew in memory.
  State completed;
};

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
      state.list.push_back({item.Caption, item.ImageIndex, item.SubItems});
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

  /// A first run leaves kPrevious on disk; the next one starts from it and holds kNew.
  bool PrepareNewRun() {
    folder.Empty();
    if (!Start()) return false;
    Apply(kPrevious);
    // Twice, so that the settings file has a backup as well, as the data file has after
    // the start-up's empty file.
    SaveSettingsNow();
    SaveSettingsNow();
    PluginFunc_DoShutDown();
    if (!Start() || Loaded() != kPrevious) return false;
    Apply(kNew);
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
};

/// Runs every case of one save; false when the setting up itself failed.
bool RunSave(Harness& harness, const Save& save, Tally& tally) {
  // Dry run: the operations of a save that meets no fault.
  if (!harness.PrepareNewRun()) return false;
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

  for (int k = 1; k <= tally.operations; ++k) {
    for (const Mode mode : kModes) {
      if (!harness.PrepareNewRun()) return false;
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
      bool whole = clean && (loaded == save.completed || loaded == kPrevious);
      if (whole) ++(loaded == save.completed ? tally.kept_new : tally.kept_previous);
      // What a fault left behind must not spoil the next save of the same kind.
      if (whole) {
        harness.Apply(kNew);
        save.run();
        whole = harness.Start() && harness.Loaded() == save.completed;
      }
      if (!whole) {
        ++tally.lost;
        std::fprintf(stderr, "%s: operation %d (%s) %s: the next start-up lost data\n", save.name, k,
                     steps[static_cast<std::size_t>(k - 1)].c_str(), Name(mode));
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
  State shutdown_result = kPrevious;
  shutdown_result.list = kNew.list;
  State settings_result = kPrevious;
  settings_result.settings = kNew.settings;
  const Save saves[] = {
      {"shutdown save", [] { PluginFunc_DoShutDown(); }, shutdown_result},
      {"settings save", [&harness] { harness.SaveSettingsNow(); }, settings_result},
  };

  int lost = 0;
  for (const Save& save : saves) {
    Tally tally;
    if (!RunSave(harness, save, tally)) {
      std::printf("save faults: %s: the cases could not be set up\n", save.name);
      return 2;
    }
    std::printf("save faults: %s: %d operations, %d cases, %d lost (%d loaded the new state, %d the previous)\n",
                save.name, tally.operations, tally.cases, tally.lost, tally.kept_new, tally.kept_previous);
    lost += tally.lost;
  }
  PluginFunc_DoShutDown();
  OnUnload();
  return lost == 0 ? 0 : 1;
}
