// The configuration window: its controls created from the layout table and bound to the
// form's state objects, its showing and hiding, and its window procedure.
#include "platform/win32/Win32ConfigWindow.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/win32/ConfigWindowClass.h"
#include "platform/win32/Win32Error.h"
#include "ui/AdvConfigFormUnit.h"
#include "util/ScopedFlag.h"
#include "ui/SystemCodes.h"

namespace quib {

using namespace win32;

// Makes edit_style's centre and right flags equal to the system's ES_CENTER and ES_RIGHT, so an
// edit's alignment value can go straight into its window style.
static_assert(edit_style::kCenter == ES_CENTER && edit_style::kRight == ES_RIGHT);

namespace {

// Name of the window property through which both window procedures find this object; the window
// and the subclassed controls carry it.
constexpr char kSelfProperty[] = "QuibVault.Window";
// Control IDs are this plus the row's index in the layout, so each row gets its own ID.
constexpr int kFirstControlId = 100;
/// Height of the combo box with its list dropped down.
constexpr int kComboDropHeight = 320;
constexpr WORD kMainIcon = 1;

// NOTE: no WS_CLIPCHILDREN: a group box paints only its frame, and the window's own
// background must show through it.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

/// Windows still to make before the one that fails; negative: none fails.
int g_creations_before_failure = -1;

/// Makes a window of this module, or throws naming the call.
HWND MakeWindow(DWORD ex_style, const char* window_class, const char* caption, DWORD style, RECT at,
                HWND parent, int id) {
  // The counter is decremented on every call while it is non-negative, so it fails exactly once
  // and then rests at -1. With a count of 2, the first two calls go on (2 to 1, 1 to 0) and the
  // third throws (0 to -1); later calls all go on.
  if (g_creations_before_failure >= 0 && g_creations_before_failure-- == 0)
    ThrowLastError("CreateWindowExA", ERROR_NOT_ENOUGH_MEMORY);
  // The RECT is turned into position and size; the ID travels in the HMENU argument, as child
  // windows take it.
  const HWND window = CreateWindowExA(ex_style, window_class, caption, style, at.left, at.top, at.right - at.left,
                                      at.bottom - at.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      ThisModule(), nullptr);
  if (!window) ThrowLastError("CreateWindowExA");
  return window;
}

std::string WindowText(HWND window) {
  // One more than the length for the terminating NUL that GetWindowTextA writes.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  // Shrinks to the count actually copied, which drops the NUL and covers text that got shorter in
  // between.
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

/// The window styles of a label's style:: flags.
DWORD LabelStyle(unsigned flags) {
  // Flags with no label style of their own add nothing; a zero result leaves a plain left-aligned
  // label.
  DWORD window_style = 0;
  if (flags & style::kCentredLine) window_style |= SS_CENTERIMAGE;
  if (flags & style::kEndEllipsis) window_style |= SS_ENDELLIPSIS;
  if (flags & style::kNoPrefix) window_style |= SS_NOPREFIX;
  return window_style;
}

void RegisterWindowClass() {
  // Registers once per process; the flag is set only after success, so a failed registration is
  // tried again by the next window.
  static bool registered = false;
  if (registered) return;
  // ICC_BAR_CLASSES registers the tooltip class that each window's tooltip is made from.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = DefWindowProcA;  // replaced per window once its controls are made
  window_class.hInstance = ThisModule();
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // The system's convention for a class brush from a system colour: the colour index plus one.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kConfigWindowClass;
  window_class.hIcon = static_cast<HICON>(LoadImageA(ThisModule(), MAKEINTRESOURCEA(kMainIcon), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(LoadImageA(ThisModule(), MAKEINTRESOURCEA(kMainIcon), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  // A class already registered under this name is accepted as it is.
  if (!RegisterClassExA(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    ThrowLastError("RegisterClassExA");
  registered = true;
}

// Callback of EnumThreadWindows: gathers every window into the vector passed in the LPARAM; TRUE
// keeps the enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

}  // namespace

// Arms the counter that MakeWindow checks.
void Win32ConfigWindow::FailCreationAfter(int count) { g_creations_before_failure = count; }

// Points into the control's own caption, so it stays valid as long as the control does; other
// control types have no caption and give null.
const std::string* Win32ConfigWindow::CaptionOf(TControl& control) {
  if (auto* button = dynamic_cast<TButton*>(&control)) return &(*button).Caption();
  if (auto* check = dynamic_cast<TCheckBox*>(&control)) return &(*check).Caption();
  if (auto* label = dynamic_cast<TLabel*>(&control)) return &(*label).Caption();
  if (auto* group = dynamic_cast<TGroupBox*>(&control)) return &(*group).Caption();
  return nullptr;
}

// Both edit kinds share the Edit window class, the text binding and ControlProc's edit handling.
bool Win32ConfigWindow::IsEdit(const ControlLayout& layout) {
  return layout.kind == ControlKind::Edit || layout.kind == ControlKind::FilteredEdit;
}

// Keeps a failure of the form's code from reaching the window procedure: it is shown in a message
// box owned by this window and the message goes on.
void Win32ConfigWindow::Run(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    MessageBoxA(hwnd(), failure.what(), "QuibVault", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxA(hwnd(), "Unknown failure", "QuibVault", MB_OK | MB_ICONERROR);
  }
}

// ---- creation ----

Win32ConfigWindow::Win32ConfigWindow(TAdvConfigForm& form) : form_(form) {
  // Needed before the first window is made: the class name must be registered.
  RegisterWindowClass();
  RECT frame{0, 0, kDesignClientSize.cx, kDesignClientSize.cy};
  // Grows the design client size to the outer window size for this style, so the client area comes
  // out at the design size.
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Centres the window in the work area; for a work area 1920 wide and a window 600 wide the left
  // edge is 660.
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;
  window_.reset(MakeWindow(kWindowExStyle, kConfigWindowClass, form.Caption.c_str(), kWindowStyle,
                           RECT{left, top, left + width, top + height}, nullptr, 0));
  // The window's own system menu offers no resizing: the border is fixed.
  if (HMENU menu = GetSystemMenu(hwnd(), FALSE)) DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
  // NOTE: the design's font, whatever the system's font size; Wine substitutes a face
  // of the same metrics when it has no "MS Sans Serif".
  font_.reset(CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
  // The tooltip is owned by the window; TTS_ALWAYSTIP shows tips even while the window is
  // inactive.
  tooltip_.reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                 ThisModule(), nullptr));
  // Setting a maximum width makes the tooltip wrap long hints onto several lines of at most 400
  // pixels.
  SendMessageA(tooltip_.get(), TTM_SETMAXTIPWIDTH, 0, 400);
  // Can throw; members made so far are freed by their destructors, and nothing points at this
  // object yet.
  CreateControls();

  // Everything is made: from here on nothing fails, and the window, its controls and the
  // form's state point at this object.
  for (Bound& bound : controls_) {
    // Subclassing and tooltips come only after every control exists, so a failure part way leaves
    // no control pointing at this object.
    Attach(bound);
    bound.control->view = this;
  }
  // Binds the clip list to its view only once all creation is done.
  list_->Bind();
  // Subclassed last: until now the class procedure is DefWindowProcA, so Handle never sees a
  // message before the object is complete.
  window_subclass_ = Subclass(hwnd(), kSelfProperty, this, &WindowProc);
}

Win32ConfigWindow::~Win32ConfigWindow() {
  // Stops the key hook and the list's shown state before the members go.
  if (shown_) SetShown(false);
  // Windows disabled by a modal run still open are given back their input.
  for (const HWND window : disabled_by_modal_) EnableWindow(window, TRUE);
  // Detaches the form's controls, so later state changes no longer reach this object.
  for (Bound& bound : controls_) bound.control->view = nullptr;
}

void Win32ConfigWindow::CreateControls() {
  // The rows are taken from FormLayout; each Bound keeps a pointer to its row.
  const auto layout = FormLayout();
  // Reserving the full count before adding keeps the vector from growing during the loop, so Bound
  // addresses stay put while it runs.
  controls_.reserve(layout.size());
  for (const ControlLayout& row : layout) {
    Bound& bound = controls_.emplace_back(Bound{&row, &row.control(form_)});
    bound.hwnd = CreateControl(bound);
    // by_hwnd_ holds indices, which stay right if controls_ ever moves.
    by_hwnd_[bound.hwnd] = controls_.size() - 1;
    switch (row.kind) {
      case ControlKind::ListView:
        // The list view gets its own wrapper, which answers its notifications and binds it to the
        // TClipListView.
        list_.emplace(bound.hwnd, static_cast<TClipListView&>(*bound.control));
        break;
      case ControlKind::BitBtn:
        // The flat buttons are owner-drawn; their glyph is loaded once here for DrawButton.
        bound.glyph = LoadGlyph(*bound.control);
        break;
      default:
        break;
    }
  }
  assert(list_ && "the layout has the clip list");
  // Group boxes lie under the controls they hold; the tab order, which follows the order of
  // the others, does not include them.
  for (const Bound& bound : controls_)
    if (bound.layout->kind == ControlKind::GroupBox)
      SetWindowPos(bound.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Every control was made with an empty rectangle; this gives each its place and size.
  Layout();
}

HWND Win32ConfigWindow::CreateControl(const Bound& bound) {
  const ControlLayout& layout = *bound.layout;
  // The row's index is its offset from the start of FormLayout's data, so the fourth row gets ID
  // 103.
  const int id = kFirstControlId + static_cast<int>(&layout - FormLayout().data());
  const char* window_class = "Button";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD ex_style = 0;
  std::string caption;
  if (const std::string* text = CaptionOf(*bound.control)) caption = *text;
  // A negative tab index keeps the control out of the Tab order.
  if (layout.tab >= 0) style |= WS_TABSTOP;
  switch (layout.kind) {
    case ControlKind::GroupBox:
      style |= BS_GROUPBOX;
      break;
    case ControlKind::ListView:
      window_class = WC_LISTVIEWA;
      // LVS_OWNERDATA makes a virtual list: it keeps no items and asks for them through
      // notifications, which reach the list wrapper by WM_NOTIFY.
      style |= WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER;
      break;
    case ControlKind::BitBtn:
      // BS_OWNERDRAW makes the button send WM_DRAWITEM, which Handle passes to DrawButton.
      style |= BS_OWNERDRAW;
      break;
    case ControlKind::Label:
      window_class = "Static";
      // SS_NOTIFY makes the label report clicks to the window.
      style |= SS_LEFT | SS_NOTIFY | LabelStyle(layout.style);
      break;
    case ControlKind::FilteredEdit:
    case ControlKind::Edit: {
      window_class = "Edit";
      ex_style |= WS_EX_CLIENTEDGE;
      style |= ES_AUTOHSCROLL;
      // Only a TLDEdit has an alignment; other edits stay left-aligned.
      if (auto* edit = dynamic_cast<TLDEdit*>(bound.control)) style |= AlignmentStyle(edit->Alignment);
      // An edit shows its text, not a caption.
      caption = static_cast<TEdit&>(*bound.control).Text();
      break;
    }
    case ControlKind::CheckBox:
      style |= BS_AUTOCHECKBOX;
      break;
    case ControlKind::ComboBox:
      window_class = "ComboBox";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
  }
  // Made as a child of the window, which destroys it; Layout sizes it.
  const HWND control = MakeWindow(ex_style, window_class, caption.c_str(), style, RECT{}, hwnd(), id);
  // FALSE: no redraw now, since the control is not yet placed.
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

  switch (layout.kind) {
    case ControlKind::FilteredEdit:
    case ControlKind::Edit:
      SendMessageA(control, EM_LIMITTEXT, static_cast<TEdit&>(*bound.control).MaxLength, 0);
      break;
    case ControlKind::ComboBox: {
      auto& combo = static_cast<TComboBox&>(*bound.control);
      for (const std::string& item : combo.Items)
        SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      // An ItemIndex of -1 becomes a WPARAM that CB_SETCURSEL takes as "no selection".
      SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
      break;
    }
    case ControlKind::CheckBox:
      SendMessageA(control, BM_SETCHECK, static_cast<TCheckBox&>(*bound.control).Checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
  auto* button = dynamic_cast<TButton*>(bound.control);
  // Only buttons carry Enabled and Visible; every other control is enabled and shown.
  if (button && !button->Enabled) EnableWindow(control, FALSE);
  // SW_SHOWNA shows the control without activating it.
  if (!button || button->Visible) ShowWindow(control, SW_SHOWNA);
  return control;
}

void Win32ConfigWindow::Attach(Bound& bound) {
  // Only the flat buttons and the edits need ControlProc; the other controls keep their own
  // procedures.
  if (bound.layout->kind == ControlKind::BitBtn || IsEdit(*bound.layout))
    bound.subclass = Subclass(bound.hwnd, kSelfProperty, this, &ControlProc);
  // After ours: the tooltip's own subclass sees each message first.
  AddTooltip(bound);
}

void Win32ConfigWindow::AddTooltip(const Bound& bound) {
  // A control without a hint gets no tool; if a hint comes later, Changed adds it.
  if (bound.control->Hint().empty()) return;
  TOOLINFOA tool = ToolOf(bound.hwnd);
  // TTF_IDISHWND makes the control's handle the tool's ID; TTF_SUBCLASS lets the tooltip watch the
  // control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.lpszText = const_cast<char*>(bound.control->Hint().c_str());
  SendMessageA(tooltip_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32ConfigWindow::Layout() {
  RECT client{};
  GetClientRect(hwnd(), &client);
  // The layout is computed against the current client size, so each resize places the controls
  // anew.
  const Size size{client.right, client.bottom};
  for (Bound& bound : controls_) {
    Bounds at = ClientBounds(*bound.layout, size);
    // A width of zero in the layout means the control is as wide as its text, measured with the
    // window's font selected into the control's DC.
    if (at.width == 0) {
      // Sized to its caption.
      const WindowDC dc(bound.hwnd);
      const SelectedObject font(dc.get(), font_.get());
      const std::string text = WindowText(bound.hwnd);
      SIZE extent{};
      GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
      at.width = extent.cx;
    }
    // A combo box's window height covers its dropped-down list, so it is set to the drop height
    // whatever the layout says.
    if (bound.layout->kind == ControlKind::ComboBox) at.height = kComboDropHeight;
    SetWindowPos(bound.hwnd, nullptr, at.left, at.top, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

TOOLINFOA Win32ConfigWindow::ToolOf(HWND control) const {
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;  // what every version of the tooltip control takes
  tool.hwnd = hwnd();
  // The control's handle as ID, matching the TTF_IDISHWND flag its tool was added with.
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  return tool;
}

Win32ConfigWindow::Bound* Win32ConfigWindow::Find(HWND control) {
  const auto found = by_hwnd_.find(control);
  // Null for windows that are not controls of this form.
  return found == by_hwnd_.end() ? nullptr : &controls_[found->second];
}

Win32ConfigWindow::Bound* Win32ConfigWindow::Find(const TControl& control) {
  // A linear search over the controls, for calls that come from the form's side.
  for (Bound& bound : controls_)
    if (bound.control == &control) return &bound;
  return nullptr;
}

// ---- showing ----

void Win32ConfigWindow::SetShown(bool shown) {
  // Only the state: the caller shows or hides the window itself.
  shown_ = shown;
  ListenToKeys(shown);
  list_->SetShown(shown);
}

void Win32ConfigWindow::Show() {
  if (!shown_) SetShown(true);
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  // When no child of the window has the focus, it goes to the first control in the Tab order.
  if (!GetFocus() || !IsChild(hwnd(), GetFocus())) {
    HWND first = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
    if (first) SetFocus(first);
  }
  // Called after the window is visible and focused, so the form's handler sees the window as the
  // user does.
  form_.FormShow();
}

void Win32ConfigWindow::BringToFront() {
  // A hidden window stays hidden.
  if (!shown_) return;
  if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  // NOTE: the system lets a process take the foreground only while it has the user's last
  // input, as the host has when its user asks for the window; otherwise the window flashes.
  SetForegroundWindow(hwnd());
  BringWindowToTop(hwnd());
}

void Win32ConfigWindow::ShowModal() {
  // A modal run needs the window hidden at the start, since its loop ends when the window is
  // hidden again.
  if (shown_) throw PlatformError("Cannot make a visible window modal");
  const DWORD thread = GetCurrentThreadId();
  std::vector<HWND> others;
  EnumThreadWindows(thread, &CollectWindow, reinterpret_cast<LPARAM>(&others));
  for (const HWND window : others) {
    // Only visible, enabled windows are disabled and recorded, so Hide enables again just the
    // windows this run turned off.
    if (window != hwnd() && IsWindowVisible(window) && IsWindowEnabled(window)) {
      disabled_by_modal_.push_back(window);
      EnableWindow(window, FALSE);
    }
  }
  Show();
  MSG message;
  // Hide, reached through the form's Close, clears shown_ and ends the loop.
  while (shown_) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    // Zero means WM_QUIT was taken, -1 a failed call.
    if (got <= 0) {
      // The application is quitting: close, and leave the quit for the loop outside.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      // The form gets its chance to close first; if the window is still shown after that, it is
      // hidden anyway.
      if (shown_) form_.Close();
      if (shown_) Hide();
      break;
    }
    // The message hook has already done the dialog navigation and the shortcuts.
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void Win32ConfigWindow::Hide() {
  // Re-enabled before hiding, so that the system activates the window that was active.
  for (const HWND window : disabled_by_modal_) EnableWindow(window, TRUE);
  disabled_by_modal_.clear();
  ShowWindow(hwnd(), SW_HIDE);
  if (shown_) SetShown(false);
}

// ---- state to window ----

void Win32ConfigWindow::Changed(TControl& control, Aspect aspect) {
  // Controls without a window here are ignored.
  Bound* bound = Find(control);
  if (!bound) return;
  // While the flag is set, the EN_CHANGE that SetWindowTextA triggers is not taken back into the
  // edit's Text.
  const ScopedFlag showing(showing_state_);
  switch (aspect) {
    case Aspect::Caption:
      if (const std::string* caption = CaptionOf(control)) SetWindowTextA(bound->hwnd, caption->c_str());
      break;
    case Aspect::Hint: {
      TOOLINFOA tool = ToolOf(bound->hwnd);
      // TTM_GETTOOLINFOA succeeds only for a tool that exists, that is when the hint was not empty
      // at creation; otherwise the tool is added now.
      if (SendMessageA(tooltip_.get(), TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool))) {
        tool.lpszText = const_cast<char*>(control.Hint().c_str());
        SendMessageA(tooltip_.get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
      } else {
        AddTooltip(*bound);
      }
      break;
    }
    case Aspect::Enabled:
      // Enabled and Visible come only from buttons, so the cast holds.
      EnableWindow(bound->hwnd, static_cast<TButton&>(control).Enabled ? TRUE : FALSE);
      break;
    case Aspect::Visible:
      ShowWindow(bound->hwnd, static_cast<TButton&>(control).Visible ? SW_SHOWNA : SW_HIDE);
      break;
    case Aspect::Text:
      SetWindowTextA(bound->hwnd, static_cast<TEdit&>(control).Text().c_str());
      break;
    case Aspect::Checked:
      SendMessageA(bound->hwnd, BM_SETCHECK, static_cast<TCheckBox&>(control).Checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Aspect::ItemIndex:
      SendMessageA(bound->hwnd, CB_SETCURSEL, static_cast<WPARAM>(static_cast<TComboBox&>(control).ItemIndex()), 0);
      break;
    case Aspect::Alignment: {
      // The edit takes a new alignment only when its window is made anew; should that fail,
      // the old one stays.
      const HWND old = bound->hwnd;
      const bool had_focus = GetFocus() == old;
      // Made first; if this throws, the old window and all its bindings are untouched.
      const HWND fresh = CreateControl(*bound);
      TOOLINFOA tool = ToolOf(old);
      // The tooltip and the subclass of the old window go before the new window is bound.
      SendMessageA(tooltip_.get(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
      bound->subclass.reset();
      by_hwnd_.erase(old);
      bound->hwnd = fresh;
      // The index comes from the Bound's place in controls_.
      by_hwnd_[fresh] = static_cast<std::size_t>(bound - controls_.data());
      Attach(*bound);
      // Placed right after the old window in the z-order, so it takes the old one's place in the
      // Tab order.
      SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      DestroyWindow(old);
      // The new window was made with an empty rectangle, so everything is laid out again.
      Layout();
      if (had_focus) SetFocus(fresh);
      break;
    }
    case Aspect::Down:
      break;  // shown at the next repaint
  }
}

void Win32ConfigWindow::Focus(TControl& control) {
  if (Bound* bound = Find(control)) SetFocus(bound->hwnd);
}

// ---- window to state ----

void Win32ConfigWindow::Command(Bound& bound, UINT code) {
  switch (bound.layout->kind) {
    case ControlKind::BitBtn:
      if (code == BN_CLICKED) Run([&] { static_cast<TButton&>(*bound.control).Click(); });
      break;
    case ControlKind::CheckBox:
      if (code == BN_CLICKED)
        static_cast<TCheckBox&>(*bound.control).Checked.Take(SendMessageA(bound.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case ControlKind::Edit:
    case ControlKind::FilteredEdit:
      // Echoes of a value being shown are ignored; see showing_state_.
      if (code == EN_CHANGE && !showing_state_) static_cast<TEdit&>(*bound.control).Text.Take(WindowText(bound.hwnd));
      break;
    case ControlKind::ComboBox:
      if (code == CBN_SELCHANGE) {
        auto& combo = static_cast<TComboBox&>(*bound.control);
        // The index is taken into the state before the form's Change handler runs, so the handler
        // sees the new selection.
        combo.ItemIndex.Take(static_cast<int>(SendMessageA(bound.hwnd, CB_GETCURSEL, 0, 0)));
        Run([&] { combo.Change(); });
      }
      break;
    default:
      break;
  }
}

// ---- procedures ----

LRESULT CALLBACK Win32ConfigWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The property is set by the Subclass call in the constructor; a window without it gets default
  // handling.
  auto* self = static_cast<Win32ConfigWindow*>(GetPropA(hwnd, kSelfProperty));
  if (!self) return DefWindowProcA(hwnd, message, wparam, lparam);
  try {
    return self->Handle(message, wparam, lparam);
  } catch (...) {
    // Nothing escapes a window procedure.
    return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

LRESULT Win32ConfigWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Closing goes through the form; the window is not destroyed here and can be shown again.
      Run([&] { form_.Close(); });
      return 0;
    case WM_COMMAND: {
      // A cancel command that no control sent (lparam zero) closes the form just as WM_CLOSE does.
      if (lparam == 0 && LOWORD(wparam) == IDCANCEL) {
        Run([&] { form_.Close(); });
        return 0;
      }
      if (Bound* bound = Find(reinterpret_cast<HWND>(lparam))) Command(*bound, HIWORD(wparam));
      return 0;
    }
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lparam);
      // Only the list's notifications are answered; any other gives 0.
      return list_->Sends(header.hwndFrom) ? list_->Notify(header) : 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (Bound* bound = Find(item.hwndItem); bound && bound->layout->kind == ControlKind::BitBtn) {
        DrawButton(*bound, item);
        // TRUE tells the system the button has been drawn.
        return TRUE;
      }
      break;
    }
    case WM_GETMINMAXINFO: {
      // NOTE: the minimum counts a frame, caption and menu bar as tall as the design's; a
      // system whose frame is thinner would otherwise stretch the window beyond its design
      // size, so the design size is the floor there.
      RECT frame{0, 0, kDesignClientSize.cx, kDesignClientSize.cy};
      AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
      auto& info = *reinterpret_cast<MINMAXINFO*>(lparam);
      // The smaller of the two, so the floor never exceeds the window at its design size.
      info.ptMinTrackSize.x = std::min<LONG>(kMinimumWindowSize.cx, frame.right - frame.left);
      info.ptMinTrackSize.y = std::min<LONG>(kMinimumWindowSize.cy, frame.bottom - frame.top);
      return 0;
    }
    case WM_SIZE:
      // A minimized window has no client area worth laying out.
      if (wparam != SIZE_MINIMIZED) {
        Layout();
        // Column widths are read back after the list's new size is set.
        list_->PullColumnWidths();
        // The client width and height from the message, passed to the form.
        Run([&] { form_.SetClientSize(Size{LOWORD(lparam), HIWORD(lparam)}); });
      }
      return 0;
    case WM_ACTIVATE:
      // The focus comes back to the control that had it when the window was left.
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Only children of this window are remembered as the focus to restore.
        if (focus && IsChild(hwnd(), focus)) last_focus_ = focus;
      } else if (last_focus_ && IsWindow(last_focus_) && IsWindowVisible(last_focus_)) {
        SetFocus(last_focus_);
        // Returning 0 keeps DefWindowProcA from moving the focus elsewhere after it has been
        // restored.
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd(), message, wparam, lparam);
}

LRESULT CALLBACK Win32ConfigWindow::ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = static_cast<Win32ConfigWindow*>(GetPropA(hwnd, kSelfProperty));
  // A window without the property, or one no longer in by_hwnd_, gets default handling.
  Bound* bound = self ? self->Find(hwnd) : nullptr;
  if (!bound) return DefWindowProcA(hwnd, message, wparam, lparam);
  try {
    return bound->layout->kind == ControlKind::BitBtn ? self->HandleButton(*bound, message, wparam, lparam)
                                                      : self->HandleEdit(*bound, message, wparam, lparam);
  } catch (...) {
    // After a failure the message goes to the control's original procedure, so the control still
    // does its own handling.
    return CallWindowProcA(bound->subclass.base(), hwnd, message, wparam, lparam);
  }
}

}  // namespace quib
