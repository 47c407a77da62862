// The configuration window made of real Win32 controls: a view of the form's state, bound
// both ways. Setters of the state show their value at once; the user's edits go back into
// the state as they happen. Its rules stay in the form; this file only translates.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32ClipListView.h"
#include "platform/win32/Win32Handles.h"
#include "ui/Controls.h"
#include "ui/FormLayout.h"

namespace quib {

class TAdvConfigForm;

class Win32ConfigWindow final : public ControlView {
 public:
  /// Creates the window hidden, with every control of the layout, and binds them once all
  /// are made; a failure leaves nothing behind.
  explicit Win32ConfigWindow(TAdvConfigForm& form);
  ~Win32ConfigWindow() override;
  Win32ConfigWindow(const Win32ConfigWindow&) = delete;
  Win32ConfigWindow& operator=(const Win32ConfigWindow&) = delete;

  HWND hwnd() const { return window_.get(); }
  bool shown() const { return shown_; }
  /// Shows the window, the thread's other windows disabled, and returns when it closes.
  void ShowModal();
  void Show();
  /// Raises and activates the shown window; a hidden one stays hidden.
  void BringToFront();
  void Hide();

  void Changed(TControl& control, Aspect aspect) override;
  void Focus(TControl& control) override;

  /// For tests: of the windows made from now on (the window, then each control) the first
  /// `count` are made and the next fails as the system fails it, once; negative fails none.
  static void FailCreationAfter(int count);

 private:
  struct Bound {
    const ControlLayout* layout;
    TControl* control;
    HWND hwnd = nullptr;  ///< a child of the window, which destroys it
    win32::Subclass subclass{};  ///< the flat buttons' and the edits'
    win32::Icon glyph{};
    bool mouse_over = false;
  };

  // Creation, showing and the window procedure (Win32ConfigWindow.cpp).
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  /// Creates the control of a row showing its state, neither subclassed nor bound.
  HWND CreateControl(const Bound& bound);
  /// Subclasses the control where its kind needs it.
  void Attach(Bound& bound);
  void AddTooltip(const Bound& bound);
  void Layout();
  void Command(Bound& bound, UINT code);
  void SetShown(bool shown);
  Bound* Find(HWND control);
  Bound* Find(const TControl& control);
  /// The tooltip's record of a control's tip, ready for a tooltip message.
  TOOLINFOA ToolOf(HWND control) const;
  /// Runs a handler of the form; a failure that escapes it is shown as the platform's
  /// default handling of a failed event handler shows it.
  void Run(const std::function<void()>& handler);
  static const std::string* CaptionOf(TControl& control);
  static bool IsEdit(const ControlLayout& layout);

  // The message hook and the shortcuts (Win32Shortcuts.cpp).
  static LRESULT CALLBACK MessageHook(int code, WPARAM wparam, LPARAM lparam);
  /// Hands this window the keys of its thread from the message hook while listening.
  void ListenToKeys(bool listen);
  /// Dialog navigation and the shortcuts for a message bound for this window; true when
  /// the message has been handled.
  bool PreTranslate(MSG& message);
  bool RunShortcut(const MSG& message);
  bool RunAccelerator(char letter);

  // The flat buttons (Win32FlatButton.cpp).
  static win32::Icon LoadGlyph(const TControl& control);
  void DrawButton(Bound& bound, const DRAWITEMSTRUCT& item);
  LRESULT HandleButton(Bound& bound, UINT message, WPARAM wparam, LPARAM lparam);

  // The edits and their character filter (Win32FilteredEdit.cpp).
  LRESULT HandleEdit(Bound& bound, UINT message, WPARAM wparam, LPARAM lparam);

  TAdvConfigForm& form_;
  // Declared in the order that frees them right: the window (and with it every control)
  // goes first, while what its last messages reach is still in place.
  win32::GdiObject<HFONT> font_;
  std::vector<Bound> controls_;
  std::map<HWND, std::size_t> by_hwnd_;
  std::optional<Win32ClipListView> list_;
  bool shown_ = false;
  /// Set while the window shows a state value, so that the control's echo is not taken back.
  bool showing_state_ = false;
  std::vector<HWND> disabled_by_modal_;
  HWND last_focus_ = nullptr;
  win32::Window tooltip_;
  win32::Window window_;
  win32::Subclass window_subclass_;
};

}  // namespace quib
