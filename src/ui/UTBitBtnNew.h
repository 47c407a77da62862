// The window's flat image push button: a picture and a caption on a flat face whose fill
// follows the button's state. Its drawing rules are in ButtonPaint.
#pragma once

#include <functional>
#include <string>

#include "ui/ButtonPaint.h"
#include "ui/Controls.h"

namespace quib {

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };

/// A picture by the name of the icon resource that holds it, at its drawn size.
struct TGlyph {
  std::string resource;
  Size size{0, 0};
  bool empty() const { return resource.empty(); }
};

struct TBitBtnNew : TButton {
  TGlyph Glyph;
  /// Images in Glyph, in the order up, disabled, pressed, held down; the missing ones are
  /// made from the first (a disabled button shows it embossed).
  int NumGlyphs = 1;
  TButtonLayout Layout = TButtonLayout::blGlyphLeft;
  int Margin = -1;   ///< -1 centres picture and caption together
  int Spacing = 4;
  /// The stock kinds of the platform's bitmap button; a custom one's click raises OnClick.
  TBitBtnKind Kind = TBitBtnKind::bkCustom;
  /// Kept from the platform's bitmap button: the flat face is the same in every style.
  TButtonStyle Style = TButtonStyle::bsAutoDetect;
  /// Drawn held down from the next repaint on; setting it, or a colour, repaints nothing.
  bool Down = false;
  ButtonColors Colors;
  /// Raised when the right mouse button goes down on the button.
  std::function<void(TBitBtnNew&)> RightClick;

  /// The face for a repaint in the given state, with this button's colours and Down.
  ButtonFace Face(Rect client, ButtonDrawState state) const {
    state.down = Down;
    return PaintFace(client, Colors, state);
  }
};

}  // namespace quib
