// A long run of clipboard changes with the list at its maximum, the list checked against its
// rules after every change and the heap's high-water mark printed as the run goes.
//
// quib_soak [CHANGES] [--max ENTRIES] [--seed N]: 100,000 changes, 9,999 entries (the largest
// maximum the setting takes) and seed 1 by default.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "ReliabilitySupport.h"
#include "platform/sim/SimDesktop.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEntry.h"
#include "search/SearchEntry.h"
#include "store/SettingsFile.h"

// The heap in use, counted in the sizes the allocator really hands out.
namespace {
std::size_t g_heap_live = 0;
std::size_t g_heap_peak = 0;

void* Counted(void* block) {
  if (!block) throw std::bad_alloc();
  g_heap_live += malloc_usable_size(block);
  if (g_heap_live > g_heap_peak) g_heap_peak = g_heap_live;
  return block;
}
void Release(void* block) noexcept {
  if (!block) return;
  g_heap_live -= malloc_usable_size(block);
  std::free(block);
}
void* Aligned(std::size_t size, std::align_val_t align) {
  const auto alignment = static_cast<std::size_t>(align);
  return Counted(std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment));
}
}  // namespace

void* operator new(std::size_t size) { return Counted(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size) { return Counted(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* block = std::malloc(size ? size : 1);
  return block ? Counted(block) : nullptr;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return Aligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return Aligned(size, align); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }

namespace quib::reliability {
namespace {

struct Entry {
  std::string text;
  std::vector<std::string> sub_items;
};

/// The list as its rules say it must be: capture, launch and clear applied to a plain model.
class ExpectedList {
 public:
  explicit ExpectedList(std::size_t maximum, std::size_t max_length) : maximum_(maximum), max_length_(max_length) {}

  /// Whether capture records text; the caller then reads the new entry's fields.
  bool Records(const std::string& text) const {
    return !text.empty() && text.size() <= max_length_ && text != last_recorded_ &&
           (entries_.empty() || entries_.back().text != text);
  }
  void Recorded(const Entry& entry) {
    last_recorded_ = entry.text;
    MoveToNewest(entry);
    if (entries_.size() > maximum_) {
      texts_.erase(entries_.front().text);
      entries_.pop_front();
    }
  }
  /// A launched entry becomes the newest with fresh fields; recording on, capture saw it.
  void Launched(const Entry& entry, bool recording) {
    if (entries_.back().text == entry.text) return;
    MoveToNewest(entry);
    if (recording) last_recorded_ = entry.text;
  }
  void Clear() {
    entries_.clear();
    texts_.clear();
  }

  const std::deque<Entry>& entries() const { return entries_; }
  bool Holds(const std::string& text) const { return texts_.count(text) != 0; }
  const std::string& last_recorded() const { return last_recorded_; }

 private:
  void MoveToNewest(const Entry& entry) {
    if (texts_.count(entry.text)) {
      for (auto at = entries_.begin(); at != entries_.end(); ++at)
        if (at->text == entry.text) {
          entries_.erase(at);
          break;
        }
    }
    entries_.push_back(entry);
    texts_.insert(entry.text);
  }

  std::size_t maximum_;
  std::size_t max_length_;
  std::deque<Entry> entries_;
  std::unordered_set<std::string> texts_;
  std::string last_recorded_;
};

std::int32_t QUIB_CDECL SilentHost(std::int32_t, const char* command, const char*) {
  if (command && std::strcmp(command, "reporterror") == 0) ++CountingHost::errors;
  return 0;
}

class Soak {
 public:
  Soak(long changes, std::size_t maximum, unsigned seed)
      : changes_(changes), maximum_(maximum), random_(seed), expected_(maximum, kMaxLength) {}

  int Run() {
    windows_[0] = sim_.processes.AddWindow(100, "C:\\Windows\\notepad.exe");
    windows_[1] = sim_.processes.AddWindow(200, "C:\\Program Files\\Editor\\editor.exe");
    sim_.processes.foreground = windows_[0];
    OnProcessAttach(desktop_);
    PluginFunc_DoInit(folder_.File("QuibVault.dll").c_str(), CountingHost::kHostData, 0, 0, 0, &SilentHost);
    TAdvConfigForm& form = *AdvConfigForm;
    form.txtMaxNumberClips.Text = std::to_string(maximum_);
    form.txtMaxLengthClips.Text = std::to_string(kMaxLength);
    (void)SaveSettings(form, Plugin().Folder());

    // Fill the list to its maximum; from here on each new text drops the oldest.
    for (std::size_t i = 0; i < maximum_ && ok_; ++i) Copy(FreshText("filled " + std::to_string(i), Roll(100)));
    long checkpoint = 10000;
    std::size_t first_mark = 0;
    for (long change = 1; change <= changes_ && ok_; ++change) {
      Mix();
      Copy(NextText(change));
      if (AdvConfigForm->lvwClipboard.Count() == maximum_) ++full_;
      sim_.dialogs.shown.clear();
      if (change == checkpoint || (change == changes_ && change < checkpoint)) {
        if (first_mark == 0) first_mark = g_heap_peak;
        std::printf("soak: heap high-water at %ld changes: %zu bytes (%.2fx that at the first mark; %zu in use)\n",
                    change, g_heap_peak, static_cast<double>(g_heap_peak) / static_cast<double>(first_mark),
                    g_heap_live);
        // Growth with the number of changes, not a spike, is what a leak looks like.
        if (static_cast<double>(g_heap_peak) > 1.5 * static_cast<double>(first_mark))
          Violation("the heap's high-water mark grew more than 1.5x with the number of changes");
        if (change == checkpoint) checkpoint *= 10;
      }
    }
    PluginFunc_DoShutDown();
    OnUnload();
    std::printf("soak: %ld clipboard changes, maximum %zu entries (full after %.0f%% of the changes): %d launches, "
                "%d clears, %d recording switches, %d settings saves, %d errors reported\n",
                changes_, maximum_, 100.0 * static_cast<double>(full_) / static_cast<double>(changes_), launches_,
                clears_, switches_, saves_, CountingHost::errors);
    std::printf("soak: violations: %d\n", violations_);
    return violations_ == 0 ? 0 : 1;
  }

 private:
  static constexpr std::size_t kMaxLength = 1000;

  void Violation(const std::string& what) {
    ++violations_;
    ok_ = false;
    std::printf("soak: violation: %s\n", what.c_str());
  }

  std::uint32_t Roll(std::uint32_t sides) { return std::uniform_int_distribution<std::uint32_t>(0, sides - 1)(random_); }

  std::string NextText(long change) {
    const std::uint32_t kind = Roll(100);
    const auto& entries = expected_.entries();
    if (kind < 8 && !entries.empty()) return entries[Roll(static_cast<std::uint32_t>(entries.size()))].text;
    if (kind < 10) return expected_.last_recorded();
    if (kind < 12) return std::string(kMaxLength + 1 + Roll(50), 'L');
    return FreshText("quib " + std::to_string(change), kind);
  }

  /// A text no entry has, of a length from a few bytes to a few hundred.
  std::string FreshText(std::string text, std::uint32_t kind) {
    text += ' ';
    text.append(Roll(kind < 60 ? 20 : 400), static_cast<char>('a' + text.size() % 26));
    return text;
  }

  /// Another program copies text; the list must follow the capture's rules.
  void Copy(const std::string& text) {
    sim_.processes.foreground = windows_[Roll(2)];
    const bool recording = AdvConfigForm->RecordingOn();
    const bool records = recording && expected_.Records(text);
    sim_.clipboard.CopyFromOtherProgram(text);
    clipboard_ = text;
    if (records) TakeNewest();
    Check();
  }

  /// The newest entry is the one just recorded: its fields come with it.
  void TakeNewest() {
    const TSmartListView& list = AdvConfigForm->lvwClipboard;
    if (list.Empty()) return Violation("a recorded text is not in the list");
    const TListItem& newest = list.Item(list.Count() - 1);
    if (newest.SubItems.size() != 2 || newest.SubItems[0].empty() || newest.SubItems[1].empty())
      return Violation("a recorded entry without its date and source");
    expected_.Recorded(Entry{newest.Caption, newest.SubItems});
  }

  /// Now and then, a launch, a clear, a recording switch or a settings save.
  void Mix() {
    // Clears are rare beside the maximum, so that the list is full most of the time.
    if (Roll(static_cast<std::uint32_t>(20 * maximum_)) == 0) return ClearAll();
    const std::uint32_t roll = Roll(10000);
    if (roll < 150) return Launch();
    if (roll < 153 || (!AdvConfigForm->RecordingOn() && roll < 400)) return SwitchRecording();
    if (roll < 173) {
      ++saves_;
      (void)SaveSettings(*AdvConfigForm, Plugin().Folder());
    }
  }

  /// The host publishes, fetches a result into its buffers and launches it.
  void Launch() {
    if (PluginFunc_Inform_SearchBegins(0, "", 1) != 0) return Violation("a search returned non-zero");
    const std::int32_t count = PluginFunc_Ask_HowManyItemResultsAreReady();
    if (count != static_cast<std::int32_t>(expected_.entries().size())) return Violation("the result count is not the list's");
    if (count == 0) return;
    const auto number = static_cast<std::int32_t>(Roll(static_cast<std::uint32_t>(count)));
    char details[260], caption[260], group[260], icon[260];
    std::int32_t row = -1, kind = 0, flags = 0;
    if (PluginFunc_Request_ItemResultByIndex(number, details, caption, group, icon, &row, 260, &kind, 0, &flags) != 1 ||
        row != count - 1 - number)
      return Violation("a result names the wrong entry");
    const std::string text = expected_.entries()[static_cast<std::size_t>(row)].text;
    if (std::string(caption).compare(0, 120, text, 0, 120) != 0) return Violation("a result's caption is not its entry's text");
    ++launches_;
    const bool recording = AdvConfigForm->RecordingOn();
    if (PluginFunc_Allow_ProcessTrigger(0, 0, 0, 1, 1, 0, 0, row) != 1) return Violation("a launch failed");
    clipboard_ = text;
    const TSmartListView& list = AdvConfigForm->lvwClipboard;
    if (list.Empty() || list.Item(list.Count() - 1).Caption != text) return Violation("a launched entry is not the newest");
    expected_.Launched(Entry{text, list.Item(list.Count() - 1).SubItems}, recording);
    Check();
  }

  void ClearAll() {
    ++clears_;
    sim_.dialogs.answers.push_back(box::kIdYes);
    PluginFunc_Inform_SearchBegins(0, "`c", 1);
    expected_.Clear();
    Check();
  }

  /// The host's recording command, confirmed; starting announces the clipboard to capture.
  void SwitchRecording() {
    ++switches_;
    const bool was_on = AdvConfigForm->RecordingOn();
    const bool records = !was_on && expected_.Records(clipboard_);
    sim_.dialogs.answers.push_back(box::kIdYes);
    PluginFunc_Inform_SearchBegins(0, "`t", 1);
    if (AdvConfigForm->RecordingOn() == was_on) return Violation("the recording command did not switch");
    if (records) TakeNewest();
    Check();
  }

  /// The list against its rules: no more entries than the maximum, the expected texts newest
  /// last with the fields they were recorded with, and no text twice.
  void Check() {
    if (!ok_) return;
    const TSmartListView& list = AdvConfigForm->lvwClipboard;
    const auto& entries = expected_.entries();
    if (list.Count() > maximum_) return Violation("more entries than the maximum");
    if (list.Count() != entries.size()) return Violation("the list has " + std::to_string(list.Count()) +
                                                         " entries, its rules " + std::to_string(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const TListItem& item = list.Item(i);
      if (item.Caption != entries[i].text) return Violation("entry " + std::to_string(i) + " is not the expected one");
      if (item.SubItems != entries[i].sub_items || item.ImageIndex != 0)
        return Violation("entry " + std::to_string(i) + " lost its fields");
    }
    if (++checks_ % 997 == 0) {
      std::unordered_set<std::string> seen;
      for (std::size_t i = 0; i < list.Count(); ++i)
        if (!seen.insert(list.Item(i).Caption).second) return Violation("two entries with the same text");
    }
  }

  long changes_;
  std::size_t maximum_;
  std::mt19937 random_;
  ExpectedList expected_;
  std::string clipboard_;
  bool ok_ = true;
  int violations_ = 0, launches_ = 0, clears_ = 0, switches_ = 0, saves_ = 0;
  long checks_ = 0;
  long full_ = 0;
  WindowId windows_[2];

  TempFolder folder_;
  SimDesktop sim_;
  Desktop desktop_ = sim_.desktop();
};

}  // namespace
}  // namespace quib::reliability

int main(int argc, char** argv) {
  long changes = 100000;
  std::size_t maximum = 9999;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--max" && i + 1 < argc) {
      maximum = std::strtoul(argv[++i], nullptr, 10);
    } else if (argument == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (!argument.empty() && argument[0] != '-') {
      changes = std::strtol(argument.c_str(), nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: quib_soak [CHANGES] [--max ENTRIES] [--seed N]\n");
      return 2;
    }
  }
  if (changes <= 0 || maximum == 0 || maximum > 9999) {
    std::fprintf(stderr, "quib_soak: CHANGES must be positive and ENTRIES from 1 to 9999\n");
    return 2;
  }
  quib::reliability::Soak soak(changes, maximum, seed);
  return soak.Run();
}
