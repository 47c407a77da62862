// The flat image push buttons: drawn by the window as their face rules say, with the
// mouse-over repaint, the right press and the double-click as two clicks.
#include <string>

#include "platform/win32/Win32ConfigWindow.h"
#include "ui/UTBitBtnNew.h"

namespace quib {

using namespace win32;

namespace {

// System colours are looked up at the moment of drawing with GetSysColor; any other colour is
// rebuilt from its red, green and blue parts.
COLORREF ToColorRef(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
  return RGB(Red(color), Green(color), Blue(color));
}

}  // namespace

// An empty glyph gives an empty Icon. Otherwise the icon is loaded from this module's resources at
// the glyph's own size, and the Icon guard destroys it when it goes.
Icon Win32ConfigWindow::LoadGlyph(const TControl& control) {
  const TGlyph& glyph = static_cast<const TBitBtnNew&>(control).Glyph;
  if (glyph.empty()) return Icon();
  return Icon(static_cast<HICON>(
      LoadImageA(ThisModule(), glyph.resource.c_str(), IMAGE_ICON, glyph.size.cx, glyph.size.cy, 0)));
}

// Paints in layers: fill and border, then the glyph and caption, then the focus rectangle. Every
// colour and rectangle comes from the button's Face for the state read here.
void Win32ConfigWindow::DrawButton(Bound& bound, const DRAWITEMSTRUCT& item) {
  const auto& button = static_cast<TBitBtnNew&>(*bound.control);
  const Rect client{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  ButtonDrawState state;
  state.enabled = !(item.itemState & ODS_DISABLED);
  state.pressed = (item.itemState & ODS_SELECTED) != 0;
  // Hover counts only on an enabled button, so a disabled one never gets the mouse-over face.
  state.mouse_over = bound.mouse_over && state.enabled;
  state.focused = (item.itemState & ODS_FOCUS) != 0;
  // The system sets ODS_NOFOCUSRECT when focus rectangles are to be hidden.
  state.focus_mark = !(item.itemState & ODS_NOFOCUSRECT);
  const ButtonFace face = button.Face(client, state);
  HDC dc = item.hDC;

  const RECT frame{face.frame.left, face.frame.top, face.frame.right, face.frame.bottom};
  // Both brushes are deleted by their guards when DrawButton returns.
  const GdiObject<HBRUSH> fill(CreateSolidBrush(ToColorRef(face.fill)));
  FillRect(dc, &frame, fill.get());
  const GdiObject<HBRUSH> border(CreateSolidBrush(ToColorRef(face.border)));
  FrameRect(dc, &frame, border.get());

  const std::string caption = button.Caption;
  const HICON glyph = bound.glyph.get();
  {
    // The window's font is selected only for measuring and drawing the caption; the previous one
    // is restored at the end of this block, before the focus rectangle.
    const SelectedObject font(dc, font_.get());
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures, into measured; an empty caption stays 0 by 0.
    if (!caption.empty()) DrawTextA(dc, caption.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    // A glyph that failed to load counts as 0 by 0, so the placement gives the caption all the
    // room.
    const Size glyph_size = glyph ? button.Glyph.size : Size{0, 0};
    const GlyphPlacement place = PlaceGlyphAndCaption(face.content, glyph_size, Size{measured.right, measured.bottom},
                                                      button.Layout, button.Margin, button.Spacing);
    if (glyph) {
      if (face.glyph == GlyphState::Disabled)
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(glyph), 0, place.glyph.x, place.glyph.y,
                   glyph_size.cx, glyph_size.cy, DST_ICON | DSS_DISABLED);
      else
        DrawIconEx(dc, place.glyph.x, place.glyph.y, glyph, glyph_size.cx, glyph_size.cy, 0, nullptr, DI_NORMAL);
    }
    if (!caption.empty()) {
      // Transparent background so the face fill shows around the letters.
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
  }
  if (face.draw_focus_rect) {
    const RECT focus{face.focus_rect.left, face.focus_rect.top, face.focus_rect.right, face.focus_rect.bottom};
    DrawFocusRect(dc, &focus);
  }
}

LRESULT Win32ConfigWindow::HandleButton(Bound& bound, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC base = bound.subclass.base();
  const HWND hwnd = bound.hwnd;
  auto& button = static_cast<TBitBtnNew&>(*bound.control);
  switch (message) {
    case WM_MOUSEMOVE:
      // Only the first move after the mouse enters arms tracking. TrackMouseEvent then sends a
      // single WM_MOUSELEAVE, which clears mouse_over, so the next move arms it again.
      if (!bound.mouse_over) {
        bound.mouse_over = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        // FALSE skips erasing, since DrawButton fills the whole frame itself.
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      bound.mouse_over = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_RBUTTONDOWN:
      // The right press runs the handler through Run and is not passed on, so the base procedure
      // never sees it.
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

}  // namespace quib
