// Small RAII guards over the Win32 resources the backend opens (handles, windows, GDI
// objects, hooks, subclassed procedures), and our window ids as the system's handles.
#pragma once

#include <windows.h>

#include <utility>

#include "platform/types.h"

namespace quib::win32 {

inline HWND ToHwnd(WindowId window) { return reinterpret_cast<HWND>(window.value); }
inline WindowId FromHwnd(HWND window) { return WindowId{reinterpret_cast<std::uintptr_t>(window)}; }

/// The module (DLL or EXE) this backend is linked into.
HMODULE ThisModule();

/// One handle of type T that the guard owns: Close frees it when the guard goes, unless it
/// was released first. A null handle is none.
template <class T, class Close>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T handle) : handle_(handle) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  T get() const { return handle_; }
  /// Gives the handle up without freeing it.
  T release() { return std::exchange(handle_, nullptr); }
  /// Frees the handle held, and holds handle from now on.
  void reset(T handle = nullptr) {
    if (handle_) Close{}(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = nullptr;
};

struct CloseKernelHandle {
  void operator()(HANDLE handle) const {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
struct FreeModule {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct FreeGlobalMemory {
  void operator()(HGLOBAL memory) const { GlobalFree(memory); }
};
struct DestroyOwnedWindow {
  // A window owned by another goes with its owner: it may be gone already.
  void operator()(HWND window) const {
    if (IsWindow(window)) DestroyWindow(window);
  }
};
struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct Unhook {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

/// A kernel handle, closed when the guard goes; null and INVALID_HANDLE_VALUE are none.
class Handle : public Owned<HANDLE, CloseKernelHandle> {
 public:
  explicit Handle(HANDLE handle = nullptr) : Owned(handle) {}
  bool valid() const { return get() != nullptr && get() != INVALID_HANDLE_VALUE; }
};

/// A module loaded by name, freed when the guard goes unless released: freeing is unsafe
/// under the loader's lock.
class Module : public Owned<HMODULE, FreeModule> {
 public:
  Module() = default;
  explicit Module(const char* name) : Owned(LoadLibraryA(name)) {}
};

/// A global memory block we own, freed when the guard goes unless released (the clipboard
/// owns the block once SetClipboardData accepts it).
using GlobalMemory = Owned<HGLOBAL, FreeGlobalMemory>;
/// A window and its child windows, destroyed when the guard goes.
using Window = Owned<HWND, DestroyOwnedWindow>;
/// A font, brush or other GDI object, deleted when the guard goes.
template <class T>
using GdiObject = Owned<T, DeleteGdiObject>;
using Icon = Owned<HICON, DestroyIconHandle>;
using WindowsHook = Owned<HHOOK, Unhook>;

/// An open clipboard, closed when the guard goes.
class ClipboardOpen {
 public:
  /// NOTE: another application may hold the clipboard open for a moment, so opening is
  /// retried a few times (a few tens of milliseconds in all) unless asked for one attempt.
  explicit ClipboardOpen(HWND owner = nullptr, int attempts = 5);
  ~ClipboardOpen() {
    if (open_) CloseClipboard();
  }
  ClipboardOpen(const ClipboardOpen&) = delete;
  ClipboardOpen& operator=(const ClipboardOpen&) = delete;
  bool ok() const { return open_; }

 private:
  bool open_ = false;
};

/// A locked global memory block, unlocked when the guard goes.
class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
  ~GlobalLockGuard() {
    if (data_) GlobalUnlock(memory_);
  }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
  void* data() const { return data_; }

 private:
  HGLOBAL memory_;
  void* data_;
};

/// A window's device context, released when the guard goes.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

/// A GDI object selected into a device context; the one it replaced is selected again when
/// the guard goes.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

/// A window's procedure replaced by ours, and a property naming the object ours serves;
/// when the guard goes, the property goes and the procedure ours replaced comes back.
class Subclass {
 public:
  Subclass() = default;
  Subclass(HWND window, const char* property, void* self, WNDPROC procedure);
  ~Subclass() { reset(); }
  Subclass(Subclass&& other) noexcept
      : window_(std::exchange(other.window_, nullptr)), property_(other.property_), base_(other.base_) {}
  Subclass& operator=(Subclass&& other) noexcept {
    if (this != &other) {
      reset();
      window_ = std::exchange(other.window_, nullptr);
      property_ = other.property_;
      base_ = other.base_;
    }
    return *this;
  }
  /// The procedure ours replaced, for the messages ours passes on.
  WNDPROC base() const { return base_; }
  void reset();

 private:
  HWND window_ = nullptr;
  const char* property_ = nullptr;
  WNDPROC base_ = nullptr;
};

}  // namespace quib::win32
