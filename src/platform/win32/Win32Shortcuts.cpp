// The configuration window's keyboard: a thread message hook, installed while a window is
// shown, gives both a modal and a modeless showing the dialog navigation, the form's menu
// shortcuts and the Alt accelerators of the captions.
#include <algorithm>
#include <vector>

#include "platform/win32/Win32ConfigWindow.h"
#include "ui/AdvConfigFormUnit.h"
#include "ui/SystemCodes.h"

namespace quib {

using namespace win32;

static_assert(key::kDelete == VK_DELETE && key::kEscape == VK_ESCAPE);

namespace {

/// The shown windows of this thread, and the hook that hands them the thread's keys.
struct Listeners {
  std::vector<Win32ConfigWindow*> windows;
  WindowsHook hook;
};
Listeners g_listeners;

}  // namespace

void Win32ConfigWindow::ListenToKeys(bool listen) {
  std::vector<Win32ConfigWindow*>& windows = g_listeners.windows;
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  if (listen) {
    windows.push_back(this);
    if (!g_listeners.hook.get())
      g_listeners.hook.reset(SetWindowsHookExA(WH_GETMESSAGE, &MessageHook, nullptr, GetCurrentThreadId()));
  } else if (windows.empty()) {
    g_listeners.hook.reset();
  }
}

LRESULT CALLBACK Win32ConfigWindow::MessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG& message = *reinterpret_cast<MSG*>(lparam);
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
      // A copy: a handler may close a window and change the list.
      const std::vector<Win32ConfigWindow*> shown = g_listeners.windows;
      for (Win32ConfigWindow* window : shown) {
        if (window->PreTranslate(message)) {
          message.message = WM_NULL;
          break;
        }
      }
    }
  }
  return CallNextHookEx(g_listeners.hook.get(), code, wparam, lparam);
}

bool Win32ConfigWindow::PreTranslate(MSG& message) {
  if (message.hwnd != hwnd() && !IsChild(hwnd(), message.hwnd)) return false;
  if (RunShortcut(message)) return true;
  if (message.message == WM_SYSCHAR && RunAccelerator(static_cast<char>(message.wParam))) return true;
  return IsDialogMessageA(hwnd(), &message) != FALSE;
}

bool Win32ConfigWindow::RunShortcut(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  const auto vk = static_cast<unsigned>(message.wParam);
  const Bound* target = Find(message.hwnd);
  const bool in_edit = target && IsEdit(*target->layout);
  for (TMenuItem* item : form_.ShortcutItems()) {
    if (!shortcut::Matches(item->ShortCut, vk, shift, ctrl, alt)) continue;
    // Del and Shift+Del in a text field delete and cut there, as they do in every field.
    if (vk == key::kDelete && in_edit) return false;
    // Esc first closes a dropped-down list.
    if (vk == key::kEscape && target && target->layout->kind == ControlKind::ComboBox &&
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

}  // namespace quib
