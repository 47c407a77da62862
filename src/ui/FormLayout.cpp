// The configuration window's layout table and the anchor rule.
#include "ui/FormLayout.h"

#include <array>

#include "ui/AdvConfigFormUnit.h"

namespace quib {
namespace {

using K = ControlKind;
using namespace anchor;
using namespace style;

// Each row's control accessor is a lambda without captures, so it converts to the plain function
// pointer that ControlLayout::control holds; given a form, it returns that form's member of the
// same name.
#define QUIB_CONTROL(member) [](TAdvConfigForm& form) -> TControl& { return form.member; }

// Row indices of the two group boxes in kLayout, used as the group of their controls:
// grpRecordText is row 0 and grpOptions row 4. ClientBounds indexes kLayout with them, so moving
// rows means updating these.
constexpr int kRecordText = 0;
constexpr int kOptions = 4;

// cmdStart and cmdStop have identical bounds and so occupy the same place in grpOptions. Rows with
// tab -1 are labels, which never take the focus.
const std::array<ControlLayout, 19> kLayout = {{
    {"grpRecordText", K::GroupBox, -1, {8, 8, 640, 243}, kAll, 0, {}, kPlain, QUIB_CONTROL(grpRecordText)},
    {"lvwClipboard", K::ListView, kRecordText, {10, 19, 620, 188}, kAll, 0, {}, kPlain, QUIB_CONTROL(lvwClipboard)},
    {"cmdClearSelected", K::BitBtn, kRecordText, {10, 213, 112, 21}, kLeft | kBottom, 1, {}, kPlain, QUIB_CONTROL(cmdClearSelected)},
    {"cmdClearAll", K::BitBtn, kRecordText, {518, 213, 112, 21}, kRight | kBottom, 2, {}, kPlain, QUIB_CONTROL(cmdClearAll)},
    {"grpOptions", K::GroupBox, -1, {8, 257, 640, 105}, kLeft | kRight | kBottom, 1, {}, kPlain, QUIB_CONTROL(grpOptions)},
    {"cmdStart", K::BitBtn, kOptions, {10, 19, 156, 48}, kLeftTop, 0, {}, kPlain, QUIB_CONTROL(cmdStart)},
    {"cmdStop", K::BitBtn, kOptions, {10, 19, 156, 48}, kLeftTop, 1, {}, kPlain, QUIB_CONTROL(cmdStop)},
    {"lblMaxClips", K::Label, kOptions, {172, 19, 103, 21}, kLeftTop, -1, "txtMaxNumberClips", kCentredLine, QUIB_CONTROL(lblMaxClips)},
    {"txtMaxNumberClips", K::FilteredEdit, kOptions, {280, 19, 38, 21}, kLeftTop, 2, {}, kPlain, QUIB_CONTROL(txtMaxNumberClips)},
    {"lblMaxLength", K::Label, kOptions, {325, 19, 97, 21}, kLeftTop, -1, "txtMaxLengthClips", kCentredLine, QUIB_CONTROL(lblMaxLength)},
    {"txtMaxLengthClips", K::FilteredEdit, kOptions, {428, 19, 38, 21}, kLeftTop, 3, {}, kPlain, QUIB_CONTROL(txtMaxLengthClips)},
    {"chkCopyAndPaste", K::CheckBox, kOptions, {472, 19, 158, 21}, kLeftTop, 4, {}, kPlain, QUIB_CONTROL(chkCopyAndPaste)},
    {"lblDateFormat", K::Label, kOptions, {176, 50, 0, 13}, kLeftTop, -1, "cboDateFormat", kPlain, QUIB_CONTROL(lblDateFormat)},
    {"cboDateFormat", K::ComboBox, kOptions, {281, 46, 168, 21}, kLeftTop, 5, {}, kPlain, QUIB_CONTROL(cboDateFormat)},
    {"lblDateExample", K::Label, kOptions, {455, 46, 175, 21}, kLeft | kRight | kBottom, -1, {}, kCentredLine | kEndEllipsis | kNoPrefix, QUIB_CONTROL(lblDateExample)},
    {"chkPlaySound", K::CheckBox, kOptions, {10, 73, 134, 21}, kLeft | kBottom, 6, {}, kPlain, QUIB_CONTROL(chkPlaySound)},
    {"txtPlaySound", K::Edit, kOptions, {150, 73, 426, 21}, kLeft | kRight | kBottom, 7, {}, kPlain, QUIB_CONTROL(txtPlaySound)},
    {"cmdBrowse", K::BitBtn, kOptions, {582, 73, 21, 21}, kRight | kBottom, 8, {}, kPlain, QUIB_CONTROL(cmdBrowse)},
    {"cmdPreview", K::BitBtn, kOptions, {609, 73, 21, 21}, kRight | kBottom, 9, {}, kPlain, QUIB_CONTROL(cmdPreview)},
}};

#undef QUIB_CONTROL

}  // namespace

// The table itself, in creation order.
std::span<const ControlLayout> FormLayout() { return kLayout; }

// Linear search over the 19 rows; the first row with a matching name wins.
const ControlLayout* FindLayout(std::string_view name) {
  for (const ControlLayout& control : kLayout)
    if (control.name == name) return &control;
  return nullptr;
}

// The growth of each axis is handled on its own. Example: cmdClearAll, anchored right and bottom,
// in a group 100 pixels wider than designed keeps width 112 and moves left from 518 to 618.
Bounds AnchoredBounds(const Bounds& design, unsigned anchors, Size parent_design, Size parent_now) {
  auto place = [](int start, int length, bool near, bool far, int grown) {
    if (near && far) return std::pair{start, length + grown};
    if (far) return std::pair{start + grown, length};
    // With neither side anchored, the control moves by half the growth, rounded toward zero: a
    // growth of 5 moves it 2.
    if (!near) return std::pair{start + grown / 2, length};  // neither side: keeps its centre
    return std::pair{start, length};
  };
  const auto [left, width] = place(design.left, design.width, anchors & kLeft, anchors & kRight,
                                   parent_now.cx - parent_design.cx);
  const auto [top, height] = place(design.top, design.height, anchors & kTop, anchors & kBottom,
                                   parent_now.cy - parent_design.cy);
  return Bounds{left, top, width, height};
}

// Recursion goes only one level deep, because group boxes have group -1. Example: with a client
// size of 756x370, grpRecordText (all anchors) grows from 640 to 740 wide; inside it lvwClipboard
// grows from 620 to 720 and lands at client position (18, 27).
Bounds ClientBounds(const ControlLayout& control, Size client_size) {
  if (control.group < 0) return AnchoredBounds(control.bounds, control.anchors, kDesignClientSize, client_size);
  const ControlLayout& group = kLayout[control.group];
  const Bounds group_now = ClientBounds(group, client_size);
  // A control's design bounds are relative to its group's design size, so the group's own growth
  // drives the control's anchors.
  const Bounds inside = AnchoredBounds(control.bounds, control.anchors,
                                       Size{group.bounds.width, group.bounds.height},
                                       Size{group_now.width, group_now.height});
  // Shifts the result from group coordinates to client coordinates by the group's current origin.
  return Bounds{group_now.left + inside.left, group_now.top + inside.top, inside.width, inside.height};
}

}  // namespace quib
