// The configuration window's layout as data: every control's kind, group box, position,
// anchors, tab order and styles. The real window creates its controls from this table, and
// the anchor rule computes where they go when the window changes size.
#pragma once

#include <span>
#include <string_view>

#include "ui/ButtonPaint.h"

namespace quib {

class TAdvConfigForm;
struct TControl;

enum class ControlKind { GroupBox, ListView, BitBtn, Label, FilteredEdit, Edit, CheckBox, ComboBox };

/// Anchors: the sides of the parent a control keeps its distance to.
namespace anchor {
inline constexpr unsigned kLeft = 1, kTop = 2, kRight = 4, kBottom = 8;
inline constexpr unsigned kLeftTop = kLeft | kTop;
inline constexpr unsigned kAll = kLeft | kTop | kRight | kBottom;
}  // namespace anchor

/// A control's styles beyond those of its kind.
namespace style {
inline constexpr unsigned kPlain = 0;
/// A label's one line centred in the label's height.
inline constexpr unsigned kCentredLine = 1;
/// A label's text cut with an ellipsis at its end where it does not fit.
inline constexpr unsigned kEndEllipsis = 2;
/// A label's "&" shown as it is, marking no accelerator.
inline constexpr unsigned kNoPrefix = 4;
}  // namespace style

/// Left, top, width and height, as the layout gives them.
struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
  Rect ToRect() const { return Rect{left, top, left + width, top + height}; }
};

struct ControlLayout {
  std::string_view name;
  ControlKind kind;
  /// Index in the table of the group box holding the control; -1 for the group boxes.
  int group;
  /// Relative to the group box (to the client area for the group boxes). A width of 0
  /// sizes the control to its caption.
  Bounds bounds;
  unsigned anchors;
  /// Position in the tab order within its group box; -1 for controls without the focus.
  int tab;
  /// For a label: the control its accelerator focuses.
  std::string_view focuses;
  /// The style:: flags.
  unsigned style;
  TControl& (*control)(TAdvConfigForm&);
};

/// Client size the layout was designed for.
inline constexpr Size kDesignClientSize{656, 370};
/// The smallest outer size of the window.
inline constexpr Size kMinimumWindowSize{662, 414};

/// Every control in creation order: group by group, each group box before its controls,
/// which follow their tab order, a label just before the field it focuses.
std::span<const ControlLayout> FormLayout();
/// The table row of the control named name; null when there is none.
const ControlLayout* FindLayout(std::string_view name);

/// Where a control with these anchors goes when its parent changes from the design size
/// to now: a side anchored on both ends stretches, one anchored on the far end only moves.
Bounds AnchoredBounds(const Bounds& design, unsigned anchors, Size parent_design, Size parent_now);
/// Where a control of the table stands in a client area of client_size, relative to the
/// client area (group boxes follow their anchors, controls theirs inside the moved group).
Bounds ClientBounds(const ControlLayout& control, Size client_size);

}  // namespace quib
