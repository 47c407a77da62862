// The form's monitor in the real clipboard viewer chain, beside other programs' viewers:
// joining, passing changes on, leaving, and not hanging with a viewer that stops answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SettingsText.h"
#include "Win32TestSupport.h"

namespace quib::wintest {
namespace {

constexpr char kMonitorClass[] = "QuibVaultChainWindow";

HWND MonitorWindow() { return FindWindowA(kMonitorClass, nullptr); }

bool IsMonitorWindow(HWND window) {
  char name[64] = {};
  return GetClassNameA(window, name, sizeof name) && std::string(name) == kMonitorClass;
}

/// The clipboard's text, read by window; empty when it has none or stays held by another.
std::string ReadClipboardText(HWND window) {
  for (int attempt = 0; attempt < 25; ++attempt) {
    if (!OpenClipboard(window)) {
      Sleep(20);
      continue;
    }
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
        text.assign(chars, strnlen(chars, GlobalSize(data)));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return text;
  }
  return std::string();
}

/// Another program's clipboard viewer on a thread of this process. Told to hang, it stops
/// answering, stuck in a handler until released, as a frozen program does.
class HangingViewer {
 public:
  HangingViewer() {
    thread_ = CreateThread(nullptr, 0, &HangingViewer::Run, this, 0, nullptr);
    if (!thread_ || WaitForSingleObject(ready_, 10000) != WAIT_OBJECT_0 || !window_)
      throw std::runtime_error("the viewer thread did not join the chain");
  }
  ~HangingViewer() {
    Release();
    PostMessageA(window_, kQuit, 0, 0);
    // Leaving the chain may send to a window of this thread: answer while waiting.
    PumpUntil(thread_, 10000);
    for (HANDLE handle : {thread_, ready_, hung_, release_, heard_}) CloseHandle(handle);
  }
  HangingViewer(const HangingViewer&) = delete;
  HangingViewer& operator=(const HangingViewer&) = delete;

  HWND window() const { return window_; }
  /// Returns once the viewer's thread is stuck; it stays so until Release() or kHangCapMs.
  bool Hang() {
    ResetEvent(release_);
    PostMessageA(window_, kHang, 0, 0);
    return WaitForSingleObject(hung_, 5000) == WAIT_OBJECT_0;
  }
  bool hung() const { return WaitForSingleObject(hung_, 0) == WAIT_OBJECT_0; }
  void Release() { SetEvent(release_); }
  /// Waits, pumping this thread, until the viewer heard a change while text was on the
  /// clipboard.
  bool WaitToHear(const std::string& text, DWORD timeout_ms = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (std::find(heard_texts_.begin(), heard_texts_.end(), text) != heard_texts_.end())
          return true;
      }
      const DWORD waited = GetTickCount() - start;
      if (waited >= timeout_ms) return false;
      ResetEvent(heard_);
      PumpUntil(heard_, std::min<DWORD>(timeout_ms - waited, 100));
    }
  }

  /// Longest a hang lasts when nobody releases it: a monitor that waits for the viewer
  /// without a bound is held this long, not forever.
  static constexpr DWORD kHangCapMs = 10000;

 private:
  static constexpr UINT kHang = WM_APP + 1;
  static constexpr UINT kQuit = WM_APP + 2;
  static constexpr char kClass[] = "QuibTestHangingViewer";

  static DWORD WINAPI Run(void* self_pointer) {
    auto& self = *static_cast<HangingViewer*>(self_pointer);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &HangingViewer::Proc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = kClass;
    RegisterClassA(&window_class);  // an earlier test may have registered it
    self.window_ = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   window_class.hInstance, &self);
    if (!self.window_) {
      SetEvent(self.ready_);
      return 1;
    }
    self.next_ = SetClipboardViewer(self.window_);
    SetEvent(self.ready_);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    ChangeClipboardChain(self.window_, self.next_);
    DestroyWindow(self.window_);
    return 0;
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM first, LPARAM second) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(second);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HangingViewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, first, second);
    switch (message) {
      case WM_DRAWCLIPBOARD: {
        std::string text = ReadClipboardText(window);
        {
          std::lock_guard lock(self->mutex_);
          self->heard_texts_.push_back(std::move(text));
        }
        SetEvent(self->heard_);
        if (self->next_) SendMessageA(self->next_, message, first, second);
        return 0;
      }
      case WM_CHANGECBCHAIN:
        if (reinterpret_cast<HWND>(first) == self->next_)
          self->next_ = reinterpret_cast<HWND>(second);
        else if (self->next_)
          SendMessageA(self->next_, message, first, second);
        return 0;
      case kHang:
        SetEvent(self->hung_);
        WaitForSingleObject(self->release_, kHangCapMs);
        ResetEvent(self->hung_);
        return 0;
      case kQuit:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcA(window, message, first, second);
    }
  }

  HANDLE ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE hung_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE heard_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
  HWND next_ = nullptr;  // the viewer thread's own
  std::mutex mutex_;
  std::vector<std::string> heard_texts_;
};

/// How long this thread was held by each change notification the monitor's window handled:
/// from its window procedure's call to its return, however the message came.
class MonitorHandlingTimes {
 public:
  MonitorHandlingTimes() {
    before_ = SetWindowsHookExA(WH_CALLWNDPROC, &Before, nullptr, GetCurrentThreadId());
    after_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &After, nullptr, GetCurrentThreadId());
    starts_.clear();
    held_ms_.clear();
  }
  ~MonitorHandlingTimes() {
    UnhookWindowsHookEx(before_);
    UnhookWindowsHookEx(after_);
  }
  MonitorHandlingTimes(const MonitorHandlingTimes&) = delete;
  MonitorHandlingTimes& operator=(const MonitorHandlingTimes&) = delete;
  bool installed() const { return before_ && after_; }
  /// The times of the notifications handled since the last call, in milliseconds.
  std::vector<DWORD> Take() { return std::exchange(held_ms_, {}); }

 private:
  static LRESULT CALLBACK Before(int code, WPARAM first, LPARAM second) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(second);
    if (code == HC_ACTION && call->message == WM_DRAWCLIPBOARD && IsMonitorWindow(call->hwnd))
      starts_.push_back(GetTickCount());
    return CallNextHookEx(nullptr, code, first, second);
  }
  static LRESULT CALLBACK After(int code, WPARAM first, LPARAM second) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(second);
    if (code == HC_ACTION && call->message == WM_DRAWCLIPBOARD && IsMonitorWindow(call->hwnd) &&
        !starts_.empty()) {
      held_ms_.push_back(GetTickCount() - starts_.back());
      starts_.pop_back();  // notifications may nest: the innermost returns first
    }
    return CallNextHookEx(nullptr, code, first, second);
  }

  HHOOK before_ = nullptr, after_ = nullptr;
  static inline std::vector<DWORD> starts_, held_ms_;
};

std::string RecordingSettings() { return test::SettingsText{}.File(); }

void CopyFromAnotherProgram(const std::string& text) {
  OtherProgram other(OtherProgram::Action::Copy, text);
  ASSERT_TRUE(other.done()) << "the other program could not copy";
  PumpFor(300);  // the change notification reaches the monitor on this thread
}

TEST(ViewerChain, MonitorJoinsAtLoadPassesChangesOnAndLeavesAtShutdown) {
  ViewerProcess other;
  ASSERT_NE(other.window(), nullptr);
  {
    LoadedPlugin plugin;
    ASSERT_NE(MonitorWindow(), nullptr);
    EXPECT_EQ(GetClipboardViewer(), MonitorWindow()) << "the monitor is first in the chain";
    plugin.DoInit();

    // Only the first viewer hears from the system; the other one hears through us.
    other.Reset();
    SetClipboardText("copied while the plugin runs");
    EXPECT_TRUE(other.WaitForChange()) << "the monitor did not pass the change on";

    plugin.DoShutDown();
    EXPECT_EQ(MonitorWindow(), nullptr) << "the hidden window is destroyed";
    EXPECT_EQ(GetClipboardViewer(), other.window()) << "the chain is whole again";
  }
  other.Reset();
  SetClipboardText("copied after shutdown");
  EXPECT_TRUE(other.WaitForChange()) << "the other viewer no longer hears changes";
}

TEST(ViewerChain, AViewerJoiningAfterTheMonitorCanLeaveWithoutBreakingIt) {
  LoadedPlugin plugin;
  plugin.DoInit();
  {
    ViewerProcess later;  // first in the chain now, the monitor after it
    EXPECT_EQ(GetClipboardViewer(), later.window());
    later.Reset();
    SetClipboardText("heard by both");
    EXPECT_TRUE(later.WaitForChange());
  }
  // The leaving viewer handed the first place back to the monitor.
  EXPECT_EQ(GetClipboardViewer(), MonitorWindow());
  ViewerProcess after;
  plugin.DoShutDown();
  EXPECT_EQ(GetClipboardViewer(), after.window());
  after.Reset();
  SetClipboardText("after the monitor left");
  EXPECT_TRUE(after.WaitForChange());
}

TEST(ViewerChain, UnloadWithoutShutdownLeavesTheChainWhole) {
  ViewerProcess other;
  {
    LoadedPlugin plugin;
    plugin.DoInit();
    ASSERT_EQ(GetClipboardViewer(), MonitorWindow());
    plugin.UnloadWithoutShutdown();
  }
  EXPECT_EQ(MonitorWindow(), nullptr);
  EXPECT_EQ(GetClipboardViewer(), other.window());
  other.Reset();
  SetClipboardText("after an unload without shutdown");
  EXPECT_TRUE(other.WaitForChange());
  LoadedPlugin again;  // the window class went with the library and is made anew
  EXPECT_EQ(GetClipboardViewer(), MonitorWindow());
}

TEST(ViewerChain, AHungViewerAfterTheMonitorHoldsTheHostOnlyBrieflyAndHearsLaterChanges) {
  // The hang lasts several seconds, long enough for the system to count the viewer hung;
  // a monitor waiting without a bound is held the whole hang. A handling may take the
  // monitor's bound twice (Wine may announce one change twice, the second inside the
  // first's wait) plus the capture's own work: far less than this.
  constexpr DWORD kHeldAtMostMs = 2000;
  const std::string texts[] = {"copied while the viewer hangs", "copied while it is counted hung",
                               "copied after it answers again"};
  PluginFolder folder;
  folder.Write("QuibVault_settings.cfg", RecordingSettings());
  HangingViewer other;  // joins first, so the monitor joining next passes changes on to it
  auto plugin = std::make_unique<LoadedPlugin>(folder);
  plugin->DoInit();
  MonitorHandlingTimes times;
  ASSERT_TRUE(times.installed());

  ASSERT_TRUE(other.Hang());
  CopyFromAnotherProgram(texts[0]);
  // After a few seconds without an answer the system counts the viewer hung.
  for (int waited = 0; waited < 80 && other.hung() && !IsHungAppWindow(other.window()); ++waited)
    PumpFor(100);
  const bool counted_hung = IsHungAppWindow(other.window());
  CopyFromAnotherProgram(texts[1]);
  const bool hung_throughout = other.hung();
  other.Release();
  const std::vector<DWORD> held_while_hung = times.Take();

  for (DWORD held : held_while_hung) EXPECT_LT(held, kHeldAtMostMs) << "held by the hung viewer";
  ASSERT_TRUE(hung_throughout) << "the copies were not made while the viewer hung";
  EXPECT_TRUE(counted_hung);
  ASSERT_GE(held_while_hung.size(), 2u) << "the monitor did not hear both copies";

  CopyFromAnotherProgram(texts[2]);
  EXPECT_TRUE(other.WaitToHear(texts[2])) << "the viewer no longer hears changes";
  for (DWORD held : times.Take()) EXPECT_LT(held, kHeldAtMostMs);

  plugin->DoShutDown();
  plugin.reset();
  // Other programs may copy meanwhile: only the order of this test's texts is checked.
  std::vector<std::string> recorded;
  for (const StoredEntry& entry : ParseDataFile(folder.Read("quibvault_data.dat")))
    if (std::find(std::begin(texts), std::end(texts), entry.text) != std::end(texts))
      recorded.push_back(entry.text);
  EXPECT_EQ(recorded, std::vector<std::string>(std::begin(texts), std::end(texts)));
}

struct ChainCase {
  const char* name;
  /// The chain from its first viewer on: 'Q' our monitor, 'v' a viewer that passes changes
  /// on, 'k' one that keeps them to itself.
  const char* chain;
  int leaves;          ///< the place of a viewer that leaves the chain before the copy; -1: none
  bool recorded;       ///< the plugin records the copy
  const char* hears;   ///< for each place: '1' hears the copy, '0' does not, '-' left or ours
};

class ChainWithOthersTest : public ::testing::TestWithParam<ChainCase> {};

// Viewers join at the front: those after the monitor join before the plugin loads, those
// before it after. One may leave; then another program copies, and each viewer still in the
// chain hears the copy or not as the viewers before it pass it on.
TEST_P(ChainWithOthersTest, EveryViewerHearsWhatThoseBeforeItPassOn) {
  const ChainCase& test = GetParam();
  const std::string chain = test.chain;
  const std::size_t ours = chain.find('Q');
  ASSERT_NE(ours, std::string::npos);
  const std::string text = std::string("copied along ") + test.name;
  PluginFolder folder;
  folder.Write("QuibVault_settings.cfg", RecordingSettings());
  std::vector<std::unique_ptr<ViewerProcess>> viewers(chain.size());
  auto join = [&](std::size_t place) {
    viewers[place] = std::make_unique<ViewerProcess>(chain[place] == 'k'
                                                         ? ViewerProcess::Manner::KeepsChanges
                                                         : ViewerProcess::Manner::PassesOn);
  };
  for (std::size_t place = chain.size(); place-- > ours + 1;) join(place);
  auto plugin = std::make_unique<LoadedPlugin>(folder);
  plugin->DoInit();
  // A history keeps a change from re-registering the monitor, which would put it first.
  CopyFromAnotherProgram("recorded first");
  for (std::size_t place = ours; place-- > 0;) join(place);
  ASSERT_EQ(GetClipboardViewer(), ours == 0 ? MonitorWindow() : viewers[0]->window());

  if (test.leaves >= 0) viewers[test.leaves].reset();  // it leaves through ChangeClipboardChain
  for (const auto& viewer : viewers)
    if (viewer) viewer->Reset();
  CopyFromAnotherProgram(text);
  for (std::size_t place = 0; place < chain.size(); ++place) {
    if (test.hears[place] == '-') continue;
    ASSERT_TRUE(viewers[place]) << "place " << place;
    EXPECT_EQ(viewers[place]->WaitForChange(test.hears[place] == '1' ? 5000 : 500),
              test.hears[place] == '1')
        << "the viewer at place " << place;
  }

  plugin->DoShutDown();
  plugin.reset();
  std::vector<std::string> recorded;
  for (const StoredEntry& entry : ParseDataFile(folder.Read("quibvault_data.dat")))
    recorded.push_back(entry.text);
  std::vector<std::string> expected = {"recorded first"};
  if (test.recorded) expected.push_back(text);
  EXPECT_EQ(recorded, expected);
}

INSTANTIATE_TEST_SUITE_P(
    ViewerChain, ChainWithOthersTest,
    ::testing::Values(
        ChainCase{"ViewersBeforeAndAfterOurs", "vQv", -1, true, "1-1"},
        // The system tells the first viewer of a leaving one; ours adopts the one after it.
        ChainCase{"TheViewerAfterOursLeaves", "Qvv", 1, true, "--1"},
        // Ours passes the notice on to the viewer before the leaving one.
        ChainCase{"AViewerFurtherDownLeaves", "Qvvv", 2, true, "-1-1"},
        ChainCase{"TheLastViewerLeaves", "Qvv", 2, true, "-1-"},
        ChainCase{"AViewerBeforeOursLeaves", "vvQv", 1, true, "1--1"},
        // Ours passes every change on; the one that keeps it breaks the chain behind it.
        ChainCase{"AViewerAfterOursKeepsChanges", "Qkv", -1, true, "-10"},
        // Nothing reaches ours past a viewer that keeps the changes, until it leaves.
        ChainCase{"AViewerBeforeOursKeepsChanges", "kQv", -1, false, "1-0"},
        ChainCase{"AViewerBeforeOursThatKeepsChangesLeaves", "kQv", 0, true, "--1"}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quib::wintest
