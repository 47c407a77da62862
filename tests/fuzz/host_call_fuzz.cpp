// Fuzzes the exported entry points as a hostile host calls them, between clipboard changes,
// message-box answers and fresh starts, with the list's rules checked after every call.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MemoryFiles.h"
#include "capture/CodePage.h"
#include "platform/sim/SimDesktop.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEntry.h"
#include "search/SearchEntry.h"
#include "store/ExactTexts.h"
#include "store/SettingsFile.h"

using namespace quib;
using namespace std::string_view_literals;

namespace {

constexpr const char* kPluginFile = "C:\\Launcher\\Plugins\\QuibVault\\QuibVault.dll";
constexpr std::int32_t kHostData = 7;

/// Every text the search routine tells apart, and near misses of them.
const char* const kSearchTexts[] = {"",      "`",      "about", "help",  "`p",    "`pref",
                                    "`c",    "`t",     "`start", "`stop", "`P",    "`t ",
                                    " `c",   "qv about", "HELP",  "``",    "`cc",   "`s"};

/// Unicode texts another program copies (UTF-8): characters the code page lacks, texts that
/// differ only in them, a text the code page holds whole, a lone surrogate, a NUL inside.
const std::string_view kUnicodeTexts[] = {
    "\xE2\x86\x92 A"sv,  // → A
    "\xE2\x86\x90 A"sv,  // ← A: the same code page text
    "? A"sv,
    "Z\xC3\xBCrich \xE2\x86\x92 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80 na\xC3\xAFve"sv,
    "Z\xC3\xBCrich na\xC3\xAFve"sv,  // held whole by the code page
    "e\xCC\x81 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"sv,  // a combining mark, Hebrew
    "\xED\xA0\x80 lone"sv,  // an unpaired surrogate
    "\xE2\x9C\x93 before\0after"sv,
    "`\xE2\x80\x94"sv,  // a command's mark and a dash
};

/// The texts that run a command or show the information page instead of publishing.
const std::string kCommandTexts[] = {"`", "about", "help", "`p", "`pref", "`c", "`t", "`start", "`stop"};

/// The descriptive keys and near misses.
const char* const kKeys[] = {"displayname",     "versionstring",  "releasedatestring",
                             "author",          "updateurl",      "homepageurl",
                             "shortdescription", "longdescription", "advconfigstring",
                             "readmestring",    "iconfilename",   "regexstr",
                             "regexfilterstr",  "keywordstr",     "scorestr",
                             "aliasstr",        "AliasStr",       "aliasstr ",
                             "notifysearchcallback", ""};

/// The host's buffer for a descriptive value: the longest answer and its terminator.
constexpr std::size_t kValueBufferSize =
    sizeof("QuibVault monitors the clipboard and keeps track of all text items copied to it.  "
           "Activate the plugin to search past items and quickly recopy to clipboard.");

/// Host buffers from the heap, exactly as large as the bound handed with them, so that a
/// write past the bound lands outside the allocation.
constexpr std::int32_t kLargestBuffer = 1 << 16;
constexpr unsigned char kUntouched = 0xA5;

std::int32_t QUIB_CDECL HostCallback(std::int32_t host_data, const char* command, const char* value) {
  if (host_data != kHostData) fuzz::Violated("the host data word changed");
  if (!command) fuzz::Violated("a host command without a name");
  if (std::strcmp(command, "window.richeditheight") != 0 && !value)
    fuzz::Violated("a host command without a value");
  // Read the whole text, so that a value that is no text shows.
  if (std::strcmp(command, "window.richeditheight") != 0) {
    volatile std::size_t length = std::strlen(value);
    (void)length;
  }
  return 0;
}

std::int32_t QUIB_CDECL SearchNotify(std::int32_t host_data, std::int32_t count, std::int32_t state) {
  // The host may hand the callback over before DoInit has given the data word.
  if (host_data != kHostData && host_data != 0) fuzz::Violated("the host data word changed");
  if (count < 0 || state != 0) fuzz::Violated("a notification with a negative count or a search under way");
  return 0;
}

/// An entry's code page text and its exact text: together, what tells it from the others.
using Texts = std::pair<std::string, std::string>;

/// Every entry the program makes has a text, a date and a source; an exact text only where
/// the code page's text lost characters; no two share both texts.
void CheckList(const TSmartListView& list) {
  std::set<Texts> texts;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TListItem& entry = list.Item(i);
    if (entry.Caption.empty()) fuzz::Violated("an entry with an empty text");
    if (entry.Caption.find('\0') != std::string::npos) fuzz::Violated("an entry's text holds a NUL");
    if (entry.Exact.find('\0') != std::string::npos) fuzz::Violated("an entry's exact text holds a NUL");
    if (!entry.Exact.empty() && entry.Exact == CodePage::Windows1252().ToUtf8(entry.Caption))
      fuzz::Violated("an exact text beside a code page text that holds it whole");
    if (entry.SubItems.size() != 2 || entry.SubItems[1].empty()) fuzz::Violated("an entry without its date and source");
    if (!texts.insert({entry.Caption, entry.Exact}).second) fuzz::Violated("two entries with the same text and exact text");
  }
}

std::vector<Texts> Entries(const TSmartListView& list) {
  std::vector<Texts> entries;
  for (std::size_t i = 0; i < list.Count(); ++i) entries.emplace_back(list.Item(i).Caption, list.Item(i).Exact);
  return entries;
}

std::vector<Texts> Entries(const std::vector<TListItem>& rows) {
  std::vector<Texts> entries;
  for (const TListItem& row : rows) entries.emplace_back(row.Caption, row.Exact);
  return entries;
}

class HostSession {
 public:
  explicit HostSession(FuzzedDataProvider& input) : in_(input) {}

  void Run() {
    Attach();
    for (int step = 0; step < 48 && in_.remaining_bytes() > 0; ++step) {
      Step();
      if (AdvConfigForm) CheckList(AdvConfigForm->lvwClipboard);
    }
    PluginFunc_DoShutDown();
    OnUnload();
  }

 private:
  void Attach() {
    OnProcessAttach(desktop_);
    if (!AdvConfigForm) fuzz::Violated("the attach hook made no window");
  }

  void Init() {
    const std::string path = PluginPath();
    const bool null_path = path == "<null>";
    PluginFunc_DoInit(null_path ? nullptr : path.c_str(), kHostData, 0, 0, 0, &HostCallback);
  }

  std::string PluginPath() {
    switch (in_.ConsumeIntegralInRange(0, 9)) {
      case 0: return "";
      case 1: return "QuibVault";
      case 2: return std::string(300, 'a');
      // The longest path the folder buffer holds, and one more character.
      case 3: return "C:\\" + std::string(255, 'b') + "\\";
      case 4: return "C:\\" + std::string(256, 'b') + "\\";
      case 5: return "C:\\" + std::string(250, 'b') + "\\x.dll";
      case 6: return "<null>";
      default: return kPluginFile;
    }
  }

  std::string SearchText() {
    switch (in_.ConsumeIntegralInRange(0, 5)) {
      case 0: return std::string(100 * 1024, static_cast<char>(in_.ConsumeIntegralInRange(1, 255)));
      case 1: return in_.ConsumeRandomLengthString(256);
      default: return kSearchTexts[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kSearchTexts) - 1)];
    }
  }

  std::int32_t AnyNumber() {
    switch (in_.ConsumeIntegralInRange(0, 4)) {
      case 0: return in_.ConsumeIntegral<std::int32_t>();
      case 1: return in_.PickValueInArray({std::numeric_limits<std::int32_t>::min(), -1, 0,
                                           std::numeric_limits<std::int32_t>::max()});
      default: {
        // Near the list's own numbers, where the answers change.
        const std::int32_t count = AdvConfigForm ? static_cast<std::int32_t>(AdvConfigForm->lvwClipboard.Count()) : 0;
        return count + in_.ConsumeIntegralInRange(-3, 1);
      }
    }
  }

  void Step() {
    static const char* const kNames[] = {
        "DoInit",        "DoShutDown",   "fresh start",   "search",         "search",
        "SearchEnds",    "fetch result", "fetch result",  "launch",         "copy",
        "copy",          "box answer",   "ask",           "values",         "DoAdvConfig",
        "DoShowReadMe",  "odd settings", "clipboard lock", "box left open", "non-text copy"};
    const int step = in_.ConsumeIntegralInRange(0, 19);
    // QUIB_HOST_CALL_TRACE=1 names each step, to read what a crashing input does.
    static const bool trace = std::getenv("QUIB_HOST_CALL_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "step: %s (%zu list entries)\n", kNames[step],
                            AdvConfigForm ? AdvConfigForm->lvwClipboard.Count() : 0);
    switch (step) {
      case 0: Init(); break;
      case 1: ShutDown(); break;
      case 2: FreshStart(); break;
      case 3: Search(); break;
      case 4: Search(); break;
      case 5: PluginFunc_Inform_SearchEnds(); break;
      case 6: FetchResult(); break;
      case 7: FetchResult(); break;
      case 8: Launch(); break;
      case 9: Copy(); break;
      case 10: Copy(); break;
      case 11: Answer(); break;
      case 12: Ask(); break;
      case 13: Values(); break;
      case 14: PluginFunc_DoAdvConfig(); break;
      case 15: PluginFunc_DoShowReadMe(); break;
      case 16: HostileSettingsFile(); break;
      case 17:
        locked_ = in_.ConsumeBool();
        sim_.clipboard.SetLockedByOtherProgram(locked_);
        break;
      case 18: NestedBox(); break;
      case 19: sim_.clipboard.CopyNonText(); break;
    }
  }

  /// The data file and the exact texts a shutdown writes load back as the list it held.
  void ShutDown() {
    // A list that start-up could not read is merged into the save; not so here.
    const bool saves = AdvConfigForm && !Plugin().data_file_path.empty() && !Plugin().data_file_unread;
    const std::string path = Plugin().data_file_path;
    const std::vector<Texts> held = AdvConfigForm ? Entries(AdvConfigForm->lvwClipboard) : std::vector<Texts>{};
    if (PluginFunc_DoShutDown() != 1) fuzz::Violated("DoShutDown did not return 1");
    if (!saves || AdvConfigForm) return;  // nothing to save, or the save failed and was reported
    std::vector<TListItem> rows;
    const DataFileReport report = ReadDataFile(files_, path, &rows, /*with_key=*/true);
    if (!report.Whole()) fuzz::Violated("the shutdown save is not the list it held");
    (void)LoadExactTexts(files_, path, report.key, rows);
    if (Entries(rows) != held) fuzz::Violated("the shutdown save is not the list it held, with its exact texts");
  }

  /// The process ends in the middle of anything and the host loads the library again.
  void FreshStart() {
    if (in_.ConsumeBool()) PluginFunc_DoShutDown();
    OnUnload();
    Attach();
    Init();
  }

  void Search() {
    const std::string text = SearchText();
    const char* argument = in_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : text.c_str();
    std::int32_t result = 0;
    bool published = false;
    switch (in_.ConsumeIntegralInRange(0, 2)) {
      case 0: {
        const std::int32_t run = in_.ConsumeBool() ? 1 : AnyNumber();
        result = PluginFunc_Inform_SearchBegins(0, argument, run);
        published = run != 0;
        break;
      }
      case 1:
        result = PluginFunc_Inform_RegexSearchMatch(0, argument);
        published = true;
        break;
      case 2: result = PluginFunc_Inform_SearchBegins(0, argument, 0); break;
    }
    if (result != 0) fuzz::Violated("a search returned non-zero");
    // The plugin is given a C string: its text ends at the first NUL, and no pointer is the
    // empty text. A text that is no command publishes the whole list as it is now.
    const std::string given = argument ? std::string(argument) : std::string();
    const bool command = std::find(std::begin(kCommandTexts), std::end(kCommandTexts), given) != std::end(kCommandTexts);
    if (published && !command && AdvConfigForm &&
        (PluginFunc_Ask_HowManyItemResultsAreReady() != static_cast<std::int32_t>(AdvConfigForm->lvwClipboard.Count()) ||
         PluginFunc_Ask_IsAnyResultAvailable() != 1))
      fuzz::Violated("a search did not publish the whole list");
  }

  void FetchResult() {
    const std::int32_t number = AnyNumber();
    std::int32_t bound;
    switch (in_.ConsumeIntegralInRange(0, 3)) {
      case 0: bound = in_.ConsumeIntegral<std::int32_t>(); break;
      case 1: bound = in_.ConsumeIntegralInRange<std::int32_t>(-2, 12); break;
      case 2: bound = in_.ConsumeIntegralInRange<std::int32_t>(0, 300); break;
      default: bound = in_.ConsumeIntegralInRange<std::int32_t>(0, kLargestBuffer); break;
    }
    // A bound too large to allocate comes with null buffers; the host owns any it passes.
    const bool real = bound <= kLargestBuffer;
    const std::size_t size = real && bound > 0 ? static_cast<std::size_t>(bound) : 0;
    std::unique_ptr<char[]> buffers[4];
    char* pointers[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (!real || in_.ConsumeIntegralInRange(0, 7) == 0) continue;
      buffers[i].reset(new char[size]);
      std::memset(buffers[i].get(), kUntouched, size);
      pointers[i] = buffers[i].get();
    }
    std::int32_t data_value = -7, kind = -7, flags = -7;
    const bool with_numbers = in_.ConsumeIntegralInRange(0, 7) != 0;
    const std::size_t count = AdvConfigForm ? AdvConfigForm->lvwClipboard.Count() : 0;
    const std::int32_t answer = PluginFunc_Request_ItemResultByIndex(
        number, pointers[0], pointers[1], pointers[2], pointers[3], with_numbers ? &data_value : nullptr,
        bound, with_numbers ? &kind : nullptr, 0, with_numbers ? &flags : nullptr);

    const bool names_entry = AdvConfigForm && number >= 0 && static_cast<std::size_t>(number) < count;
    if (answer != (names_entry ? 1 : 0)) fuzz::Violated("a result number answered wrongly");
    if (!names_entry) {
      if (data_value != -7 || kind != -7 || flags != -7) fuzz::Violated("a refused fetch wrote a number");
      for (int i = 0; i < 4; ++i)
        for (std::size_t b = 0; b < size && pointers[i]; ++b)
          if (static_cast<unsigned char>(pointers[i][b]) != kUntouched) fuzz::Violated("a refused fetch wrote a buffer");
      return;
    }
    if (with_numbers && (data_value != static_cast<std::int32_t>(count - 1 - number) || kind != 2 || flags != 0))
      fuzz::Violated("a fetch gave wrong numbers");
    if (size == 0) return;
    for (int i = 0; i < 4; ++i)
      if (pointers[i] && pointers[i][size - 1] != '\0') fuzz::Violated("a filled buffer does not end in a zero byte");
    if (pointers[2] && std::string(pointers[2]) != std::string("QuibVault").substr(0, size - 1))
      fuzz::Violated("the group is not QuibVault");
    // The caption: the entry's text, or past 120 characters its start and its length.
    const std::string& text = AdvConfigForm->lvwClipboard.Item(count - 1 - static_cast<std::size_t>(number)).Caption;
    const std::string caption =
        text.size() <= 120 ? text : text.substr(0, 120) + "... (" + std::to_string(text.size()) + ")";
    if (pointers[1] && std::string(pointers[1]) != caption.substr(0, size - 1)) fuzz::Violated("a caption is not its entry's text");
  }

  void Launch() {
    const std::int32_t first = AnyNumber();
    const std::int32_t second = in_.ConsumeIntegralInRange(0, 7) == 0 ? AnyNumber() : first;
    const std::int32_t row = AnyNumber();
    const std::vector<Texts> before = AdvConfigForm ? Entries(AdvConfigForm->lvwClipboard) : std::vector<Texts>{};
    const std::int32_t answer = PluginFunc_Allow_ProcessTrigger(0, 0, 0, first, second, 0, 0, row);
    if (first != second) {
      if (answer != 0) fuzz::Violated("a launch with two numbers that differ was handled");
      if (AdvConfigForm && Entries(AdvConfigForm->lvwClipboard) != before) fuzz::Violated("a refused launch changed the list");
      return;
    }
    if (!AdvConfigForm) return;
    const std::vector<Texts> after = Entries(AdvConfigForm->lvwClipboard);
    const bool names_entry = row >= 0 && static_cast<std::size_t>(row) < before.size();
    if (!names_entry) {
      if (answer != 1) fuzz::Violated("a launch of no entry did not answer 1");
      if (after != before) fuzz::Violated("a launch of no entry changed the list");
      return;
    }
    if (after.size() > before.size()) fuzz::Violated("a launch grew the list");
    const Texts& launched = before[static_cast<std::size_t>(row)];
    if (answer == 1 && !locked_ && sim_.clipboard.GetText() != launched.first)
      fuzz::Violated("a launched text is not on the clipboard");
    // Programs that read the Unicode text get the text exactly as it was copied.
    if (answer == 1 && !locked_ && !launched.second.empty() && sim_.clipboard.GetUnicodeText() != launched.second)
      fuzz::Violated("a launched exact text is not the clipboard's Unicode text");
    if (answer == 1 && (after.empty() || after.back() != launched))
      fuzz::Violated("a launched entry is not the newest");
  }

  /// Another program copies code page text, or Unicode text: chosen, or any bytes, which
  /// need not be well-formed UTF-8.
  void Copy() {
    std::string text;
    switch (in_.ConsumeIntegralInRange(0, 5)) {
      case 0: text = std::string(in_.ConsumeIntegralInRange<std::size_t>(0, 12000), 'x'); break;
      case 1: text = kSearchTexts[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kSearchTexts) - 1)]; break;
      case 4:
        sim_.clipboard.CopyUnicodeFromOtherProgram(
            kUnicodeTexts[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kUnicodeTexts) - 1)]);
        return;
      case 5: sim_.clipboard.CopyUnicodeFromOtherProgram(in_.ConsumeRandomLengthString(64)); return;
      default: text = in_.ConsumeRandomLengthString(64); break;
    }
    sim_.clipboard.CopyFromOtherProgram(text, in_.ConsumeIntegralInRange(0, 7) == 0);
  }

  void Answer() {
    sim_.dialogs.answers.push_back(in_.PickValueInArray({box::kIdYes, box::kIdNo, box::kIdOk, 0, -1}));
  }

  /// A box that the user leaves open while another program copies, or while the host calls.
  void NestedBox() {
    const std::string text = in_.ConsumeRandomLengthString(16);
    const int what = in_.ConsumeIntegralInRange(0, 2);
    // Once: the box's own handler is gone before the nested call can show another box.
    sim_.dialogs.while_open = [this, text, what](const SimDialogs::Box&) {
      SimDialogs& dialogs = sim_.dialogs;
      SimClipboard& clipboard = sim_.clipboard;
      const std::string copied = text;
      const int nested = what;
      std::function<void(const SimDialogs::Box&)> self = std::move(dialogs.while_open);
      dialogs.while_open = nullptr;
      if (nested == 0) clipboard.CopyFromOtherProgram(copied);
      if (nested == 1) PluginFunc_Inform_SearchBegins(0, copied.c_str(), 1);
      if (nested == 2) PluginFunc_Allow_ProcessTrigger(0, 0, 0, 1, 1, 0, 0, 0);
    };
  }

  void Ask() {
    switch (in_.ConsumeIntegralInRange(0, 5)) {
      case 0: {
        const std::int32_t feature = AnyNumber();
        const std::int32_t want = PluginFunc_Ask_WantFeature(feature);
        if (want != (feature == 0 || feature == 1 || feature == 3 ? 1 : 0)) fuzz::Violated("a wrong feature answer");
        break;
      }
      case 1: (void)PluginFunc_Ask_SearchState(); (void)PluginFunc_Ask_IsAnyResultAvailable(); break;
      case 2:
        if (PluginFunc_Ask_HowManyItemResultsAreReady() < 0) fuzz::Violated("a negative result count");
        break;
      case 3: PluginFunc_Request_LockResults(AnyNumber()); break;
      case 4: {
        const char* text = "not null";
        if (PluginFunc_Request_TextResultCharp(in_.ConsumeBool() ? &text : nullptr) != 0 ||
            (text && std::strcmp(text, "not null") != 0))
          fuzz::Violated("a free-text result was offered");
        break;
      }
      case 5:
        (void)PluginFunc_Do_AdjustResultScore();
        (void)PluginFunc_Inform_WindowIsHiding();
        (void)PluginFunc_Inform_WindowIsUnHiding();
        (void)PluginFunc_SetState(AnyNumber());
        break;
    }
  }

  void Values() {
    const std::string random = in_.ConsumeRandomLengthString(32);
    const char* key = in_.ConsumeIntegralInRange(0, 7) == 0
                          ? nullptr
                          : (in_.ConsumeBool() ? random.c_str() : kKeys[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]);
    switch (in_.ConsumeIntegralInRange(0, 2)) {
      case 0: {
        std::unique_ptr<char[]> buffer(new char[kValueBufferSize]);
        std::memset(buffer.get(), kUntouched, kValueBufferSize);
        char* destination = in_.ConsumeIntegralInRange(0, 7) == 0 ? nullptr : buffer.get();
        if (PluginFunc_GetStrVal(key, destination, AnyNumber()) == 0 &&
            static_cast<unsigned char>(buffer[0]) != kUntouched)
          fuzz::Violated("an unknown key wrote the buffer");
        break;
      }
      case 1: {
        void* value = in_.ConsumeBool() ? reinterpret_cast<void*>(&SearchNotify) : nullptr;
        if (PluginFunc_SetStrVal(key, value) != 0) fuzz::Violated("SetStrVal returned non-zero");
        break;
      }
      case 2: {
        const std::int32_t answer = PluginFunc_SupportCheck(key, AnyNumber());
        if (answer != (key && std::strcmp(key, "vorpapi") == 0 ? 1 : 0)) fuzz::Violated("a wrong interface answer");
        break;
      }
    }
  }

  /// Settings another version or a hand edit left: any values under the right identification.
  void HostileSettingsFile() {
    const std::string folder = Plugin().Folder();
    if (folder.empty()) return;
    static const char* const kNumbers[] = {"0", "1", "2", "-5", "abc", "99999", "1e3", "0x10", "", "3.7", "65536"};
    auto pick = [&] { return std::string(kNumbers[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kNumbers) - 1)]); };
    std::string ini = "[Information]\r\nFile Identification=QuibVault\r\n[Settings]\r\n";
    ini += "Quib.Vault.IsEnabled=" + pick() + "\r\n";
    ini += "Quib.MaxNumber=" + pick() + "\r\n";
    ini += "Quib.MaxLength=" + pick() + "\r\n";
    ini += "Quib.Use.CopyAndPaste=" + pick() + "\r\n";
    ini += "Quib.Date.Format=" + pick() + "\r\n";
    files_.files[SettingsFilePath(folder)] = ini;
  }

  FuzzedDataProvider& in_;
  bool locked_ = false;
  SimDesktop sim_;
  fuzz::MemoryFiles files_;
  Desktop desktop_{sim_.clipboard, sim_.clipboard, sim_.processes, sim_.sound, sim_.dialogs,
                   files_,         sim_.clock,     sim_.shell,     sim_.windowing};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  auto session = std::make_unique<HostSession>(input);
  session->Run();
  return 0;
}
