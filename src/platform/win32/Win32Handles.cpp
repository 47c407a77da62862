// This module's handle, and the guards that do more than free a handle.
#include "platform/win32/Win32Handles.h"

namespace quib::win32 {

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

ClipboardOpen::ClipboardOpen(HWND owner, int attempts) {
  for (int attempt = 0; attempt < attempts && !open_; ++attempt) {
    if (attempt) Sleep(10);
    open_ = OpenClipboard(owner) != 0;
  }
}

Subclass::Subclass(HWND window, const char* property, void* self, WNDPROC procedure)
    : window_(window), property_(property) {
  SetPropA(window, property, self);
  base_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

void Subclass::reset() {
  // A window destroyed first took its procedure and its properties with it.
  if (window_ && IsWindow(window_)) {
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_));
    RemovePropA(window_, property_);
  }
  window_ = nullptr;
}

}  // namespace quib::win32
