// The configuration window made of real Win32 controls: a view of the form's state, bound
// both ways. Setters of the state show their value at once; the user's edits go back into
// the state as they happen. Its rules stay in the form; this file only translates.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <vector>

#include "store/SmartListView.h"
#include "ui/Controls.h"
#include "ui/FormLayout.h"

namespace quib {

class TAdvConfigForm;

class Win32ConfigWindow final : public ControlView, public ListRowsView {
 public:
  /// Creates the window hidden, with every control of the layout, and binds them.
  explicit Win32ConfigWindow(TAdvConfigForm& form);
  ~Win32ConfigWindow() override;
  Win32ConfigWindow(const Win32ConfigWindow&) = delete;
  Win32ConfigWindow& operator=(const Win32ConfigWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  bool shown() const { return shown_; }
  /// Shows the window, the thread's other windows disabled, and returns when it closes.
  void ShowModal();
  void Show();
  /// Raises and activates the shown window; a hidden one stays hidden.
  void BringToFront();
  void Hide();

  void Changed(TControl& control, Aspect aspect) override;
  void Focus(TControl& control) override;

  void RowsAppended() override;
  void RowDeleted(std::size_t index) override;
  void RowsReset() override;
  void RowSelected(std::size_t index, bool selected) override;
  void ColumnResized(std::size_t column) override;
  void PullSelection() override;

 private:
  struct Bound {
    const ControlLayout* layout;
    TControl* control;
    HWND hwnd = nullptr;
    WNDPROC base_proc = nullptr;  ///< the class's procedure, for the subclassed ones
    HICON glyph = nullptr;
    bool mouse_over = false;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK MessageHook(int code, WPARAM wparam, LPARAM lparam);

  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleControl(Bound& bound, UINT message, WPARAM wparam, LPARAM lparam);
  /// Dialog navigation and the shortcuts for a message bound for this window; true when
  /// the message has been handled.
  bool PreTranslate(MSG& message);
  bool RunShortcut(const MSG& message);
  bool RunAccelerator(char letter);

  void CreateControls();
  void CreateControl(Bound& bound);
  void AddTooltip(Bound& bound);
  void Layout();
  void Command(Bound& bound, UINT code);
  LRESULT Notify(NMHDR& header);
  void DrawButton(Bound& bound, const DRAWITEMSTRUCT& item);
  void PullColumnWidths();
  void ShowSelection();
  void SetShown(bool shown);
  Bound* Find(HWND control);
  HWND ListWindow();
  /// The tooltip's record of a control's tip, ready for a tooltip message.
  TOOLINFOA ToolOf(HWND control) const;
  Bound* Find(const TControl& control);
  /// Runs a handler of the form; a failure that escapes it is shown as the platform's
  /// default handling of a failed event handler shows it.
  template <class Fn>
  void Run(Fn&& handler);

  TAdvConfigForm& form_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<Bound> controls_;
  std::map<HWND, std::size_t> by_hwnd_;
  bool shown_ = false;
  bool modal_ = false;
  /// Set while the window shows a state value, so that the control's echo is not taken back.
  bool showing_state_ = false;
  /// Set while the list control has not heard of the latest row changes.
  bool rows_stale_ = true;
  std::vector<HWND> disabled_by_modal_;
  HWND last_focus_ = nullptr;
};

}  // namespace quib
