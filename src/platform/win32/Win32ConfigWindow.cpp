// The configuration window's Win32 controls, created from the layout table and bound to the
// form's state objects.
#include "platform/win32/Win32ConfigWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <string>

#include "platform/win32/Win32Error.h"
#include "ui/AdvConfigFormUnit.h"
#include "ui/ScopedFlag.h"

namespace quib {

using namespace win32;

namespace {

constexpr char kWindowClass[] = "QuibVaultConfiguration";
constexpr char kSelfProperty[] = "QuibVault.Window";
constexpr int kFirstControlId = 100;
/// Height of the combo box with its list dropped down.
constexpr int kComboDropHeight = 320;
constexpr WORD kMainIcon = 1;

/// The visible windows of this thread, for the message hook.
std::vector<Win32ConfigWindow*> g_shown;
HHOOK g_hook = nullptr;

COLORREF ToColorRef(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
  return RGB(Red(color), Green(color), Blue(color));
}

std::string WindowText(HWND window) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

const std::string* CaptionOf(TControl& control) {
  if (auto* button = dynamic_cast<TButton*>(&control)) return &(*button).Caption();
  if (auto* check = dynamic_cast<TCheckBox*>(&control)) return &(*check).Caption();
  if (auto* label = dynamic_cast<TLabel*>(&control)) return &(*label).Caption();
  if (auto* group = dynamic_cast<TGroupBox*>(&control)) return &(*group).Caption();
  return nullptr;
}

bool IsEdit(const ControlLayout& layout) {
  return layout.kind == ControlKind::Edit || layout.kind == ControlKind::FilteredEdit;
}

void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = DefWindowProcA;  // replaced per window right after creation
  window_class.hInstance = ThisModule();
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  window_class.hIcon = static_cast<HICON>(LoadImageA(ThisModule(), MAKEINTRESOURCEA(kMainIcon), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(LoadImageA(ThisModule(), MAKEINTRESOURCEA(kMainIcon), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  if (!RegisterClassExA(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    ThrowLastError("RegisterClassExA");
  registered = true;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// NOTE: no WS_CLIPCHILDREN: a group box paints only its frame, and the window's own
// background must show through it.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

}  // namespace

template <class Fn>
void Win32ConfigWindow::Run(Fn&& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    MessageBoxA(hwnd_, failure.what(), "QuibVault", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxA(hwnd_, "Unknown failure", "QuibVault", MB_OK | MB_ICONERROR);
  }
}

Win32ConfigWindow::Win32ConfigWindow(TAdvConfigForm& form) : form_(form) {
  RegisterWindowClass();
  RECT frame{0, 0, kDesignClientSize.cx, kDesignClientSize.cy};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;
  hwnd_ = CreateWindowExA(kWindowExStyle, kWindowClass, form.Caption.c_str(), kWindowStyle, left, top,
                          width, height, nullptr, nullptr, ThisModule(), nullptr);
  if (!hwnd_) ThrowLastError("CreateWindowExA");
  SetPropA(hwnd_, kSelfProperty, this);
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
  // The window's own system menu offers no resizing: the border is fixed.
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
  // NOTE: the design's font, whatever the system's font size; Wine substitutes a face
  // of the same metrics when it has no "MS Sans Serif".
  font_ = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                             ThisModule(), nullptr);
  SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
  CreateControls();
  form_.lvwClipboard.rows_view = this;
  rows_stale_ = true;  // shown with the window
}

Win32ConfigWindow::~Win32ConfigWindow() {
  if (shown_) SetShown(false);
  for (const HWND window : disabled_by_modal_) EnableWindow(window, TRUE);
  form_.lvwClipboard.rows_view = nullptr;
  for (Bound& bound : controls_) {
    bound.control->view = nullptr;
    if (bound.glyph) DestroyIcon(bound.glyph);
  }
  if (hwnd_) {
    // Controls and the tooltip window go with their parent.
    SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    RemovePropA(hwnd_, kSelfProperty);
    DestroyWindow(hwnd_);
  }
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  if (font_) DeleteObject(font_);
}

void Win32ConfigWindow::CreateControls() {
  const auto layout = FormLayout();
  controls_.reserve(layout.size());
  for (const ControlLayout& row : layout) {
    Bound& bound = controls_.emplace_back(Bound{&row, &row.control(form_)});
    CreateControl(bound);
    by_hwnd_[bound.hwnd] = controls_.size() - 1;
    bound.control->view = this;
  }
  // Group boxes lie under the controls they hold; the tab order, which follows the order of
  // the others, does not include them.
  for (const Bound& bound : controls_)
    if (bound.layout->kind == ControlKind::GroupBox)
      SetWindowPos(bound.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Layout();
}

void Win32ConfigWindow::CreateControl(Bound& bound) {
  const ControlLayout& layout = *bound.layout;
  const int id = kFirstControlId + static_cast<int>(&layout - FormLayout().data());
  const char* window_class = "Button";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD ex_style = 0;
  std::string caption;
  if (const std::string* text = CaptionOf(*bound.control)) caption = *text;
  if (layout.tab >= 0) style |= WS_TABSTOP;
  switch (layout.kind) {
    case ControlKind::GroupBox:
      style |= BS_GROUPBOX;
      break;
    case ControlKind::ListView:
      window_class = WC_LISTVIEWA;
      style |= WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER;
      break;
    case ControlKind::BitBtn:
      style |= BS_OWNERDRAW;
      break;
    case ControlKind::Label:
      window_class = "Static";
      style |= SS_LEFT | SS_NOTIFY;
      // A label of fixed height centres its one line; the preview ends in an ellipsis.
      if (layout.bounds.height > 13) style |= SS_CENTERIMAGE;
      if (layout.name == "lblDateExample") style |= SS_ENDELLIPSIS | SS_NOPREFIX;
      break;
    case ControlKind::FilteredEdit:
    case ControlKind::Edit: {
      window_class = "Edit";
      ex_style |= WS_EX_CLIENTEDGE;
      style |= ES_AUTOHSCROLL;
      if (auto* edit = dynamic_cast<TLDEdit*>(bound.control)) style |= AlignmentStyle(edit->Alignment);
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
  bound.hwnd = CreateWindowExA(ex_style, window_class, caption.c_str(), style, 0, 0, 0, 0, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ThisModule(), nullptr);
  if (!bound.hwnd) ThrowLastError("CreateWindowExA");
  SendMessageA(bound.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

  switch (layout.kind) {
    case ControlKind::ListView: {
      auto& list = static_cast<TSmartListView&>(*bound.control);
      SendMessageA(bound.hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
      for (std::size_t i = 0; i < list.Columns.size(); ++i) {
        const TListColumn& column = list.Columns[i];
        LVCOLUMNA lv{};
        lv.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        lv.fmt = column.Alignment == TListColumn::Align::Center ? LVCFMT_CENTER : LVCFMT_LEFT;
        lv.cx = column.Width();
        lv.pszText = const_cast<char*>(column.Caption.c_str());
        SendMessageA(bound.hwnd, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&lv));
      }
      break;
    }
    case ControlKind::BitBtn: {
      const auto& button = static_cast<TBitBtnNew&>(*bound.control);
      if (!button.Glyph.empty())
        bound.glyph = static_cast<HICON>(LoadImageA(ThisModule(), button.Glyph.resource.c_str(), IMAGE_ICON,
                                                    button.Glyph.size.cx, button.Glyph.size.cy, 0));
      break;
    }
    case ControlKind::FilteredEdit:
    case ControlKind::Edit:
      SendMessageA(bound.hwnd, EM_LIMITTEXT, static_cast<TEdit&>(*bound.control).MaxLength, 0);
      break;
    case ControlKind::ComboBox: {
      auto& combo = static_cast<TComboBox&>(*bound.control);
      for (const std::string& item : combo.Items)
        SendMessageA(bound.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      SendMessageA(bound.hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
      break;
    }
    case ControlKind::CheckBox:
      SendMessageA(bound.hwnd, BM_SETCHECK, static_cast<TCheckBox&>(*bound.control).Checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
  if (auto* button = dynamic_cast<TButton*>(bound.control); button && !button->Enabled) EnableWindow(bound.hwnd, FALSE);
  const bool visible = [&] {
    auto* button = dynamic_cast<TButton*>(bound.control);
    return !button || button->Visible;
  }();
  if (visible) ShowWindow(bound.hwnd, SW_SHOWNA);

  if (layout.kind == ControlKind::BitBtn || IsEdit(layout)) {
    SetPropA(bound.hwnd, kSelfProperty, this);
    bound.base_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(bound.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc)));
  }
  AddTooltip(bound);
}

void Win32ConfigWindow::AddTooltip(Bound& bound) {
  if (bound.control->Hint().empty()) return;
  TOOLINFOA tool = ToolOf(bound.hwnd);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.lpszText = const_cast<char*>(bound.control->Hint().c_str());
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32ConfigWindow::Layout() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const Size size{client.right, client.bottom};
  for (Bound& bound : controls_) {
    Bounds at = ClientBounds(*bound.layout, size);
    if (at.width == 0) {
      // Sized to its caption.
      HDC dc = GetDC(bound.hwnd);
      HGDIOBJ old = SelectObject(dc, font_);
      const std::string text = WindowText(bound.hwnd);
      SIZE extent{};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(bound.hwnd, dc);
      at.width = extent.cx;
    }
    if (bound.layout->kind == ControlKind::ComboBox) at.height = kComboDropHeight;
    SetWindowPos(bound.hwnd, nullptr, at.left, at.top, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HWND Win32ConfigWindow::ListWindow() { return Find(form_.lvwClipboard)->hwnd; }

TOOLINFOA Win32ConfigWindow::ToolOf(HWND control) const {
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;  // what every version of the tooltip control takes
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  return tool;
}

Win32ConfigWindow::Bound* Win32ConfigWindow::Find(HWND control) {
  const auto found = by_hwnd_.find(control);
  return found == by_hwnd_.end() ? nullptr : &controls_[found->second];
}

Win32ConfigWindow::Bound* Win32ConfigWindow::Find(const TControl& control) {
  for (Bound& bound : controls_)
    if (bound.control == &control) return &bound;
  return nullptr;
}

// ---- showing ----

void Win32ConfigWindow::SetShown(bool shown) {
  shown_ = shown;
  if (shown) {
    g_shown.push_back(this);
    if (!g_hook) g_hook = SetWindowsHookExA(WH_GETMESSAGE, &MessageHook, nullptr, GetCurrentThreadId());
  } else {
    g_shown.erase(std::remove(g_shown.begin(), g_shown.end(), this), g_shown.end());
    if (g_shown.empty() && g_hook) {
      UnhookWindowsHookEx(g_hook);
      g_hook = nullptr;
    }
  }
}

void Win32ConfigWindow::Show() {
  if (!shown_) SetShown(true);
  if (rows_stale_) RowsReset();
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  if (!GetFocus() || !IsChild(hwnd_, GetFocus())) {
    HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (first) SetFocus(first);
  }
  form_.FormShow();
}

void Win32ConfigWindow::BringToFront() {
  if (!shown_) return;
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  // NOTE: the system lets a process take the foreground only while it has the user's last
  // input, as the host has when its user asks for the window; otherwise the window flashes.
  SetForegroundWindow(hwnd_);
  BringWindowToTop(hwnd_);
}

void Win32ConfigWindow::ShowModal() {
  if (shown_) throw PlatformError("Cannot make a visible window modal");
  const DWORD thread = GetCurrentThreadId();
  std::vector<HWND> others;
  EnumThreadWindows(thread, &CollectWindow, reinterpret_cast<LPARAM>(&others));
  for (const HWND window : others) {
    if (window != hwnd_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
      disabled_by_modal_.push_back(window);
      EnableWindow(window, FALSE);
    }
  }
  modal_ = true;
  Show();
  MSG message;
  while (shown_) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The application is quitting: close, and leave the quit for the loop outside.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      if (shown_) form_.Close();
      if (shown_) Hide();
      break;
    }
    // The message hook has already done the dialog navigation and the shortcuts.
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  modal_ = false;
}

void Win32ConfigWindow::Hide() {
  // Re-enabled before hiding, so that the system activates the window that was active.
  for (const HWND window : disabled_by_modal_) EnableWindow(window, TRUE);
  disabled_by_modal_.clear();
  ShowWindow(hwnd_, SW_HIDE);
  if (shown_) SetShown(false);
}

// ---- state to window ----

void Win32ConfigWindow::Changed(TControl& control, Aspect aspect) {
  Bound* bound = Find(control);
  if (!bound) return;
  const ScopedFlag showing(showing_state_);
  switch (aspect) {
    case Aspect::Caption:
      if (const std::string* caption = CaptionOf(control)) SetWindowTextA(bound->hwnd, caption->c_str());
      break;
    case Aspect::Hint: {
      TOOLINFOA tool = ToolOf(bound->hwnd);
      if (SendMessageA(tooltip_, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool))) {
        tool.lpszText = const_cast<char*>(control.Hint().c_str());
        SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
      } else {
        AddTooltip(*bound);
      }
      break;
    }
    case Aspect::Enabled:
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
      // The edit takes a new alignment only when its window is created anew.
      const HWND old = bound->hwnd;
      const bool had_focus = GetFocus() == old;
      by_hwnd_.erase(old);
      SetWindowLongPtrA(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(bound->base_proc));
      RemovePropA(old, kSelfProperty);
      TOOLINFOA tool = ToolOf(old);
      SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
      CreateControl(*bound);
      by_hwnd_[bound->hwnd] = static_cast<std::size_t>(bound - controls_.data());
      SetWindowPos(bound->hwnd, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      DestroyWindow(old);
      Layout();
      if (had_focus) SetFocus(bound->hwnd);
      break;
    }
    case Aspect::Down:
      break;  // shown at the next repaint
  }
}

void Win32ConfigWindow::Focus(TControl& control) {
  if (Bound* bound = Find(control)) SetFocus(bound->hwnd);
}

// ---- rows ----

// NOTE: while the window is hidden the list hears nothing: Wine's list view does real work
// for every change of a list nobody sees. The rows are shown anew when the window is.

void Win32ConfigWindow::RowsAppended() {
  if (!shown_) {
    rows_stale_ = true;
    return;
  }
  const HWND list = ListWindow();
  // The list repaints the new rows, where they are in view; the others did not change.
  SendMessageA(list, LVM_SETITEMCOUNT, form_.lvwClipboard.Count(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
}

void Win32ConfigWindow::RowDeleted(std::size_t index) {
  if (!shown_) {
    rows_stale_ = true;
    return;
  }
  const HWND list = ListWindow();
  const ScopedFlag showing(showing_state_);
  // The list moves its selection of the rows below up by one.
  SendMessageA(list, LVM_DELETEITEM, index, 0);
  if (static_cast<std::size_t>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) != form_.lvwClipboard.Count())
    RowsReset();
}

void Win32ConfigWindow::RowsReset() {
  if (!shown_) {
    rows_stale_ = true;
    return;
  }
  rows_stale_ = false;
  const HWND list = ListWindow();
  const ScopedFlag showing(showing_state_);
  const auto shown_count = static_cast<std::size_t>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  const std::size_t count = form_.lvwClipboard.Count();
  if (shown_count != count) SendMessageA(list, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
  ShowSelection();
  // Rows that went leave space to erase; otherwise every row in view paints itself.
  InvalidateRect(list, nullptr, shown_count > count);
}

void Win32ConfigWindow::ShowSelection() {
  // Only the rows whose selection differs are touched: a list selects and deselects one
  // row at a time, and all of them at once costs a step for every row.
  const HWND list = ListWindow();
  const TSmartListView& rows = form_.lvwClipboard;
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  std::vector<int> shown;
  // NOTE: finding the next selected row walks every row in Wine's list; the count is kept.
  if (SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0)
    for (int i = -1; (i = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
      shown.push_back(i);
  item.state = 0;
  for (const int i : shown)
    if (static_cast<std::size_t>(i) >= rows.Count() || !rows.Item(static_cast<std::size_t>(i)).Selected)
      SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED;
  for (std::size_t i = 0; i < rows.Count(); ++i)
    if (rows.Item(i).Selected && !std::binary_search(shown.begin(), shown.end(), static_cast<int>(i)))
      SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
}

void Win32ConfigWindow::RowSelected(std::size_t index, bool selected) {
  if (!shown_) {
    rows_stale_ = true;
    return;
  }
  const ScopedFlag showing(showing_state_);
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  SendMessageA(ListWindow(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

void Win32ConfigWindow::ColumnResized(std::size_t column) {
  SendMessageA(ListWindow(), LVM_SETCOLUMNWIDTH, column,
               form_.lvwClipboard.ColumnWidth(column));
}

void Win32ConfigWindow::PullSelection() {
  // A list that has not shown the rows' latest state has no selection of the user's to give.
  if (!shown_ || rows_stale_) return;
  const HWND list = ListWindow();
  TSmartListView& rows = form_.lvwClipboard;
  for (std::size_t i = 0; i < rows.Count(); ++i) rows.TakeSelected(i, false);
  if (SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0) return;
  for (int i = -1; (i = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
    if (static_cast<std::size_t>(i) < rows.Count()) rows.TakeSelected(static_cast<std::size_t>(i), true);
}

void Win32ConfigWindow::PullColumnWidths() {
  const HWND list = ListWindow();
  TSmartListView& rows = form_.lvwClipboard;
  for (std::size_t i = 0; i < rows.Columns.size(); ++i) {
    const int shown = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, i, 0));
    rows.Columns[i].SetWidth(shown);
    // A divider dragged below the column's minimum springs back to it.
    if (shown < rows.ColumnWidth(i)) ColumnResized(i);
  }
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
      if (code == EN_CHANGE && !showing_state_) static_cast<TEdit&>(*bound.control).Text.Take(WindowText(bound.hwnd));
      break;
    case ControlKind::ComboBox:
      if (code == CBN_SELCHANGE) {
        static_cast<TComboBox&>(*bound.control).ItemIndex.Take(static_cast<int>(SendMessageA(bound.hwnd, CB_GETCURSEL, 0, 0)));
        Run([&] { form_.cboDateFormatChange(); });
      }
      break;
    default:
      break;
  }
}

LRESULT Win32ConfigWindow::Notify(NMHDR& header) {
  TSmartListView& rows = form_.lvwClipboard;
  switch (header.code) {
    case LVN_GETDISPINFOA:
    case LVN_GETDISPINFOW: {
      auto& info = reinterpret_cast<NMLVDISPINFOA&>(header);
      LVITEMA& item = info.item;
      if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= rows.Count() ||
          !item.pszText || item.cchTextMax <= 0)
        return 0;
      const TListItem& entry = std::as_const(rows).Item(static_cast<std::size_t>(item.iItem));
      const std::string* text = item.iSubItem == 0 ? &entry.Caption
                                : static_cast<std::size_t>(item.iSubItem) <= entry.SubItems.size()
                                    ? &entry.SubItems[static_cast<std::size_t>(item.iSubItem) - 1]
                                    : nullptr;
      static const std::string kNone;
      if (!text) text = &kNone;
      if (header.code == LVN_GETDISPINFOA) {
        const std::size_t length = std::min(text->size(), static_cast<std::size_t>(item.cchTextMax - 1));
        text->copy(item.pszText, length);
        item.pszText[length] = '\0';
      } else {
        auto* wide = reinterpret_cast<wchar_t*>(item.pszText);
        const int length = MultiByteToWideChar(CP_ACP, 0, text->data(),
                                               static_cast<int>(std::min<std::size_t>(text->size(), item.cchTextMax - 1)),
                                               wide, item.cchTextMax - 1);
        wide[std::max(length, 0)] = L'\0';
      }
      return 0;
    }
    case LVN_ITEMCHANGED: {
      if (showing_state_) return 0;
      const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
      if (!(change.uChanged & LVIF_STATE) || !((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) return 0;
      const bool selected = (change.uNewState & LVIS_SELECTED) != 0;
      if (change.iItem < 0) {
        for (std::size_t i = 0; i < rows.Count(); ++i) rows.TakeSelected(i, selected);
      } else if (static_cast<std::size_t>(change.iItem) < rows.Count()) {
        rows.TakeSelected(static_cast<std::size_t>(change.iItem), selected);
      }
      return 0;
    }
    case LVN_ODSTATECHANGED: {
      if (showing_state_) return 0;
      const auto& change = reinterpret_cast<NMLVODSTATECHANGE&>(header);
      const bool selected = (change.uNewState & LVIS_SELECTED) != 0;
      for (int i = std::max(change.iFrom, 0); i <= change.iTo && static_cast<std::size_t>(i) < rows.Count(); ++i)
        rows.TakeSelected(static_cast<std::size_t>(i), selected);
      return 0;
    }
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW:
      PullColumnWidths();
      return 0;
    default:
      return 0;
  }
}

// ---- drawing ----

void Win32ConfigWindow::DrawButton(Bound& bound, const DRAWITEMSTRUCT& item) {
  const auto& button = static_cast<TBitBtnNew&>(*bound.control);
  const Rect client{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  ButtonDrawState state;
  state.enabled = !(item.itemState & ODS_DISABLED);
  state.pressed = (item.itemState & ODS_SELECTED) != 0;
  state.mouse_over = bound.mouse_over && state.enabled;
  state.focused = (item.itemState & ODS_FOCUS) != 0;
  state.focus_mark = !(item.itemState & ODS_NOFOCUSRECT);
  const ButtonFace face = button.Face(client, state);
  HDC dc = item.hDC;

  const RECT frame{face.frame.left, face.frame.top, face.frame.right, face.frame.bottom};
  HBRUSH fill = CreateSolidBrush(ToColorRef(face.fill));
  FillRect(dc, &frame, fill);
  DeleteObject(fill);
  HBRUSH border = CreateSolidBrush(ToColorRef(face.border));
  FrameRect(dc, &frame, border);
  DeleteObject(border);

  const std::string caption = button.Caption;
  HGDIOBJ old_font = SelectObject(dc, font_);
  RECT measured{0, 0, 0, 0};
  if (!caption.empty()) DrawTextA(dc, caption.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
  const Size glyph_size = bound.glyph ? button.Glyph.size : Size{0, 0};
  const GlyphPlacement place = PlaceGlyphAndCaption(face.content, glyph_size, Size{measured.right, measured.bottom},
                                                    button.Layout, button.Margin, button.Spacing);
  if (bound.glyph) {
    if (face.glyph == GlyphState::Disabled)
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bound.glyph), 0, place.glyph.x, place.glyph.y,
                 glyph_size.cx, glyph_size.cy, DST_ICON | DSS_DISABLED);
    else
      DrawIconEx(dc, place.glyph.x, place.glyph.y, bound.glyph, glyph_size.cx, glyph_size.cy, 0, nullptr, DI_NORMAL);
  }
  if (!caption.empty()) {
    SetBkMode(dc, TRANSPARENT);
    RECT text{place.caption.left, place.caption.top, place.caption.right, place.caption.bottom};
    const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    if (face.glyph == GlyphState::Disabled) {
      // Embossed: a highlight one pixel down and right, the grey text above it.
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      RECT shadow = text;
      OffsetRect(&shadow, 1, 1);
      DrawTextA(dc, caption.c_str(), -1, &shadow, format);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextA(dc, caption.c_str(), -1, &text, format);
  }
  SelectObject(dc, old_font);
  if (face.draw_focus_rect) {
    const RECT focus{face.focus_rect.left, face.focus_rect.top, face.focus_rect.right, face.focus_rect.bottom};
    DrawFocusRect(dc, &focus);
  }
}

// ---- keyboard ----

bool Win32ConfigWindow::RunShortcut(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  const auto vk = static_cast<unsigned>(message.wParam);
  const Bound* target = Find(message.hwnd);
  const bool in_edit = target && IsEdit(*target->layout);
  for (TMenuItem* item : {&form_.mnuClearSelected, &form_.mnuFileClearAll, &form_.mnuFileClose}) {
    if (!shortcut::Matches(item->ShortCut, vk, shift, ctrl, alt)) continue;
    // Del and Shift+Del in a text field delete and cut there, as they do in every field.
    if (vk == VK_DELETE && in_edit) return false;
    // Esc first closes a dropped-down list.
    if (vk == VK_ESCAPE && target && target->layout->kind == ControlKind::ComboBox &&
        SendMessageA(target->hwnd, CB_GETDROPPEDSTATE, 0, 0))
      return false;
    Run([&] { item->OnClick(); });
    return true;
  }
  return false;
}

bool Win32ConfigWindow::RunAccelerator(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  for (Bound& bound : controls_) {
    const std::string* caption = CaptionOf(*bound.control);
    if (!caption || AcceleratorOf(*caption) != letter || !IsWindowVisible(bound.hwnd) || !IsWindowEnabled(bound.hwnd))
      continue;
    switch (bound.layout->kind) {
      case ControlKind::Label:
        if (Bound* field = Find(FindLayout(bound.layout->focuses)->control(form_))) SetFocus(field->hwnd);
        return true;
      case ControlKind::BitBtn:
        SetFocus(bound.hwnd);
        Run([&] { static_cast<TButton&>(*bound.control).Click(); });
        return true;
      case ControlKind::CheckBox:
        SetFocus(bound.hwnd);
        SendMessageA(bound.hwnd, BM_CLICK, 0, 0);
        return true;
      default:
        break;
    }
  }
  return false;
}

bool Win32ConfigWindow::PreTranslate(MSG& message) {
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  if (RunShortcut(message)) return true;
  if (message.message == WM_SYSCHAR && RunAccelerator(static_cast<char>(message.wParam))) return true;
  return IsDialogMessageA(hwnd_, &message) != FALSE;
}

LRESULT CALLBACK Win32ConfigWindow::MessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG& message = *reinterpret_cast<MSG*>(lparam);
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
      // A copy: a handler may close a window and change the list.
      const std::vector<Win32ConfigWindow*> shown = g_shown;
      for (Win32ConfigWindow* window : shown) {
        if (window->PreTranslate(message)) {
          message.message = WM_NULL;
          break;
        }
      }
    }
  }
  return CallNextHookEx(g_hook, code, wparam, lparam);
}

// ---- procedures ----

LRESULT CALLBACK Win32ConfigWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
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
      Run([&] { form_.Close(); });
      return 0;
    case WM_COMMAND: {
      if (lparam == 0 && LOWORD(wparam) == IDCANCEL) {
        Run([&] { form_.Close(); });
        return 0;
      }
      if (Bound* bound = Find(reinterpret_cast<HWND>(lparam))) Command(*bound, HIWORD(wparam));
      return 0;
    }
    case WM_NOTIFY:
      return Notify(*reinterpret_cast<NMHDR*>(lparam));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (Bound* bound = Find(item.hwndItem); bound && bound->layout->kind == ControlKind::BitBtn) {
        DrawButton(*bound, item);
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
      info.ptMinTrackSize.x = std::min<LONG>(kMinimumWindowSize.cx, frame.right - frame.left);
      info.ptMinTrackSize.y = std::min<LONG>(kMinimumWindowSize.cy, frame.bottom - frame.top);
      return 0;
    }
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && !controls_.empty()) {
        Layout();
        PullColumnWidths();
        Run([&] { form_.SetClientSize(Size{LOWORD(lparam), HIWORD(lparam)}); });
      }
      return 0;
    case WM_ACTIVATE:
      // The focus comes back to the control that had it when the window was left.
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) last_focus_ = focus;
      } else if (last_focus_ && IsWindow(last_focus_) && IsWindowVisible(last_focus_)) {
        SetFocus(last_focus_);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Win32ConfigWindow::ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = static_cast<Win32ConfigWindow*>(GetPropA(hwnd, kSelfProperty));
  Bound* bound = self ? self->Find(hwnd) : nullptr;
  if (!bound) return DefWindowProcA(hwnd, message, wparam, lparam);
  try {
    return self->HandleControl(*bound, message, wparam, lparam);
  } catch (...) {
    return CallWindowProcA(bound->base_proc, hwnd, message, wparam, lparam);
  }
}

LRESULT Win32ConfigWindow::HandleControl(Bound& bound, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC base = bound.base_proc;
  const HWND hwnd = bound.hwnd;
  if (bound.layout->kind == ControlKind::BitBtn) {
    auto& button = static_cast<TBitBtnNew&>(*bound.control);
    switch (message) {
      case WM_MOUSEMOVE:
        if (!bound.mouse_over) {
          bound.mouse_over = true;
          TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
          TrackMouseEvent(&track);
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        break;
      case WM_MOUSELEAVE:
        bound.mouse_over = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
      case WM_RBUTTONDOWN:
        if (button.RightClick) Run([&] { button.RightClick(button); });
        return 0;
      case WM_LBUTTONDBLCLK:
        // A double-click is two clicks.
        return CallWindowProcA(base, hwnd, WM_LBUTTONDOWN, wparam, lparam);
      default:
        break;
    }
    return CallWindowProcA(base, hwnd, message, wparam, lparam);
  }

  auto& edit = static_cast<TEdit&>(*bound.control);
  auto* filtered = dynamic_cast<TLDEdit*>(&edit);
  switch (message) {
    case WM_GETDLGCODE:
      if (!edit.AutoSelect) return CallWindowProcA(base, hwnd, message, wparam, lparam) & ~DLGC_HASSETSEL;
      break;
    case WM_CHAR:
      if (filtered) {
        char key = static_cast<char>(wparam);
        filtered->KeyPress(key);
        if (key == 0) return 0;
        wparam = static_cast<unsigned char>(key);
      }
      break;
    case WM_PASTE:
      if (filtered) {
        // The clipboard stays as the user left it: only the field takes the admitted text.
        std::string clipboard_text;
        {
          ClipboardOpen clipboard(hwnd);
          if (!clipboard.ok()) return 0;
          HANDLE data = GetClipboardData(CF_TEXT);
          if (!data) return 0;
          GlobalLockGuard locked(data);
          if (!locked.data()) return 0;
          const auto* text = static_cast<const char*>(locked.data());
          clipboard_text.assign(text, strnlen(text, GlobalSize(data)));
        }
        DWORD start = 0, end = 0;
        SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const std::string text = filtered->PastedText(clipboard_text, static_cast<std::size_t>(GetWindowTextLengthA(hwnd)),
                                                      end > start ? end - start : 0);
        SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return 0;
      }
      break;
    case WM_SETTEXT:
    case EM_REPLACESEL:
      if (filtered && lparam) {
        const std::string text = filtered->GetIsStringValid(reinterpret_cast<const char*>(lparam));
        return CallWindowProcA(base, hwnd, message, wparam, reinterpret_cast<LPARAM>(text.c_str()));
      }
      break;
    default:
      break;
  }
  return CallWindowProcA(base, hwnd, message, wparam, lparam);
}

}  // namespace quib
