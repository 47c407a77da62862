// The configuration window of the real DLL: its controls against the layout table, typing
// and pasting into the number fields, the shortcuts and dialog navigation in both showings,
// captures while it is open, and the anchors when it is maximised. Made in this process, a
// window whose creation fails at any step leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "SettingsText.h"
#include "Win32TestSupport.h"
#include "platform/win32/ConfigWindowClass.h"
#include "platform/win32/Win32ConfigWindow.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Handles.h"
#include "ui/AdvConfigFormUnit.h"
#include "ui/FormLayout.h"

namespace quib::wintest {
namespace {


// The caption FindConfigWindow matches on, and the text the first test expects in the window's
// title bar.
constexpr char kCaption[] = "QuibVault Configuration";
// Control assumes the window numbers its controls from this id in table order: the row at index 3
// of FormLayout() is looked up as id 103.
constexpr int kFirstControlId = 100;

// Settings text with only the maximum number of entries set by the test; Start writes it before
// the plugin loads so DoInit reads it.
std::string Settings(const char* max_number = "100") { return test::SettingsText{.max_number = max_number}.File(); }

// An entry with the given text and fixed date and source strings; the tests check only the text
// and the order of the rows.
StoredEntry Entry(const char* text) { return StoredEntry{text, 0, {"12/12/2026", "Unknown"}}; }

/// This process's top-level window of the class and caption (another program may show one too).
HWND FindOwnWindow(const char* window_class, const char* caption) {
  // FindWindowExA resumes after the window found last, so the loop walks every top-level window of
  // the class and caption until one belongs to this process; nullptr when none does.
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, window_class, caption)))
    if (OwnerOf(window) == GetCurrentProcessId()) return window;
  return nullptr;
}

HWND FindConfigWindow() { return FindOwnWindow(win32::kConfigWindowClass, kCaption); }

/// The control of the layout row named name in window.
HWND Control(HWND window, std::string_view name) {
  // The id comes from the row's distance from the start of the table, so the row FindLayout
  // returns has to lie in the storage FormLayout returns.
  const auto layout = FormLayout();
  const ControlLayout* row = FindLayout(name);
  return GetDlgItem(window, kFirstControlId + static_cast<int>(row - layout.data()));
}

std::string TextOf(HWND window) {
  // Text longer than 511 characters comes back cut short; the captions checked here are far
  // shorter.
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// EnumThreadWindows callback: the LPARAM carries the class and the running count, and returning
// TRUE keeps the enumeration going over every window.
BOOL CALLBACK CountOfClass(HWND window, LPARAM search) {
  auto& [window_class, count] = *reinterpret_cast<std::pair<const char*, int>*>(search);
  if (ClassOf(window) == window_class) ++count;
  return TRUE;
}

/// How many of this thread's top-level windows are of the class.
int ThreadWindowsOfClass(const char* window_class) {
  // Only top-level windows of this thread are counted, so controls inside a window are not; the
  // creation tests compare this with the count taken before.
  std::pair<const char*, int> search{window_class, 0};
  EnumThreadWindows(GetCurrentThreadId(), &CountOfClass, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

RECT ClientRectOf(HWND control) {
  // GetWindowRect gives screen coordinates; mapping both corners into the parent's client area
  // gives the position the layout table describes.
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string RowText(HWND list, int row, int column = 0) {
  char text[256] = {};
  // iSubItem picks the column: 0 the text, 1 and 2 the next two columns; with an owner-data list
  // the text comes from the window's handler.
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

/// Presses a key in a control as the keyboard does: through this thread's message queue.
void PressKey(HWND control, UINT key, bool shift = false) {
  // The shift state is written into this thread's keyboard state so the control and the dialog
  // navigation see it while handling the posted keys.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  // The key-up lParam sets the transition and previous-state bits with a repeat count of 1, as a
  // released key gives.
  PostMessageA(control, WM_KEYDOWN, key, 1);
  PostMessageA(control, WM_KEYUP, key, 0xC0000001);
  PumpFor(150);
  // Shift is cleared again afterwards so the next press starts unshifted.
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

// Sent straight to the edit's procedure, not through the queue; the cast keeps characters above
// 127 from turning into a huge WPARAM.
void Type(HWND edit, char c) { SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1); }


/// Runs on its own thread while the plugin's modal call holds this one: waits for the
/// window, then acts on it from outside as another program would.
class Beside {
 public:
  // The destructor joins, so the block holding a Beside ends only after its action has run or its
  // search has given up.
  explicit Beside(std::function<void(HWND)> act) : act_(std::move(act)), thread_([this] { Run(); }) {}
  ~Beside() { thread_.join(); }
  bool found() const { return found_; }

 private:
  void Run() {
    HWND window = nullptr;
    // Polls about five seconds, 100 tries of 50 ms, until the window exists and is visible; a
    // window found but still hidden keeps it polling.
    for (int i = 0; i < 100 && !(window && IsWindowVisible(window)); ++i) {
      Sleep(50);
      window = FindConfigWindow();
    }
    // True when the window exists, even if it never became visible; the action runs on it then
    // too.
    found_ = window != nullptr;
    if (window) act_(window);
  }
  std::function<void(HWND)> act_;
  std::atomic<bool> found_{false};
  std::thread thread_;  // last: starts once everything it reads is in place
};

/// Answers the next message box with this caption with button, from its own thread.
class BoxAnswer {
 public:
  BoxAnswer(const char* caption, int button)
      : thread_([caption, button] {
          for (int i = 0; i < 200; ++i) {
            Sleep(25);
            if (HWND box = FindOwnWindow("#32770", caption)) {
              // A WM_COMMAND carrying a button id is taken by the message box as that button
              // pressed.
              PostMessageA(box, WM_COMMAND, button, 0);
              return;
            }
          }
        }) {}
  ~BoxAnswer() { thread_.join(); }

 private:
  std::thread thread_;
};

/// Answers every message box with this caption with button, from its own thread, until it
/// goes; counts the boxes answered.
class BoxAnswers {
 public:
  BoxAnswers(const char* caption, int button)
      : thread_([this, caption, button] {
          // Keeps answering until Stop sets done_, so several boxes in a row each get an answer.
          while (!done_) {
            Sleep(25);
            const HWND box = FindOwnWindow("#32770", caption);
            if (!box) continue;
            PostMessageA(box, WM_COMMAND, button, 0);
            ++count_;
            // The same box is not counted twice: wait until it has gone.
            while (!done_ && IsWindow(box)) Sleep(10);
          }
        }) {}
  // Stop checks joinable, so calling it from a test and again from the destructor joins only once.
  ~BoxAnswers() { Stop(); }
  /// Stops answering; returns how many boxes were answered.
  int Stop() {
    // Setting done_ also ends the wait for an answered box to go, so Stop never waits on a box
    // that stays.
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return count_;
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> count_{0};
  std::thread thread_;  // last: starts once everything it reads is in place
};

/// A mouse message at the middle of control, posted as the system posts the mouse's.
void PostMouse(HWND control, UINT message, WPARAM keys) {
  RECT client{};
  GetClientRect(control, &client);
  // The middle of the client area: a 75 by 23 control gets the point (37, 11).
  PostMessageA(control, message, keys, MAKELPARAM(client.right / 2, client.bottom / 2));
}

class ConfigWindowTest : public ::testing::Test {
 protected:
  void Start(const std::vector<StoredEntry>& entries = {}, const char* max_number = "100") {
    // Both files are written before the plugin loads so it starts with these settings and entries.
    folder.Write("QuibVault_settings.cfg", Settings(max_number));
    folder.Write("quibvault_data.dat", DataFileBytes(entries));
    plugin = std::make_unique<LoadedPlugin>(folder);
    plugin->DoInit();
  }
  /// Shows the window without blocking, as the open-configuration command does.
  HWND OpenFromTheHost() {
    plugin->exports().Inform_SearchBegins(0, "`p", 1);  // the host passes the text after the alias
    // Gives the window time to be made and shown before it is looked for.
    PumpFor(100);
    return FindConfigWindow();
  }
  std::int32_t ShowModally() {
    // Returns whatever DoAdvConfig gives; the tests expect 1 both when it blocks and when the
    // window was already open.
    return plugin->exports().DoAdvConfig();
  }
  void CopyFromAnotherProgram(const std::string& text) {
    OtherProgram other(OtherProgram::Action::Copy, text);
    // A failed assertion here ends only this helper, not the calling test.
    ASSERT_TRUE(other.done()) << "the other program could not copy";
    // The change notification reaches the plugin's window on this thread only while it pumps.
    PumpFor(300);
  }

  // A new folder for each test, so each plugin reads only the files the test wrote.
  PluginFolder folder;
  std::unique_ptr<LoadedPlugin> plugin;
};

TEST_F(ConfigWindowTest, ControlsCarryTheClassesCaptionsAndPositionsOfTheLayout) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(TextOf(window), kCaption);
  RECT client{};
  GetClientRect(window, &client);
  // The design client size: the maximising test measures growth from these 656 by 370.
  EXPECT_EQ(client.right, 656);
  EXPECT_EQ(client.bottom, 370);
  // No thick frame, so the user cannot drag the border, but a maximise box, so the anchors can
  // still be tried.
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME, 0) << "a fixed border";
  EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX, 0);

  const auto class_of = [](ControlKind kind) -> std::string {
    switch (kind) {
      case ControlKind::ListView: return "SysListView32";
      case ControlKind::Label: return "Static";
      case ControlKind::FilteredEdit:
      case ControlKind::Edit: return "Edit";
      case ControlKind::ComboBox: return "ComboBox";
      // Kinds not listed, such as the check boxes and BitBtn rows, are expected to be buttons.
      default: return "Button";
    }
  };
  for (const ControlLayout& row : FormLayout()) {
    SCOPED_TRACE(std::string(row.name));
    const HWND control = Control(window, row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClassOf(control), class_of(row.kind));
    const Bounds expected = ClientBounds(row, kDesignClientSize);
    const RECT at = ClientRectOf(control);
    EXPECT_EQ(at.left, expected.left);
    EXPECT_EQ(at.top, expected.top);
    // Rows with no width of their own are not checked across.
    if (row.bounds.width > 0) {
      EXPECT_EQ(at.right - at.left, expected.width);
    }
    // Combo boxes skip the height check, so only their position and width are compared.
    if (row.kind != ControlKind::ComboBox) {
      EXPECT_EQ(at.bottom - at.top, expected.height);
    }
    if (row.kind == ControlKind::BitBtn) {
      EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    }
  }
  const struct {
    const char* name;
    const char* caption;
  } captions[] = {
      {"grpRecordText", "Listing of your current quibs with additional information about them."},
      {"grpOptions", "Main Configuration"},
      {"cmdClearSelected", "Clear Selected (&Del)"},
      {"cmdClearAll", "Clear &All (Shift+Del)"},
      {"cmdStop", "&Stop Recording"},
      {"lblMaxClips", "Max number (1-9999):"},
      {"chkCopyAndPaste", "Copy && Paste to Last Active"},
      {"lblDateFormat", "Record Date Format:"},
      {"chkPlaySound", "Play sound on quib copy:"},
      {"txtMaxNumberClips", "100"},
  };
  // Each caption is compared with the window text exactly, prefix characters and doubled
  // ampersands included.
  for (const auto& [name, caption] : captions) EXPECT_EQ(TextOf(Control(window, name)), caption) << name;
  EXPECT_EQ(TextOf(Control(window, "lblDateExample")).empty(), false) << "the date preview ran";

  // Recording is on: the stop button shows, the start button does not.
  EXPECT_TRUE(IsWindowVisible(Control(window, "cmdStop")));
  EXPECT_FALSE(IsWindowVisible(Control(window, "cmdStart")));

  const HWND list = Control(window, "lvwClipboard");
  const LONG list_style = GetWindowLongA(list, GWL_STYLE);
  // A report-view, owner-data list that keeps its selection shown without focus, with no sortable
  // headers and no label editing.
  EXPECT_EQ(list_style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_NE(list_style & LVS_OWNERDATA, 0);
  EXPECT_NE(list_style & LVS_SHOWSELALWAYS, 0);
  EXPECT_NE(list_style & LVS_NOSORTHEADER, 0);
  EXPECT_EQ(list_style & LVS_EDITLABELS, 0);
  const DWORD extended = static_cast<DWORD>(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_EQ(extended & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), DWORD{LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT});
  const struct {
    const char* caption;
    int width;
    int format;
  } columns[] = {{"Recorded Text", 330, LVCFMT_LEFT}, {"Last Recorded Date", 130, LVCFMT_CENTER},
                 {"Last Recorded From", 140, LVCFMT_CENTER}};
  // The three columns in order with their captions, widths and text alignment; the first column's
  // 330 is what restoring gives back in the maximising test.
  for (int i = 0; i < 3; ++i) {
    char text[64] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(text, columns[i].caption);
    EXPECT_EQ(column.cx, columns[i].width);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, columns[i].format);
  }
  // One tooltip window carries the hints.
  HWND tooltip = nullptr;
  // Walks every top-level tooltip window until one owned by the form; if none is, the loop ends
  // with nullptr and the assertion stops the test.
  while ((tooltip = FindWindowExA(nullptr, tooltip, TOOLTIPS_CLASSA, nullptr)))
    if (GetWindow(tooltip, GW_OWNER) == window) break;
  ASSERT_NE(tooltip, nullptr);
  // At least 13 tools registered on the one tooltip.
  EXPECT_GE(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 13);
}

TEST_F(ConfigWindowTest, NumberFieldsTakeDigitsOnlyAndATypedMaximumIsWhatTheNextCaptureApplies) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND field = Control(window, "txtMaxNumberClips");
  // All of "100" is selected, so the first accepted digit replaces it, while refused characters
  // leave text and selection as they were.
  SendMessageA(field, EM_SETSEL, 0, -1);
  for (const char refused : {'a', 'Z', ' ', '-', '.'}) Type(field, refused);
  EXPECT_EQ(TextOf(field), "100") << "letters, blanks and symbols change nothing";
  Type(field, '7');
  EXPECT_EQ(TextOf(field), "7");
  // The backspace removes "7" and "2" takes its place, leaving a maximum of 2.
  Type(field, '\b');
  Type(field, '2');
  EXPECT_EQ(TextOf(field), "2");
  // Three copies under a maximum of 2: "first" is dropped, leaving "second" and "third" in that
  // order, oldest first.
  for (const char* text : {"first", "second", "third"}) CopyFromAnotherProgram(text);
  const HWND list = Control(window, "lvwClipboard");
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2) << "the typed maximum of 2 applied at once";
  EXPECT_EQ(RowText(list, 0), "second");
  EXPECT_EQ(RowText(list, 1), "third");

  // The oldest row goes at the next capture; the selection stays on the row it was on.
  LVITEMA selected{};
  selected.stateMask = LVIS_SELECTED;
  selected.state = LVIS_SELECTED;
  // Selects row 1, "third"; after "fourth" comes in, "second" goes, "third" moves up to row 0 and
  // the selection is expected to move with it.
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));
  CopyFromAnotherProgram("fourth");
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(RowText(list, 0), "third");
}

TEST_F(ConfigWindowTest, APasteInsertsTheDigitsAndLeavesTheClipboardAsItWas) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND field = Control(window, "txtMaxLengthClips");
  // Emptied first so the paste result is only the pasted digits: "12ab34" gives "1234".
  SetWindowTextA(field, "");
  SetClipboardText("12ab34");
  PumpFor(100);
  SendMessageA(field, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(field), "1234");
  EXPECT_EQ(RealClipboardText(), "12ab34");
  // The caret at the end of the four digits; the test shows this field takes no more than four
  // characters.
  SendMessageA(field, EM_SETSEL, 4, 4);
  SendMessageA(field, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(field), "1234") << "a full field takes nothing more";
  SetWindowTextA(field, "9x8");
  EXPECT_EQ(TextOf(field), "98") << "text set from code is filtered too";
}

TEST_F(ConfigWindowTest, DelRemovesTheSelectedRowsAndTabFollowsTheTabOrder) {
  std::vector<StoredEntry> entries;
  // Five rows; rows 1 and 3, "two" and "four", are selected and Del leaves "one", "three" and
  // "five" with nothing selected.
  for (const char* text : {"one", "two", "three", "four", "five"}) entries.push_back(Entry(text));
  Start(entries);
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND list = Control(window, "lvwClipboard");
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 5);
  EXPECT_EQ(RowText(list, 0), "one") << "the oldest row at the top";
  LVITEMA selected{};
  selected.stateMask = LVIS_SELECTED;
  selected.state = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));
  SendMessageA(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&selected));
  SetFocus(list);
  PressKey(list, VK_DELETE);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(RowText(list, 0), "one");
  EXPECT_EQ(RowText(list, 1), "three");
  EXPECT_EQ(RowText(list, 2), "five");
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);

  SetFocus(list);
  // Tab moves through the table's order from the list, skipping the hidden start button; Shift+Tab
  // moves back one.
  PressKey(list, VK_TAB);
  EXPECT_EQ(GetFocus(), Control(window, "cmdClearSelected"));
  PressKey(GetFocus(), VK_TAB);
  EXPECT_EQ(GetFocus(), Control(window, "cmdClearAll"));
  PressKey(GetFocus(), VK_TAB);
  EXPECT_EQ(GetFocus(), Control(window, "cmdStop")) << "the hidden start button is skipped";
  PressKey(GetFocus(), VK_TAB);
  EXPECT_EQ(GetFocus(), Control(window, "txtMaxNumberClips"));
  PressKey(GetFocus(), VK_TAB, /*shift=*/true);
  EXPECT_EQ(GetFocus(), Control(window, "cmdStop"));
}

TEST_F(ConfigWindowTest, AltSStopsRecordingAndTheStartButtonShowsAtOnce) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  {
    // Alt+S: the visible one of the two buttons that share the accelerator.
    BoxAnswer user("Stop Recording?", IDYES);
    // Bit 29 of lParam marks Alt as held, so WM_SYSCHAR with 's' acts as Alt+S; the pump delivers
    // it while BoxAnswer waits to say yes to the confirmation.
    PostMessageA(Control(window, "txtMaxNumberClips"), WM_SYSCHAR, 's', 1 << 29);
    PumpFor(1000);
  }
  // BoxAnswer's destructor has joined, so the box was answered or its wait ran out; the extra pump
  // lets the window finish the change.
  PumpFor(100);
  EXPECT_TRUE(IsWindowVisible(Control(window, "cmdStart")));
  EXPECT_TRUE(IsWindowEnabled(Control(window, "cmdStart")));
  EXPECT_FALSE(IsWindowVisible(Control(window, "cmdStop")));
  EXPECT_EQ(GetFocus(), Control(window, "cmdStart"));
  EXPECT_NE(folder.Read("QuibVault_settings.cfg").find("Quib.Vault.IsEnabled=1"), std::string::npos);
}

TEST_F(ConfigWindowTest, EscClosesTheWindowShownWithoutBlockingWritesTheSettingsAndShowsTheHost) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  SendMessageA(Control(window, "chkCopyAndPaste"), BM_CLICK, 0, 0);
  // The settings file is removed so finding it afterwards proves Esc wrote it, with the tick given
  // just before.
  DeleteFileA(folder.File("QuibVault_settings.cfg").c_str());
  // Cleared so only the commands the close sends are compared.
  HostCommands().clear();
  PressKey(Control(window, "txtPlaySound"), VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(window));
  ASSERT_TRUE(folder.Exists("QuibVault_settings.cfg"));
  EXPECT_NE(folder.Read("QuibVault_settings.cfg").find("Quib.Use.CopyAndPaste=1"), std::string::npos)
      << "the tick the user gave is what the save read";
  EXPECT_EQ(HostCommands(), "window.show|\n");
}

TEST_F(ConfigWindowTest, ConfigurationWhileOpenWithoutBlockingBringsTheWindowToTheFront) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND other = CreateWindowExA(0, "Static", "another window of the host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                     0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  PumpFor(100);
  ASSERT_EQ(GetForegroundWindow(), other);
  HostCommands().clear();
  // With the window already open, the blocking call brings it to the front and returns 1 at once,
  // making no other window modal.
  EXPECT_EQ(ShowModally(), 1);  // returns at once: the window stays open as it was
  PumpFor(100);
  EXPECT_EQ(GetForegroundWindow(), window);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindowEnabled(other)) << "nothing was made modal";
  EXPECT_EQ(HostCommands(), "");
  DestroyWindow(other);
}

TEST_F(ConfigWindowTest, ADoubleClickOnAFlatButtonIsTwoClicksAndARightPressIsNone) {
  std::vector<StoredEntry> entries;
  for (const char* text : {"one", "two", "three", "four", "five", "six"}) entries.push_back(Entry(text));
  Start(entries);
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND list = Control(window, "lvwClipboard");
  const HWND clear = Control(window, "cmdClearSelected");
  LVITEMA selected{};
  selected.stateMask = LVIS_SELECTED;
  selected.state = LVIS_SELECTED;
  // Selects "two" and "five" of the six rows.
  for (const int row : {1, 4}) SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&selected));

  // A right press clears nothing and asks nothing, even with rows selected.
  HostCommands().clear();
  {
    // Counts the boxes that would say no rows were selected; a right press must show none.
    BoxAnswers boxes("Error: No entry or entries selected!", IDOK);
    PostMouse(clear, WM_RBUTTONDOWN, MK_RBUTTON);
    PostMouse(clear, WM_RBUTTONUP, 0);
    PumpFor(300);
    EXPECT_EQ(boxes.Stop(), 0);
  }
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);

  // The first click clears the two selected rows; the second finds none selected and says so
  // in its box: one box, where a single click shows none and three clicks two.
  {
    BoxAnswers boxes("Error: No entry or entries selected!", IDOK);
    // The order the system posts for a double-click: down, up, double-click, up; the flat button
    // counts the double-click as a second click.
    PostMouse(clear, WM_LBUTTONDOWN, MK_LBUTTON);
    PostMouse(clear, WM_LBUTTONUP, 0);
    PostMouse(clear, WM_LBUTTONDBLCLK, MK_LBUTTON);
    PostMouse(clear, WM_LBUTTONUP, 0);
    PumpFor(1000);
    EXPECT_EQ(boxes.Stop(), 1);
  }
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  const char* const kept[] = {"one", "three", "four", "six"};
  // "two" and "five" are gone; the remaining four keep their order.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(RowText(list, row), kept[row]);
  EXPECT_EQ(HostCommands(), "") << "no failure reported";
}

TEST_F(ConfigWindowTest, RowsRecordedWhileTheWindowWasHiddenShowWhenItOpensAgain) {
  Start({Entry("older")});
  HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND list = Control(window, "lvwClipboard");
  LVITEMA selected{};
  selected.stateMask = LVIS_SELECTED;
  selected.state = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
  // Esc hides the window rather than destroying it, so the same handle and list are used when it
  // opens again.
  PressKey(list, VK_ESCAPE);
  ASSERT_FALSE(IsWindowVisible(window));
  CopyFromAnotherProgram("copied while hidden");
  ASSERT_EQ(OpenFromTheHost(), window) << "the same window, shown again";
  // "older" plus the copy made while hidden.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(RowText(list, 1), "copied while hidden");
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0)
      << "the selection is kept";
}

TEST_F(ConfigWindowTest, ShownModallyItRecordsCapturesAtOnceAndEscClosesIt) {
  Start({Entry("older")});
  // Removed so its presence after the modal showing shows that closing saved the settings.
  DeleteFileA(folder.File("QuibVault_settings.cfg").c_str());
  // A plain window of this thread, used to see whether the modal showing disables the thread's
  // other windows.
  HWND parked = CreateWindowExA(0, "Static", "another window of the host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                200, 100, nullptr, nullptr, nullptr, nullptr);
  std::atomic<LRESULT> rows_after_copy{0};
  std::atomic<bool> parked_disabled{false};
  // Written on the Beside thread and read only after its destructor has joined.
  std::string last_row;
  {
    // Runs while ShowModally holds this thread: the copy and the queries reach the window only
    // because its modal loop keeps handling messages.
    Beside user([&](HWND window) {
      parked_disabled = !IsWindowEnabled(parked);
      {
        OtherProgram other(OtherProgram::Action::Copy, "copied while open");
        Sleep(300);
      }
      const HWND list = Control(window, "lvwClipboard");
      rows_after_copy = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
      // The last row is the newest: row count minus one.
      last_row = RowText(list, static_cast<int>(rows_after_copy) - 1);
      // Esc posted to the list closes the window and ends the modal call.
      PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    EXPECT_EQ(ShowModally(), 1);
    EXPECT_TRUE(user.found());
  }
  // The window may be gone or only hidden after a modal showing; either way it must not be
  // visible.
  EXPECT_EQ(FindConfigWindow() ? IsWindowVisible(FindConfigWindow()) : FALSE, FALSE);
  EXPECT_TRUE(parked_disabled) << "the thread's other windows wait while the window is modal";
  EXPECT_TRUE(IsWindowEnabled(parked));
  DestroyWindow(parked);
  EXPECT_EQ(rows_after_copy, 2);
  EXPECT_EQ(last_row, "copied while open");
  EXPECT_TRUE(folder.Exists("QuibVault_settings.cfg"));
  EXPECT_EQ(HostCommands().find("window.show"), std::string::npos) << "a modal showing gives no window back";
}

TEST_F(ConfigWindowTest, BrowsingPutsTheChosenWaveFileIntoItsFieldAndFocusesIt) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  // The file's content is not read; only its name is put in the dialog.
  folder.Write("chime.wav", "RIFF");
  const std::string chosen = folder.File("chime.wav");
  std::atomic<bool> answered{false};
  std::thread user([&] {
    // Polls up to about five seconds for the open-file dialog with the window's title, this
    // process's own.
    for (int i = 0; i < 200 && !answered; ++i) {
      Sleep(25);
      const HWND dialog = FindOwnWindow("#32770", "Browsing for a wav file... - QuibVault");
      if (!dialog) continue;
      // The file name box: an edit, in a combo box, in an extended combo box.
      HWND name = GetDlgItem(dialog, 0x47C);
      // Descends from the name box to an inner ComboBox, then to its Edit, stopping as soon as the
      // window found is an Edit.
      for (const char* inner : {"ComboBox", "Edit"})
        if (name && ClassOf(name) != "Edit") name = FindWindowExA(name, nullptr, inner, nullptr);
      if (!name) {
        // Without an edit to fill, the dialog is cancelled so the blocking click below can return.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // never leave the test waiting
        break;
      }
      SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      answered = true;
    }
  });
  // BM_CLICK runs the button's handler here, which shows the dialog, so this call returns only
  // after the other thread has answered or cancelled it.
  SendMessageA(Control(window, "cmdBrowse"), BM_CLICK, 0, 0);
  user.join();
  ASSERT_TRUE(answered) << "no open-file dialog with the window's title";
  EXPECT_EQ(TextOf(Control(window, "txtPlaySound")), chosen);
  EXPECT_EQ(GetFocus(), Control(window, "txtPlaySound"));
  // Choosing a file leaves the play-sound box as it was, unchecked.
  EXPECT_EQ(SendMessageA(Control(window, "chkPlaySound"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ConfigWindowTest, MaximisingFitsTheFirstColumnAndMovesTheAnchoredControls) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND list = Control(window, "lvwClipboard");
  const HWND clear_all = Control(window, "cmdClearAll");
  ShowWindow(window, SW_MAXIMIZE);
  PumpFor(200);
  RECT client{};
  GetClientRect(window, &client);
  ASSERT_GT(client.right, 656);
  // How much the client area grew; every anchored size and position below is its design value plus
  // dx or dy.
  const int dx = client.right - 656, dy = client.bottom - 370;
  const RECT list_at = ClientRectOf(list);
  // The list is anchored on all four sides, so it grows by the whole growth in both directions.
  EXPECT_EQ(list_at.right - list_at.left, 620 + dx);
  EXPECT_EQ(list_at.bottom - list_at.top, 188 + dy);
  // The first column takes the list's width less the other two columns and 20 pixels: with dx =
  // 300, 920 - 130 - 140 - 20 = 630.
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 620 + dx - 130 - 140 - 20);
  // Anchored right and bottom, the button keeps its distance from both edges.
  EXPECT_EQ(ClientRectOf(clear_all).left, 526 + dx);
  EXPECT_EQ(ClientRectOf(clear_all).top, 221 + dy);
  EXPECT_EQ(ClientRectOf(Control(window, "cmdStop")).left, 18) << "left and top anchored in a group that moved down";
  EXPECT_EQ(ClientRectOf(Control(window, "cmdStop")).top, 276 + dy);

  ShowWindow(window, SW_RESTORE);
  PumpFor(200);
  // Restoring gives back the designed 330, as 620 - 130 - 140 - 20 shows.
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 330);
  EXPECT_EQ(ClientRectOf(clear_all).left, 526);
}

TEST_F(ConfigWindowTest, ChoosingADateFormatRunsTheComboBoxsOwnChangeEvent) {
  Start();  // the day before the month, without the time
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  const HWND combo = Control(window, "cboDateFormat");
  const HWND preview = Control(window, "lblDateExample");
  // The default format has no ", " in its preview; the first format puts one there.
  EXPECT_EQ(TextOf(preview).find(", "), std::string::npos) << TextOf(preview);
  // The user picks the first format, the month's name first: the list tells its window.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  EXPECT_NE(TextOf(preview).find(", "), std::string::npos) << "the preview follows: " << TextOf(preview);
  PressKey(combo, VK_ESCAPE);
  ASSERT_FALSE(IsWindowVisible(window));
  // Esc saved the settings, and the saved format is the index just chosen.
  EXPECT_NE(folder.Read("QuibVault_settings.cfg").find("Quib.Date.Format=0"), std::string::npos)
      << "the choice is the one the save read";
}

TEST_F(ConfigWindowTest, LabelsTakeTheirStylesFromTheLayoutTable) {
  Start();
  const HWND window = OpenFromTheHost();
  ASSERT_NE(window, nullptr);
  for (const ControlLayout& row : FormLayout()) {
    if (row.kind != ControlKind::Label) continue;
    SCOPED_TRACE(std::string(row.name));
    const LONG shown = GetWindowLongA(Control(window, row.name), GWL_STYLE);
    EXPECT_EQ((shown & SS_CENTERIMAGE) != 0, (row.style & style::kCentredLine) != 0);
    // The ellipsis styles share one mask, so the end ellipsis is told apart by comparing the
    // masked bits.
    EXPECT_EQ((shown & SS_ELLIPSISMASK) == SS_ENDELLIPSIS, (row.style & style::kEndEllipsis) != 0);
    EXPECT_EQ((shown & SS_NOPREFIX) != 0, (row.style & style::kNoPrefix) != 0);
  }
}

/// The form over the real desktop, its window made in this process, where a test can have
/// the window's creation fail.
class ConfigWindowCreation : public ::testing::Test {
 protected:
  // Ends the countdown even when a test fails midway, so no later window is made to fail.
  ~ConfigWindowCreation() override { Win32ConfigWindow::FailCreationAfter(-1); }

  Win32Desktop win32;
  // Members are built in order: the desktop comes from win32, and the form from the desktop and
  // host.
  Desktop desktop = win32.desktop();
  HostLink host;
  TAdvConfigForm form{desktop, host};
};

// Fails the window, then each control in turn: nothing is left of the failed window, nothing
// points at it, and the window made next is whole and bound to the form.
TEST_F(ConfigWindowCreation, AFailureAtAnyWindowLeavesNothingBehindAndTheNextWindowWorks) {
  // Counted before, so windows left by earlier tests are not blamed on this one.
  const int windows_before = ThreadWindowsOfClass(win32::kConfigWindowClass);
  const int tooltips_before = ThreadWindowsOfClass(TOOLTIPS_CLASSA);
  const auto nothing_points_at_a_window = [&] {
    for (const ControlLayout& row : FormLayout()) EXPECT_EQ(row.control(form).view, nullptr) << row.name;
    EXPECT_EQ(form.lvwClipboard.rows_view, nullptr);
  };
  int made = 0;
  // made = 0 fails the window itself, each larger value a later window; with a table of N rows the
  // loop breaks at made = N + 1, when every window is made.
  for (;; ++made) {
    SCOPED_TRACE("failing after " + std::to_string(made) + " windows");
    Win32ConfigWindow::FailCreationAfter(made);
    try {
      // If construction succeeds, break leaves the try and the destructor destroys the window.
      const Win32ConfigWindow unfinished(form);
      break;  // every window was made before the countdown ran out
    } catch (const PlatformError& failure) {
      // The error names the call that failed.
      EXPECT_NE(std::string(failure.what()).find("CreateWindowExA"), std::string::npos) << failure.what();
    }
    EXPECT_EQ(ThreadWindowsOfClass(win32::kConfigWindowClass), windows_before);
    EXPECT_EQ(ThreadWindowsOfClass(TOOLTIPS_CLASSA), tooltips_before);
    nothing_points_at_a_window();

    // The state takes values with no window, and the next window shows them and is bound.
    const std::string sound = "chime" + std::to_string(made) + ".wav";
    // Set while no window exists; the next window has to show it.
    form.txtPlaySound.Text = sound;
    {
      const Win32ConfigWindow next(form);
      for (const ControlLayout& row : FormLayout()) EXPECT_NE(Control(next.hwnd(), row.name), nullptr) << row.name;
      EXPECT_EQ(TextOf(Control(next.hwnd(), "txtPlaySound")), sound);
      // The control's view points at the new window, and the list's rows view is set as well.
      EXPECT_EQ(form.txtPlaySound.view, &next);
      EXPECT_NE(form.lvwClipboard.rows_view, nullptr);
      form.txtMaxLengthClips.Text = std::to_string(made);
      // Set while the window exists, the text reaches the edit at once.
      EXPECT_EQ(TextOf(Control(next.hwnd(), "txtMaxLengthClips")), std::to_string(made)) << "a setter shows at once";
    }
    // Destroying the window unbinds every control again.
    nothing_points_at_a_window();
  }
  Win32ConfigWindow::FailCreationAfter(-1);
  EXPECT_EQ(made, static_cast<int>(FormLayout().size()) + 1) << "the window and each control failed once";

  // The form's own showing after all those failures.
  form.Show();
  const HWND window = win32::ToHwnd(desktop.windowing.Handle(form));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  // The break came before the setter ran, so the field holds the value from the last failing pass:
  // made - 1.
  EXPECT_EQ(TextOf(Control(window, "txtMaxLengthClips")), std::to_string(made - 1));
}

// The edit takes a new alignment only when made anew: the new field stands where the old one
// stood, with its text, filtered and bound as the old one was.
TEST_F(ConfigWindowCreation, ANewAlignmentMakesTheFieldAnewInItsPlaceFilteredAndBound) {
  // The window is made directly over the form, not shown by it.
  const Win32ConfigWindow window(form);
  form.txtMaxNumberClips.Text = "12";
  const HWND old = Control(window.hwnd(), "txtMaxNumberClips");
  const RECT old_at = ClientRectOf(old);
  // Setting the alignment makes a new edit, so the handle is looked up again by id.
  form.txtMaxNumberClips.Alignment = TAlign::eaRight;
  const HWND field = Control(window.hwnd(), "txtMaxNumberClips");
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(GetWindowLongA(field, GWL_STYLE) & (ES_CENTER | ES_RIGHT), ES_RIGHT);
  EXPECT_EQ(TextOf(field), "12");
  const RECT at = ClientRectOf(field);
  // The new edit takes the old one's exact rectangle.
  EXPECT_TRUE(EqualRect(&at, &old_at));
  SendMessageA(field, EM_SETSEL, 2, 2);
  Type(field, 'x');
  Type(field, '3');
  EXPECT_EQ(TextOf(field), "123") << "the letter refused";
  // The typed "3" reaches the form's state through the new edit, so it is bound as the old one
  // was.
  EXPECT_EQ(form.txtMaxNumberClips.Text(), "123") << "the typing taken into the state";
}

}  // namespace
}  // namespace quib::wintest
