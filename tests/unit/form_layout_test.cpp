// The configuration window's layout table: positions at the design size, tab order and
// label accelerators, the labels' styles, the anchor rule on a larger client area, and each
// row's control.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/sim/SimDesktop.h"
#include "ui/AdvConfigFormUnit.h"
#include "ui/FormLayout.h"

namespace quib {

static void PrintTo(const Bounds& b, std::ostream* out) {
  *out << '{' << b.left << ", " << b.top << ", " << b.width << "x" << b.height << '}';
}

namespace {

const ControlLayout& Row(std::string_view name) {
  const ControlLayout* row = FindLayout(name);
  if (!row) throw std::invalid_argument("no layout row " + std::string(name));
  return *row;
}

TEST(FormLayout, FindLayoutNamesRowsAndAnswersNullForAnUnknownName) {
  ASSERT_NE(FindLayout("cmdStart"), nullptr);
  EXPECT_EQ(FindLayout("cmdStart")->name, "cmdStart");
  EXPECT_EQ(FindLayout("cmdstart"), nullptr);
  EXPECT_EQ(FindLayout(""), nullptr);
}

// Groups come first and hold only controls after them; the design size puts each control
// at its group's origin plus its own position.
TEST(FormLayout, AtTheDesignSizeEveryControlIsAtItsGroupOriginPlusItsPosition) {
  const auto layout = FormLayout();
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const ControlLayout& row = layout[i];
    SCOPED_TRACE(std::string(row.name));
    Bounds expected = row.bounds;
    if (row.group < 0) {
      EXPECT_EQ(row.kind, ControlKind::GroupBox);
    } else {
      ASSERT_LT(static_cast<std::size_t>(row.group), i);
      const ControlLayout& group = layout[static_cast<std::size_t>(row.group)];
      ASSERT_EQ(group.kind, ControlKind::GroupBox);
      expected.left += group.bounds.left;
      expected.top += group.bounds.top;
    }
    EXPECT_EQ(ClientBounds(row, kDesignClientSize), expected);
  }
}

struct PlaceCase {
  const char* name;
  Bounds design;    ///< at 656x370
  Bounds enlarged;  ///< at 1000x600: 344 wider, 230 taller
};

class FormLayoutPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FormLayoutPlaceTest, ClientBoundsAtTheDesignSizeAndEnlarged) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(ClientBounds(Row(c.name), kDesignClientSize), c.design);
  EXPECT_EQ(ClientBounds(Row(c.name), Size{1000, 600}), c.enlarged);
}

INSTANTIATE_TEST_SUITE_P(
    FormLayout, FormLayoutPlaceTest,
    ::testing::Values(
        // Stretches both ways.
        PlaceCase{"lvwClipboard", {18, 27, 620, 188}, {18, 27, 964, 418}},
        PlaceCase{"grpRecordText", {8, 8, 640, 243}, {8, 8, 984, 473}},
        // Moves right and down.
        PlaceCase{"cmdClearAll", {526, 221, 112, 21}, {870, 451, 112, 21}},
        // Moves down only.
        PlaceCase{"cmdClearSelected", {18, 221, 112, 21}, {18, 451, 112, 21}},
        // Moves down and stretches right.
        PlaceCase{"grpOptions", {8, 257, 640, 105}, {8, 487, 984, 105}},
        // Anchored top-left inside its group: moves down with it.
        PlaceCase{"cmdStart", {18, 276, 156, 48}, {18, 506, 156, 48}},
        PlaceCase{"cmdStop", {18, 276, 156, 48}, {18, 506, 156, 48}},
        PlaceCase{"txtMaxNumberClips", {288, 276, 38, 21}, {288, 506, 38, 21}},
        // Stretches right.
        PlaceCase{"txtPlaySound", {158, 330, 426, 21}, {158, 560, 770, 21}},
        PlaceCase{"lblDateExample", {463, 303, 175, 21}, {463, 533, 519, 21}},
        // Moves right.
        PlaceCase{"cmdBrowse", {590, 330, 21, 21}, {934, 560, 21, 21}},
        PlaceCase{"cmdPreview", {617, 330, 21, 21}, {961, 560, 21, 21}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnchorCase {
  const char* name;
  unsigned anchors;
  Bounds now;  ///< of {10, 20, 30, 40} when the parent goes from 100x100 to 141x120
};

class FormLayoutAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(FormLayoutAnchorTest, FollowsItsAnchors) {
  EXPECT_EQ(AnchoredBounds(Bounds{10, 20, 30, 40}, GetParam().anchors, Size{100, 100},
                           Size{141, 120}),
            GetParam().now);
}

INSTANTIATE_TEST_SUITE_P(
    FormLayout, FormLayoutAnchorTest,
    ::testing::Values(AnchorCase{"LeftTop", anchor::kLeftTop, {10, 20, 30, 40}},
                      AnchorCase{"All", anchor::kAll, {10, 20, 71, 60}},
                      AnchorCase{"RightBottom", anchor::kRight | anchor::kBottom, {51, 40, 30, 40}},
                      AnchorCase{"LeftRightTop", anchor::kLeft | anchor::kRight | anchor::kTop,
                                 {10, 20, 71, 40}},
                      // Neither side of an axis: keeps its centre, the odd pixel dropped.
                      AnchorCase{"None", 0, {30, 30, 30, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormLayout, AtTheDesignSizeTheAnchorRuleMovesNothing) {
  for (const unsigned anchors : {0u, anchor::kLeftTop, anchor::kAll, anchor::kRight | anchor::kBottom})
    EXPECT_EQ(AnchoredBounds(Bounds{5, 6, 7, 8}, anchors, Size{50, 60}, Size{50, 60}),
              (Bounds{5, 6, 7, 8}));
}

// Within each group the focus moves in table order; a label takes no focus and precedes
// the field its accelerator focuses.
TEST(FormLayout, TabOrderAscendsWithinEachGroupAndLabelsPrecedeTheirFields) {
  const auto layout = FormLayout();
  std::map<int, int> last_tab;  // by group
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const ControlLayout& row = layout[i];
    SCOPED_TRACE(std::string(row.name));
    if (row.kind == ControlKind::Label) {
      EXPECT_EQ(row.tab, -1);
      if (!row.focuses.empty()) {
        ASSERT_LT(i + 1, layout.size());
        EXPECT_EQ(layout[i + 1].name, row.focuses);
        EXPECT_GE(layout[i + 1].tab, 0) << "the accelerator focuses a control that takes focus";
      }
      continue;
    }
    EXPECT_TRUE(row.focuses.empty());
    ASSERT_GE(row.tab, 0);
    const auto [previous, first] = last_tab.try_emplace(row.group, row.tab);
    if (!first) {
      EXPECT_GT(row.tab, previous->second);
    }
    previous->second = row.tab;
  }
  EXPECT_EQ(Row("lblMaxClips").focuses, "txtMaxNumberClips");
  EXPECT_EQ(Row("lblMaxLength").focuses, "txtMaxLengthClips");
  EXPECT_EQ(Row("lblDateFormat").focuses, "cboDateFormat");
}

// A label as tall as a field centres its one line beside the field; only the date preview,
// whose text comes from a format, ends in an ellipsis where it does not fit and shows "&".
TEST(FormLayout, LabelsAsTallAsAFieldCentreTheirLineAndOnlyThePreviewIsCut) {
  constexpr int kOneLine = 13;
  for (const ControlLayout& row : FormLayout()) {
    SCOPED_TRACE(std::string(row.name));
    if (row.kind != ControlKind::Label) {
      EXPECT_EQ(row.style, style::kPlain);
      continue;
    }
    EXPECT_EQ((row.style & style::kCentredLine) != 0, row.bounds.height > kOneLine);
    const bool preview = row.name == "lblDateExample";
    EXPECT_EQ((row.style & style::kEndEllipsis) != 0, preview);
    EXPECT_EQ((row.style & style::kNoPrefix) != 0, preview);
  }
}

// The real window creates controls from the table: each row must reach the member of its
// name, of the kind the row says.
TEST(FormLayout, EachRowsControlIsTheFormMemberOfThatNameAndKind) {
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  HostLink host;
  TAdvConfigForm form(desktop, host);
  const std::map<std::string_view, TControl*> members = {
      {"grpRecordText", &form.grpRecordText},
      {"lvwClipboard", &form.lvwClipboard},
      {"cmdClearSelected", &form.cmdClearSelected},
      {"cmdClearAll", &form.cmdClearAll},
      {"grpOptions", &form.grpOptions},
      {"cmdStart", &form.cmdStart},
      {"cmdStop", &form.cmdStop},
      {"lblMaxClips", &form.lblMaxClips},
      {"txtMaxNumberClips", &form.txtMaxNumberClips},
      {"lblMaxLength", &form.lblMaxLength},
      {"txtMaxLengthClips", &form.txtMaxLengthClips},
      {"chkCopyAndPaste", &form.chkCopyAndPaste},
      {"lblDateFormat", &form.lblDateFormat},
      {"cboDateFormat", &form.cboDateFormat},
      {"lblDateExample", &form.lblDateExample},
      {"chkPlaySound", &form.chkPlaySound},
      {"txtPlaySound", &form.txtPlaySound},
      {"cmdBrowse", &form.cmdBrowse},
      {"cmdPreview", &form.cmdPreview},
  };
  ASSERT_EQ(FormLayout().size(), members.size());
  for (const ControlLayout& row : FormLayout()) {
    SCOPED_TRACE(std::string(row.name));
    const auto member = members.find(row.name);
    ASSERT_NE(member, members.end());
    TControl& control = row.control(form);
    EXPECT_EQ(&control, member->second);
    bool kind_matches = false;
    switch (row.kind) {
      case ControlKind::GroupBox: kind_matches = dynamic_cast<TGroupBox*>(&control); break;
      case ControlKind::ListView: kind_matches = dynamic_cast<TSmartListView*>(&control); break;
      case ControlKind::BitBtn: kind_matches = dynamic_cast<TBitBtnNew*>(&control); break;
      case ControlKind::Label: kind_matches = dynamic_cast<TLabel*>(&control); break;
      case ControlKind::FilteredEdit: kind_matches = dynamic_cast<TLDEdit*>(&control); break;
      case ControlKind::Edit:
        kind_matches = dynamic_cast<TEdit*>(&control) && !dynamic_cast<TLDEdit*>(&control);
        break;
      case ControlKind::CheckBox: kind_matches = dynamic_cast<TCheckBox*>(&control); break;
      case ControlKind::ComboBox: kind_matches = dynamic_cast<TComboBox*>(&control); break;
    }
    EXPECT_TRUE(kind_matches);
  }
}

// The flat buttons of the window: custom ones whose click runs the form's handler, of one
// picture, in the default style and colours, never held down, with no right-click handler.
TEST(FormLayout, EachFlatButtonIsACustomButtonOfOnePictureInTheDefaultLook) {
  SimDesktop sim;
  Desktop desktop = sim.desktop();
  HostLink host;
  TAdvConfigForm form(desktop, host);
  const ButtonColors defaults;
  int buttons = 0;
  for (const ControlLayout& row : FormLayout()) {
    if (row.kind != ControlKind::BitBtn) continue;
    SCOPED_TRACE(std::string(row.name));
    ++buttons;
    const auto& button = static_cast<const TBitBtnNew&>(row.control(form));
    EXPECT_EQ(button.Kind, TBitBtnKind::bkCustom);
    EXPECT_TRUE(button.OnClick);
    EXPECT_EQ(button.NumGlyphs, 1);
    EXPECT_EQ(button.Style, TButtonStyle::bsAutoDetect);
    EXPECT_EQ(button.Colors.Color, defaults.Color);
    EXPECT_EQ(button.Colors.DownColor, defaults.DownColor);
    EXPECT_EQ(button.Colors.OnMouseColor, defaults.OnMouseColor);
    EXPECT_EQ(button.Colors.PressColor, defaults.PressColor);
    EXPECT_FALSE(button.Down);
    EXPECT_FALSE(button.RightClick);
  }
  EXPECT_EQ(buttons, 6);
}

}  // namespace
}  // namespace quib
