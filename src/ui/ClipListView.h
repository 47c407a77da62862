// The configuration window's list as a control: the clip list model's rows and data file,
// with the columns and the width the window shows them in.
#pragma once

#include <cstddef>
#include <vector>

#include "store/SmartListView.h"
#include "ui/Controls.h"

namespace quib {

struct TClipListView : TControl, TSmartListView {
  using TSmartListView::TSmartListView;

  std::vector<TListColumn> Columns;
  /// The list's width as shown; the window keeps it current.
  int Width = 0;

  int ColumnWidth(std::size_t column) const { return Columns.at(column).Width(); }
  /// Sets a column's width, raised to its minimum, and shows it.
  void SetColumnWidth(std::size_t column, int width) {
    Columns.at(column).SetWidth(width);
    if (rows_view) rows_view->ColumnResized(column);
  }
};

}  // namespace quib
