// The virtual list view bound to the clip list: row texts on demand, the selection both
// ways, the row count and the column widths.
#include "platform/win32/Win32ClipListView.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/UnicodeText.h"
#include "util/ScopedFlag.h"

namespace quib {
namespace {

/// Writes the UTF-8 text as UTF-16 into a buffer of capacity units, terminator included,
/// without allocating: a character that does not fit whole is left out, with all after it.
void ShowExact(std::string_view text, wchar_t* out, int capacity) {
  int at = 0;
  while (!text.empty()) {
    const char32_t c = TakeUtf8(text);
    if (c >= 0x10000) {
      if (at + 2 > capacity - 1) break;
      out[at++] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out[at++] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      if (at + 1 > capacity - 1) break;
      out[at++] = static_cast<wchar_t>(c);
    }
  }
  out[at] = L'\0';
}

}  // namespace

Win32ClipListView::Win32ClipListView(HWND list, TClipListView& rows) : list_(list), rows_(rows) {
  // NOTE: a list asks its parent at creation which notifications it wants; the window, an
  // ANSI window whose procedure is still the default one then, answers ANSI. Rows hold
  // texts the code page lacks, so the list is told to send its texts' notifications as
  // Unicode. Should it ask again, the ANSI ones still show the code page's texts.
  SendMessageA(list_, CCM_SETUNICODEFORMAT, TRUE, 0);
  SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < rows_.Columns.size(); ++i) {
    const TListColumn& column = rows_.Columns[i];
    LVCOLUMNA lv{};
    lv.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    lv.fmt = column.Alignment == TListColumn::Align::Center ? LVCFMT_CENTER : LVCFMT_LEFT;
    lv.cx = column.Width();
    lv.pszText = const_cast<char*>(column.Caption.c_str());
    SendMessageA(list_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&lv));
  }
}

Win32ClipListView::~Win32ClipListView() {
  if (rows_.rows_view == this) rows_.rows_view = nullptr;
}

void Win32ClipListView::Bind() { rows_.rows_view = this; }

void Win32ClipListView::SetShown(bool shown) {
  shown_ = shown;
  if (shown_ && stale_) RowsReset();
}

// NOTE: while the window is hidden the list hears nothing: Wine's list view does real work
// for every change of a list nobody sees. The rows are shown anew when the window is.
bool Win32ClipListView::Hears() {
  if (!shown_) stale_ = true;
  return shown_;
}

void Win32ClipListView::RowsAppended() {
  if (!Hears()) return;
  // The list repaints the new rows, where they are in view; the others did not change.
  SendMessageA(list_, LVM_SETITEMCOUNT, rows_.Count(), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
}

void Win32ClipListView::RowDeleted(std::size_t index) {
  if (!Hears()) return;
  const ScopedFlag showing(showing_rows_);
  // The list moves its selection of the rows below up by one.
  SendMessageA(list_, LVM_DELETEITEM, index, 0);
  if (static_cast<std::size_t>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)) != rows_.Count()) RowsReset();
}

void Win32ClipListView::RowsReset() {
  if (!Hears()) return;
  stale_ = false;
  const ScopedFlag showing(showing_rows_);
  const auto shown_count = static_cast<std::size_t>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
  const std::size_t count = rows_.Count();
  if (shown_count != count) SendMessageA(list_, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
  ShowSelection();
  // Rows that went leave space to erase; otherwise every row in view paints itself.
  InvalidateRect(list_, nullptr, shown_count > count);
}

void Win32ClipListView::ShowSelection() {
  // Only the rows whose selection differs are touched: a list selects and deselects one
  // row at a time, and all of them at once costs a step for every row.
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  std::vector<int> shown;
  // NOTE: finding the next selected row walks every row in Wine's list; the count is kept.
  if (SendMessageA(list_, LVM_GETSELECTEDCOUNT, 0, 0) > 0)
    for (int i = -1; (i = static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
      shown.push_back(i);
  item.state = 0;
  for (const int i : shown)
    if (static_cast<std::size_t>(i) >= rows_.Count() || !rows_.Item(static_cast<std::size_t>(i)).Selected)
      SendMessageA(list_, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED;
  for (std::size_t i = 0; i < rows_.Count(); ++i)
    if (rows_.Item(i).Selected && !std::binary_search(shown.begin(), shown.end(), static_cast<int>(i)))
      SendMessageA(list_, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
}

void Win32ClipListView::RowSelected(std::size_t index, bool selected) {
  if (!Hears()) return;
  const ScopedFlag showing(showing_rows_);
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  SendMessageA(list_, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

void Win32ClipListView::ColumnResized(std::size_t column) {
  SendMessageA(list_, LVM_SETCOLUMNWIDTH, column, rows_.ColumnWidth(column));
}

void Win32ClipListView::PullSelection() {
  // A list that has not shown the rows' latest state has no selection of the user's to give.
  if (!shown_ || stale_) return;
  for (std::size_t i = 0; i < rows_.Count(); ++i) rows_.TakeSelected(i, false);
  if (SendMessageA(list_, LVM_GETSELECTEDCOUNT, 0, 0) == 0) return;
  for (int i = -1; (i = static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
    if (static_cast<std::size_t>(i) < rows_.Count()) rows_.TakeSelected(static_cast<std::size_t>(i), true);
}

void Win32ClipListView::PullColumnWidths() {
  for (std::size_t i = 0; i < rows_.Columns.size(); ++i) {
    const int shown = static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, i, 0));
    rows_.Columns[i].SetWidth(shown);
    // A divider dragged below the column's minimum springs back to it.
    if (shown < rows_.ColumnWidth(i)) ColumnResized(i);
  }
}

// NOTE: the window's font is a bitmap face that holds the code page's characters only: any
// other comes out as a bar, and Wine links no other font to a bitmap face. A row's exact
// text is drawn in the outline face of the same design and height instead, which has more
// characters and which the system links to fonts that have others.
HFONT Win32ClipListView::ExactTextFont() {
  if (!exact_text_font_.get()) {
    LOGFONTA face{};
    if (const auto shown = reinterpret_cast<HFONT>(SendMessageA(list_, WM_GETFONT, 0, 0)))
      GetObjectA(shown, sizeof face, &face);
    else
      face.lfHeight = -11;
    lstrcpynA(face.lfFaceName, "Microsoft Sans Serif", LF_FACESIZE);
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    exact_text_font_.reset(CreateFontIndirectA(&face));
  }
  return exact_text_font_.get();
}

LRESULT Win32ClipListView::CustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const std::size_t row = draw.nmcd.dwItemSpec;
      return row < rows_.Count() && !std::as_const(rows_).Item(row).Exact.empty() ? CDRF_NOTIFYSUBITEMDRAW
                                                                                 : CDRF_DODEFAULT;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      // The other columns keep the list's own font.
      const HFONT font = draw.iSubItem == 0 ? ExactTextFont()
                                            : reinterpret_cast<HFONT>(SendMessageA(list_, WM_GETFONT, 0, 0));
      if (!font) return CDRF_DODEFAULT;
      SelectObject(draw.nmcd.hdc, font);
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

LRESULT Win32ClipListView::Notify(NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOA:
    case LVN_GETDISPINFOW: {
      // The two differ only in the text buffer's character type.
      LVITEMA& item = reinterpret_cast<NMLVDISPINFOA&>(header).item;
      if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= rows_.Count() ||
          !item.pszText || item.cchTextMax <= 0)
        return 0;
      const TListItem& entry = std::as_const(rows_).Item(static_cast<std::size_t>(item.iItem));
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
      } else if (item.iSubItem == 0 && !entry.Exact.empty()) {
        ShowExact(entry.Exact, reinterpret_cast<wchar_t*>(item.pszText), item.cchTextMax);
      } else {
        auto* wide = reinterpret_cast<wchar_t*>(item.pszText);
        const int length = MultiByteToWideChar(CP_ACP, 0, text->data(),
                                               static_cast<int>(std::min<std::size_t>(text->size(), item.cchTextMax - 1)),
                                               wide, item.cchTextMax - 1);
        wide[std::max(length, 0)] = L'\0';
      }
      return 0;
    }
    case NM_CUSTOMDRAW:
      // The header's drawing is not the rows'.
      return header.hwndFrom == list_ ? CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header)) : CDRF_DODEFAULT;
    case LVN_ITEMCHANGED: {
      if (showing_rows_) return 0;
      const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
      if (!(change.uChanged & LVIF_STATE) || !((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) return 0;
      const bool selected = (change.uNewState & LVIS_SELECTED) != 0;
      if (change.iItem < 0) {
        for (std::size_t i = 0; i < rows_.Count(); ++i) rows_.TakeSelected(i, selected);
      } else if (static_cast<std::size_t>(change.iItem) < rows_.Count()) {
        rows_.TakeSelected(static_cast<std::size_t>(change.iItem), selected);
      }
      return 0;
    }
    case LVN_ODSTATECHANGED: {
      if (showing_rows_) return 0;
      const auto& change = reinterpret_cast<NMLVODSTATECHANGE&>(header);
      const bool selected = (change.uNewState & LVIS_SELECTED) != 0;
      for (int i = std::max(change.iFrom, 0); i <= change.iTo && static_cast<std::size_t>(i) < rows_.Count(); ++i)
        rows_.TakeSelected(static_cast<std::size_t>(i), selected);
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

}  // namespace quib
