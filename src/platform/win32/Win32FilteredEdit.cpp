// The window's edit fields: a field that does not select its text on focus, and the
// character filter of the filtered ones on typing, pasting and text set from code.
#include <cstring>
#include <string>

#include "platform/win32/Win32ConfigWindow.h"
#include "ui/LDEdit.h"

namespace quib {

using namespace win32;

LRESULT Win32ConfigWindow::HandleEdit(Bound& bound, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC base = bound.subclass.base();
  const HWND hwnd = bound.hwnd;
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
