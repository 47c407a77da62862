// Drawing rules of the flat image push button: face colours, content area and the
// placement of picture and caption. Pure geometry; the platform layer does the drawing.
#pragma once

#include <cstdint>
#include <ostream>

namespace quib {

/// Colour value: low byte red, then green, then blue. Top byte 0xFF names a system
/// colour whose index sits in the low bytes.
using TColor = std::uint32_t;

inline constexpr TColor kSystemColorFlag = 0xFF000000u;
inline constexpr TColor clBtnFace = 0xFF00000Fu;    ///< system button face
inline constexpr TColor clBtnShadow = 0xFF000010u;  ///< system button shadow
inline constexpr TColor kDefaultDownColor = 15780518u;     ///< light blue (166, 202, 240)
inline constexpr TColor kDefaultOnMouseColor = 12632256u;  ///< silver (192, 192, 192)
inline constexpr TColor kDefaultPressColor = 15780518u;    ///< light blue (166, 202, 240)

/// Channels of a plain (non-system) colour.
constexpr std::uint8_t Red(TColor c) { return static_cast<std::uint8_t>(c & 0xFFu); }
constexpr std::uint8_t Green(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFFu); }
constexpr std::uint8_t Blue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFFu); }

/// True when the colour names a system colour rather than an RGB value.
bool IsSystemColor(TColor c);
/// Index of a system colour; -1 for an RGB value.
int SystemColorIndex(TColor c);

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

/// Half-open rectangle: right and bottom lie just outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  /// The rectangle with each side pulled in by `by` pixels (pushed out when negative).
  Rect Shrunk(int by) const { return {left + by, top + by, right - by, bottom - by}; }
  Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << '(' << p.x << ", " << p.y << ')';
}
inline std::ostream& operator<<(std::ostream& os, const Size& s) {
  return os << s.cx << 'x' << s.cy;
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
}

/// Where the picture sits relative to the caption.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

/// Which image of the picture to draw.
enum class GlyphState { Up, Disabled, Down };

struct ButtonColors {
  TColor Color = clBtnFace;                  ///< idle fill
  TColor DownColor = kDefaultDownColor;      ///< fill while the Down property is set
  TColor OnMouseColor = kDefaultOnMouseColor;  ///< fill while the mouse is over
  TColor PressColor = kDefaultPressColor;    ///< fill while being pressed
};

struct ButtonDrawState {
  bool enabled = true;
  bool pressed = false;     ///< being pressed now
  bool down = false;        ///< the Down property
  bool mouse_over = false;
  bool focused = false;
  bool focus_mark = false;  ///< the platform asks for the focus mark
};

/// What to draw for the button face.
struct ButtonFace {
  TColor fill = clBtnFace;
  TColor border = clBtnShadow;  ///< 1-pixel pen around `frame`
  Rect frame;                   ///< where fill and border are drawn
  Rect content;                 ///< where picture and caption go
  GlyphState glyph = GlyphState::Up;
  bool draw_focus_rect = false;
  Rect focus_rect;
};

/// Face of a button whose client area is `client` in the given state.
ButtonFace PaintFace(Rect client, const ButtonColors& colors, const ButtonDrawState& state);

/// Absolute positions of picture and caption inside the content area.
struct GlyphPlacement {
  Point glyph;
  Rect caption;
};

/// Places a picture of size `glyph` and a caption of size `caption` inside `content`.
/// A size with zero (or negative) width is absent. `margin` is the gap from the edge
/// to the picture and `spacing` the gap between picture and caption; -1 for either
/// means "work it out so the block is centred". Other values are used as given.
/// Right-to-left mirrors the left and right layouts.
GlyphPlacement PlaceGlyphAndCaption(Rect content, Size glyph, Size caption, TButtonLayout layout,
                                    int margin, int spacing, bool right_to_left = false);

}  // namespace quib
