// Shared by the Win32 tests.
#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quib::wintest {
namespace {

std::string ThisExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

}  // namespace

// Appends a backslash to the build-time plugin folder, so PluginPath() and any other file name can
// be joined to it directly.
std::string PluginDir() { return std::string(QUIB_PLUGIN_DIR) + "\\"; }
std::string PluginPath() { return PluginDir() + "QuibVault.dll"; }

// A function-local static, so the plugin callback and the tests share one record;
// LoadedPlugin::Load() clears it each time a plugin is loaded.
std::string& HostCommands() {
  static std::string commands;
  return commands;
}

// Appends one "command|value" line per call and always returns 0. A null command is written as
// "(null)", and a null value is written as nothing. For "window.richeditheight" the value is
// dropped, so that call records only "window.richeditheight|".
std::int32_t __cdecl RecordHostCommand(std::int32_t, const char* command, const char* value) {
  HostCommands() += std::string(command ? command : "(null)") + "|" +
                    (value && std::string(command ? command : "") != "window.richeditheight"
                         ? value
                         : "") +
                    "\n";
  return 0;
}

// Builds "<temp>quib-plugin-<pid>-<n>" with a counter shared by every instance, so the folders of
// one process differ. For example, the second folder made in process 400 is
// "...quib-plugin-400-2".
PluginFolder::PluginFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  static int instance = 0;
  path_ = temp;
  path_ += "quib-plugin-";
  path_ += std::to_string(GetCurrentProcessId());
  path_ += '-';
  path_ += std::to_string(++instance);
  CreateDirectoryA(path_.c_str(), nullptr);
  // The backslash is added only after CreateDirectoryA, so File() can append names directly.
  path_ += '\\';
  // FALSE lets the copy overwrite a DLL left over from an earlier run; a failed copy throws, so no
  // PluginFolder exists without its DLL.
  if (!CopyFileA(PluginPath().c_str(), Dll().c_str(), FALSE))
    throw std::runtime_error("cannot copy the plugin into " + path_);
}

// The "*" pattern works because path_ ends in a backslash. Only plain files are deleted, so
// RemoveDirectoryA fails and the folder stays if a subfolder is left inside it.
PluginFolder::~PluginFolder() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(File(found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(path_.c_str());
}

// Opens the file in binary mode with trunc, creating or replacing it, so the bytes land unchanged
// with no newline translation.
void PluginFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
}

// Reads the whole file as raw bytes; if the file cannot be opened the iterator range is empty and
// an empty string comes back.
std::string PluginFolder::Read(const std::string& name) const {
  std::ifstream file(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Also true for a subfolder of that name, since only the attributes are checked.
bool PluginFolder::Exists(const std::string& name) const {
  return GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Writes the low width bytes of value, least significant first, and drops higher bytes. For
// example, 0x0102 with width 2 gives 02 01.
void Put(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// Layout: "QLV", a 2-byte entry count, then per entry a 2-byte sub-item count, a 4-byte image
// index, a 2-byte text length and the text, then each sub-item as a 2-byte length and its bytes.
// For example, one entry "hi" with image 3 gives QLV 01 00 00 00 03 00 00 00 02 00 h i.
std::string DataFileBytes(const std::vector<StoredEntry>& entries) {
  std::string bytes = "QLV";
  Put(bytes, static_cast<std::uint32_t>(entries.size()), 2);
  for (const StoredEntry& entry : entries) {
    Put(bytes, static_cast<std::uint32_t>(entry.sub_items.size()), 2);
    // A negative index keeps its two's-complement bits through the cast; ParseDataFile casts it
    // back.
    Put(bytes, static_cast<std::uint32_t>(entry.image_index), 4);
    Put(bytes, static_cast<std::uint32_t>(entry.text.size()), 2);
    bytes += entry.text;
    for (const std::string& sub_item : entry.sub_items) {
      Put(bytes, static_cast<std::uint32_t>(sub_item.size()), 2);
      bytes += sub_item;
    }
  }
  return bytes;
}

// Reads the layout DataFileBytes writes and throws std::runtime_error on a bad magic, a short read
// or trailing bytes. Under gtest, an uncaught throw fails the test.
std::vector<StoredEntry> ParseDataFile(const std::string& bytes) {
  std::vector<StoredEntry> entries;
  std::size_t at = 0;
  auto take = [&](std::size_t width) -> std::uint32_t {
    // The bounds check runs before any byte is read, so a truncated count or length throws instead
    // of reading past the end.
    if (at + width > bytes.size()) throw std::runtime_error("data file ends early");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += width;
    return value;
  };
  auto text = [&] {
    const std::size_t length = take(2);
    if (at + length > bytes.size()) throw std::runtime_error("data file ends early");
    std::string value = bytes.substr(at, length);
    at += length;
    return value;
  };
  // compare with a short or empty input compares fewer than 3 bytes, never matches, and throws.
  if (bytes.compare(0, 3, "QLV") != 0) throw std::runtime_error("no data file magic");
  at = 3;
  const std::uint32_t count = take(2);
  for (std::uint32_t row = 0; row < count; ++row) {
    StoredEntry entry;
    const std::uint32_t sub_items = take(2);
    entry.image_index = static_cast<std::int32_t>(take(4));
    entry.text = text();
    for (std::uint32_t i = 0; i < sub_items; ++i) entry.sub_items.push_back(text());
    entries.push_back(std::move(entry));
  }
  // Rejecting leftover bytes makes a parse exact: the whole buffer must be rows.
  if (at != bytes.size()) throw std::runtime_error("bytes after the last row");
  return entries;
}

// own_folder_ is declared before dll_, so it is built first and dll_ can take its path; swapping
// the declarations would read a null pointer.
LoadedPlugin::LoadedPlugin()
    : own_folder_(std::make_unique<PluginFolder>()), dll_(own_folder_->Dll()) {
  Load();
}

LoadedPlugin::LoadedPlugin(const PluginFolder& folder) : dll_(folder.Dll()) { Load(); }

// Clearing the record first means HostCommands() holds only what this load's plugin sends.
void LoadedPlugin::Load() {
  HostCommands().clear();
  library_.emplace(dll_);
  library_->RequireEvery();
}

// Skips the shutdown after UnloadWithoutShutdown(), which empties library_, and after an explicit
// DoShutDown().
LoadedPlugin::~LoadedPlugin() {
  if (library_ && !shut_down_) DoShutDown();
}

void LoadedPlugin::UnloadWithoutShutdown() { library_.reset(); }

// The export is a variable, so its address is read as a pointer to a void*; if no such export is
// found, null is returned.
void* LoadedPlugin::AdvConfigForm() const {
  auto* variable = reinterpret_cast<void**>(Entry("_AdvConfigForm"));
  return variable ? *variable : nullptr;
}

// Passes the DLL path and RecordHostCommand as the host callback, so every command the plugin
// sends lands in HostCommands().
std::int32_t LoadedPlugin::DoInit(std::int32_t host_data) {
  return exports().DoInit(dll_.c_str(), host_data, 0, 0, 0, &RecordHostCommand);
}

// The flag is set before the call, so the destructor never shuts the plugin down a second time.
std::int32_t LoadedPlugin::DoShutDown() {
  shut_down_ = true;
  return exports().DoShutDown();
}

std::int32_t LoadedPlugin::GetStrVal(const char* key, char* buffer) {
  return exports().GetStrVal(key, buffer, 0);
}

std::int32_t LoadedPlugin::SupportCheck(const char* name) {
  return exports().SupportCheck(name, 0);
}

// Drains queued messages before each wait, because MsgWaitForMultipleObjects wakes only on input
// that arrives after the last check. The signed difference survives GetTickCount wrapping: a
// deadline of 0x10 against now 0xFFFFFFF0 leaves 0x20 ms. Once time is up, the event is tested
// once more without waiting.
bool PumpUntil(HANDLE event, DWORD timeout_ms) {
  const DWORD deadline = GetTickCount() + timeout_ms;
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(deadline - now) <= 0) return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    const DWORD result = MsgWaitForMultipleObjects(1, &event, FALSE, deadline - now, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
  }
}

void PumpFor(DWORD ms) {
  // A manual-reset event that nothing ever sets, so PumpUntil pumps for the full time.
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  PumpUntil(never, ms);
  CloseHandle(never);
}

std::string RealClipboardText() {
  std::string text = "<none>";
  if (!OpenClipboard(nullptr)) return "<cannot open>";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The ASSERT macros return early from this void function on failure. After SetClipboardData the
// system owns memory, so it is not freed here.
void SetClipboardText(const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  ASSERT_NE(memory, nullptr);
  char* data = static_cast<char*>(GlobalLock(memory));
  memcpy(data, text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

// process_id starts at 0 and is returned as 0 when no owner is filled in.
DWORD OwnerOf(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  return process_id;
}

namespace {

// Carries the wanted process id into EnumWindows through LPARAM, and the found window back out.
struct WindowSearch {
  DWORD process_id;
  HWND found = nullptr;
};

// Returning FALSE stops the enumeration at the first visible window of the process.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<WindowSearch*>(data);
  if (!IsWindowVisible(window) || OwnerOf(window) != search.process_id) return TRUE;
  search.found = window;
  return FALSE;
}

/// Starts qv_test_viewer.exe with arguments; the name is its events' prefix.
PROCESS_INFORMATION StartHelper(const std::string& arguments) {
  std::string command = ThisExeDir();
  command.insert(command.begin(), '"');
  command += "qv_test_viewer.exe\" ";
  command += arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // command.data() is writable, as CreateProcessA may modify the buffer.
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    throw std::runtime_error("cannot start " + command);
  return process;
}

/// Asks a helper to quit and waits for it, pumping: on its way out it may send us messages
/// (a viewer leaving the chain, a clipboard owner going).
void EndHelper(PROCESS_INFORMATION& process, HANDLE quit) {
  SetEvent(quit);
  // The handles are closed even if the helper has not exited within 10 seconds.
  PumpUntil(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// Two lowercase digits per byte, high nibble first, so byte 0xE9 becomes "e9".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    hex += kDigits[static_cast<unsigned char>(byte) >> 4];
    hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
  }
  return hex;
}

// Unique per process and per call, for example "QuibTestHelper-400-3", so the named events of
// helpers running side by side never collide.
std::string HelperName() {
  static int instance = 0;
  std::string name = "QuibTestHelper-";
  name += std::to_string(GetCurrentProcessId());
  name += '-';
  name += std::to_string(++instance);
  return name;
}

}  // namespace

// Up to 100 tries with 50 ms of pumping each, about 5 seconds in all. Pumping between tries lets
// this thread handle the messages that activation sends.
HWND BringToFront(DWORD process_id) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (HWND front = GetForegroundWindow(); front && OwnerOf(front) == process_id) return front;
    WindowSearch search{process_id};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) SetForegroundWindow(search.found);
    PumpFor(50);
  }
  return nullptr;
}

Notepad::Notepad() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // A writable array, because CreateProcessA may modify the command line.
  char command[] = "notepad.exe";
  started_ = CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_);
  // Waits up to 10 seconds for notepad to reach idle input; if the start fails, started_ stays
  // false and Kill() does nothing.
  if (started_) WaitForInputIdle(process_.hProcess, 10000);
}

void Notepad::Kill() {
  if (!started_) return;
  // Waits for the process to end before closing its handles. Clearing started_ makes the
  // destructor's Kill() a no-op after an explicit one.
  TerminateProcess(process_.hProcess, 0);
  WaitForSingleObject(process_.hProcess, 10000);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  started_ = false;
}

OtherProgram::OtherProgram(Action action, const std::string& text, DWORD hold_ms)
    : name_(HelperName()) {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".ready").c_str());
  quit_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".quit").c_str());
  go_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".go").c_str());
  // The closed_ event uses the ".change" suffix, the name LetGo() waits on.
  closed_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".change").c_str());
  std::string arguments = action == Action::Copy               ? "copy "
                          : action == Action::CopySecret       ? "secret "
                          : action == Action::CopyPrivate      ? "private "
                          : action == Action::CopyIgnored      ? "ignore "
                          : action == Action::CopyPublic       ? "public "
                          : action == Action::CopyThenHold     ? "copy-hold "
                          : action == Action::CopyWhileHolding ? "hold-copy "
                          : action == Action::CopyUnicode      ? "copy-unicode "
                                                               : "hold ";
  arguments += name_;
  // Only CopyThenHold passes a duration, giving for example "copy-hold <name> 500 <text>".
  // HoldOpen falls to "hold ".
  if (action == Action::CopyThenHold) arguments += " " + std::to_string(hold_ms);
  // A Unicode text goes as hex: the command line would pass it through the code page.
  process_ = StartHelper(arguments + " " + (action == Action::CopyUnicode ? Hex(text) : text));
  // The helper sets the ready event once it did its part; meanwhile our plugin handles the
  // change notifications on this thread, except while a hold that follows a copy starts.
  // NOTE: the system tells the first viewer of a change without waiting for it, so the
  //       helper is not held up by this thread here (unless this thread owned the clipboard:
  //       emptying it sends the owner a message and waits for the answer).
  done_ = action == Action::CopyThenHold ? WaitForSingleObject(ready_, 10000) == WAIT_OBJECT_0
                                         : PumpUntil(ready_, 10000);
}

OtherProgram::~OtherProgram() {
  // go_ is set even when LetGo() was never called, before the quit event.
  SetEvent(go_);
  EndHelper(process_, quit_);
  for (HANDLE handle : {ready_, quit_, go_, closed_}) CloseHandle(handle);
}

bool OtherProgram::LetGo() {
  SetEvent(go_);
  // Pumps while waiting, so clipboard messages reach this thread while the helper closes the
  // clipboard.
  return PumpUntil(closed_, 10000);
}

ViewerProcess::ViewerProcess(Manner manner) : name_(HelperName()) {
  ready_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".ready").c_str());
  change_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".change").c_str());
  quit_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".quit").c_str());
  // PassesOn sends only the name; the other manners put a keyword before it.
  process_ = StartHelper(manner == Manner::KeepsChanges        ? "keep " + name_
                         : manner == Manner::HoldsWhilePassing ? "hold-pass " + name_
                                                               : name_);
  if (!PumpUntil(ready_, 15000)) throw std::runtime_error("the viewer did not get ready");
}

ViewerProcess::~ViewerProcess() {
  EndHelper(process_, quit_);
  CloseHandle(ready_);
  CloseHandle(change_);
  CloseHandle(quit_);
}

// change_ is manual-reset, so a change heard before this call returns true at once until Reset().
bool ViewerProcess::WaitForChange(DWORD timeout_ms) { return PumpUntil(change_, timeout_ms); }

// Matches the helper's window by class and by a title equal to name_; returns null when there is
// none.
HWND ViewerProcess::window() const { return FindWindowA("QuibTestViewer", name_.c_str()); }

}  // namespace quib::wintest
