// Drawing rules of the flat image push button: face colours, content area and the
// placement of picture and caption.
#include "ui/ButtonPaint.h"

#include <algorithm>

namespace quib {

bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == kSystemColorFlag; }

int SystemColorIndex(TColor c) {
  return IsSystemColor(c) ? static_cast<int>(c & 0x00FFFFFFu) : -1;
}

ButtonFace PaintFace(Rect client, const ButtonColors& colors, const ButtonDrawState& state) {
  ButtonFace face;
  face.frame = client;
  face.border = clBtnShadow;

  if (!state.enabled) {
    face.glyph = GlyphState::Disabled;
  } else if (state.pressed) {
    face.glyph = GlyphState::Down;
  } else {
    face.glyph = GlyphState::Up;
  }

  Rect r = client;
  if (state.pressed || state.down) {
    face.fill = state.down ? colors.DownColor : colors.PressColor;
    r = r.Shrunk(1);
  } else if (state.mouse_over) {
    face.fill = colors.OnMouseColor;
    r = r.Shrunk(1);
  } else {
    face.fill = colors.Color;
  }

  // The focused look insets by one pixel whether or not the fill already did.
  if (state.focused) r = client.Shrunk(1);
  // Only a live press sinks the content; a latched Down button stays put.
  if (state.pressed) r = r.Moved(1, 1);

  face.content = r;
  face.draw_focus_rect = state.focused && state.focus_mark;
  face.focus_rect = client.Shrunk(2);
  return face;
}

namespace {

// Absent parts take no room at all, including across the layout direction.
Size Normalised(Size s) { return s.cx > 0 ? Size{s.cx, std::max(s.cy, 0)} : Size{}; }

}  // namespace

GlyphPlacement PlaceGlyphAndCaption(Rect content, Size glyph, Size caption, TButtonLayout layout,
                                    int margin, int spacing, bool right_to_left) {
  glyph = Normalised(glyph);
  caption = Normalised(caption);

  if (right_to_left) {
    if (layout == TButtonLayout::blGlyphLeft) {
      layout = TButtonLayout::blGlyphRight;
    } else if (layout == TButtonLayout::blGlyphRight) {
      layout = TButtonLayout::blGlyphLeft;
    }
  }

  const int w = content.width();
  const int h = content.height();
  const bool horizontal =
      layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;

  Point g;
  Point t;
  if (horizontal) {
    g.y = (h - glyph.cy + 1) / 2;
    t.y = (h - caption.cy + 1) / 2;
  } else {
    g.x = (w - glyph.cx + 1) / 2;
    t.x = (w - caption.cx + 1) / 2;
  }

  // Lengths along the layout direction.
  const int client_len = horizontal ? w : h;
  const int glyph_len = horizontal ? glyph.cx : glyph.cy;
  const int caption_len = horizontal ? caption.cx : caption.cy;

  if (caption.cx == 0 || glyph.cx == 0) spacing = 0;

  if (margin == -1) {
    if (spacing == -1) {
      margin = (client_len - (glyph_len + caption_len)) / 3;
      spacing = margin;
    } else {
      margin = (client_len - (glyph_len + spacing + caption_len) + 1) / 2;
    }
  } else if (spacing == -1) {
    spacing = (client_len - (margin + glyph_len) - caption_len) / 2;
  }

  switch (layout) {
    case TButtonLayout::blGlyphLeft:
      g.x = margin;
      t.x = g.x + glyph.cx + spacing;
      break;
    case TButtonLayout::blGlyphRight:
      g.x = w - margin - glyph.cx;
      t.x = g.x - spacing - caption.cx;
      break;
    case TButtonLayout::blGlyphTop:
      g.y = margin;
      t.y = g.y + glyph.cy + spacing;
      break;
    case TButtonLayout::blGlyphBottom:
      g.y = h - margin - glyph.cy;
      t.y = g.y - spacing - caption.cy;
      break;
  }

  GlyphPlacement out;
  out.glyph = {g.x + content.left, g.y + content.top};
  const Point at{t.x + content.left, t.y + content.top};
  out.caption = {at.x, at.y, at.x + caption.cx, at.y + caption.cy};
  return out;
}

}  // namespace quib
