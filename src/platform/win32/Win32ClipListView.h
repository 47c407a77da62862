// The clip list's rows shown in a virtual list view: the rows say when they change, the
// list sets its count and repaints; no row is copied into the control.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "platform/win32/Win32Handles.h"
#include "ui/ClipListView.h"

namespace quib {

class Win32ClipListView final : public ListRowsView {
 public:
  /// Gives the list control the rows' columns; the rows hear nothing of it before Bind.
  Win32ClipListView(HWND list, TClipListView& rows);
  ~Win32ClipListView() override;
  Win32ClipListView(const Win32ClipListView&) = delete;
  Win32ClipListView& operator=(const Win32ClipListView&) = delete;

  /// The rows tell this list of their changes from now on, until it goes.
  void Bind();
  /// Whether a notification comes from the list or its header.
  bool Sends(HWND control) const { return control == list_ || IsChild(list_, control); }
  /// The window shows or hides the list; a list shown again shows the rows anew if they
  /// changed meanwhile.
  void SetShown(bool shown);
  /// The list's notifications: texts of the rows in view (a row's exact text where it has
  /// one, asked as Unicode), the user's selection, column widths.
  LRESULT Notify(NMHDR& header);
  /// Takes the column widths the user dragged into the rows' columns.
  void PullColumnWidths();

  void RowsAppended() override;
  void RowDeleted(std::size_t index) override;
  void RowsReset() override;
  void RowSelected(std::size_t index, bool selected) override;
  void ColumnResized(std::size_t column) override;
  void PullSelection() override;

 private:
  void ShowSelection();
  /// Whether the list hears of a change of the rows now; a hidden one notes that it missed one.
  bool Hears();
  /// Draws a row's exact text in a font that can show it.
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  /// The font of the exact texts, made at first need; null when it cannot be made.
  HFONT ExactTextFont();

  HWND list_;
  TClipListView& rows_;
  bool shown_ = false;
  /// Set while the list has not heard of the latest row changes.
  bool stale_ = true;
  /// Set while the list shows the rows' state, so that its echo is not taken back.
  bool showing_rows_ = false;
  win32::GdiObject<HFONT> exact_text_font_;
};

}  // namespace quib
