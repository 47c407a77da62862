// Flat image push button: face fill, border, content area and focus mark per state, and
// where picture and caption land for each layout, margin and spacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ButtonPaint.h"

namespace quib::test {
namespace {

using L = TButtonLayout;

constexpr Rect kClient{0, 0, 80, 24};
constexpr Rect kInset{1, 1, 79, 23};   // client shrunk by 1
constexpr Rect kSunk{2, 2, 80, 24};    // inset moved by (1, 1)

// Distinct values so every fill can be told apart (the defaults share Down and Press).
constexpr ButtonColors kCustom{0x000011u, 0x000022u, 0x000033u, 0x000044u};

// ---- Face -------------------------------------------------------------------------

TEST(ButtonFace, DefaultColoursDecodeToTheirChannels) {
  EXPECT_EQ(Red(kDefaultDownColor), 166);
  EXPECT_EQ(Green(kDefaultDownColor), 202);
  EXPECT_EQ(Blue(kDefaultDownColor), 240);
  EXPECT_EQ(kDefaultPressColor, kDefaultDownColor);
  EXPECT_EQ(Red(kDefaultOnMouseColor), 192);
  EXPECT_EQ(Green(kDefaultOnMouseColor), 192);
  EXPECT_EQ(Blue(kDefaultOnMouseColor), 192);

  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_EQ(SystemColorIndex(clBtnFace), 15);
  EXPECT_EQ(SystemColorIndex(clBtnShadow), 16);
  EXPECT_FALSE(IsSystemColor(kDefaultOnMouseColor));
  EXPECT_EQ(SystemColorIndex(kDefaultOnMouseColor), -1);
}

TEST(ButtonFace, DefaultColoursPerState) {
  const ButtonColors defaults;
  EXPECT_EQ(PaintFace(kClient, defaults, {}).fill, clBtnFace);
  EXPECT_EQ(PaintFace(kClient, defaults, {.mouse_over = true}).fill, 12632256u);
  EXPECT_EQ(PaintFace(kClient, defaults, {.pressed = true}).fill, 15780518u);
}

struct FaceCase {
  std::string name;
  ButtonDrawState state;
  TColor fill;
  Rect content;
  GlyphState glyph;
};

class ButtonFaceStates : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ButtonFaceStates, FillContentAndPicture) {
  const FaceCase& c = GetParam();
  const ButtonFace face = PaintFace(kClient, kCustom, c.state);
  EXPECT_EQ(face.fill, c.fill);
  EXPECT_EQ(face.content, c.content);
  EXPECT_EQ(face.glyph, c.glyph);
  // Border and frame never change with state.
  EXPECT_EQ(face.border, clBtnShadow);
  EXPECT_EQ(face.frame, kClient);
}

INSTANTIATE_TEST_SUITE_P(
    ButtonFace, ButtonFaceStates,
    ::testing::Values(
        FaceCase{"Idle", {}, 0x11u, kClient, GlyphState::Up},
        FaceCase{"MouseOver", {.mouse_over = true}, 0x33u, kInset, GlyphState::Up},
        FaceCase{"Pressed", {.pressed = true}, 0x44u, kSunk, GlyphState::Down},
        FaceCase{"PressedBeatsMouseOver", {.pressed = true, .mouse_over = true}, 0x44u, kSunk,
                 GlyphState::Down},
        FaceCase{"DownNotPressed", {.down = true}, 0x22u, kInset, GlyphState::Up},
        FaceCase{"DownWhilePressed", {.pressed = true, .down = true}, 0x22u, kSunk,
                 GlyphState::Down},
        FaceCase{"FocusedIdle", {.focused = true}, 0x11u, kInset, GlyphState::Up},
        FaceCase{"FocusedMouseOver", {.mouse_over = true, .focused = true}, 0x33u, kInset,
                 GlyphState::Up},
        FaceCase{"FocusedPressed", {.pressed = true, .focused = true}, 0x44u, kSunk,
                 GlyphState::Down},
        FaceCase{"DisabledIdle", {.enabled = false}, 0x11u, kClient, GlyphState::Disabled},
        FaceCase{"DisabledMouseOver", {.enabled = false, .mouse_over = true}, 0x33u, kInset,
                 GlyphState::Disabled},
        FaceCase{"DisabledBeatsPressed", {.enabled = false, .pressed = true}, 0x44u, kSunk,
                 GlyphState::Disabled}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return info.param.name; });

TEST(ButtonFace, FocusRectOnlyWhenFocusedAndMarkAsked) {
  for (bool focused : {false, true}) {
    for (bool mark : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "focused=" << focused << " mark=" << mark);
      const ButtonFace face =
          PaintFace(kClient, kCustom, {.focused = focused, .focus_mark = mark});
      EXPECT_EQ(face.draw_focus_rect, focused && mark);
      if (face.draw_focus_rect) {
        EXPECT_EQ(face.focus_rect, (Rect{2, 2, 78, 22}));
      }
    }
  }
}

TEST(ButtonFace, OffsetClientKeepsItsOrigin) {
  const Rect client{10, 20, 60, 40};
  const ButtonFace face = PaintFace(client, kCustom, {.pressed = true});
  EXPECT_EQ(face.frame, client);
  EXPECT_EQ(face.content, (Rect{12, 22, 60, 40}));
  EXPECT_EQ(PaintFace(client, kCustom, {.focused = true, .focus_mark = true}).focus_rect,
            (Rect{12, 22, 58, 38}));
}

// ---- Placement --------------------------------------------------------------------

TEST(ButtonPlacement, GlyphLeftBlockIsCentred) {
  // 156x48, glyph 24x24, caption 90x13, margin -1, spacing 4:
  //   glyph.y   = (48 - 24 + 1) / 2 = 12;  caption.y = (48 - 13 + 1) / 2 = 18
  //   margin    = (156 - (24 + 4 + 90) + 1) / 2 = 19
  //   glyph.x   = 19;  caption.x = 19 + 24 + 4 = 47, right edge 137 (19 px to spare)
  const GlyphPlacement p =
      PlaceGlyphAndCaption({0, 0, 156, 48}, {24, 24}, {90, 13}, L::blGlyphLeft, -1, 4);
  EXPECT_EQ(p.glyph, (Point{19, 12}));
  EXPECT_EQ(p.caption, (Rect{47, 18, 137, 31}));
}

TEST(ButtonPlacement, CaptionOnlyIsCentred) {
  // 112x21, caption 75x13, no glyph: spacing drops to 0,
  //   margin = (112 - 75 + 1) / 2 = 19;  caption.y = (21 - 13 + 1) / 2 = 4
  const GlyphPlacement p =
      PlaceGlyphAndCaption({0, 0, 112, 21}, {0, 0}, {75, 13}, L::blGlyphLeft, -1, 4);
  EXPECT_EQ(p.caption, (Rect{19, 4, 94, 17}));
}

TEST(ButtonPlacement, GlyphOnlyIsCentredWithoutSpacing) {
  // 21x21, glyph 16x16, no caption: spacing 4 drops to 0,
  //   margin = (21 - 16 + 1) / 2 = 3 (with spacing kept it would be 1)
  const GlyphPlacement p =
      PlaceGlyphAndCaption({0, 0, 21, 21}, {16, 16}, {0, 0}, L::blGlyphLeft, -1, 4);
  EXPECT_EQ(p.glyph, (Point{3, 3}));
  EXPECT_EQ(p.caption.width(), 0);
  EXPECT_EQ(p.caption.height(), 0);
}

TEST(ButtonPlacement, ZeroWidthCaptionIsAbsentWhateverItsHeight) {
  // A measured empty caption may still report a line height; it must not take room.
  const GlyphPlacement p =
      PlaceGlyphAndCaption({0, 0, 21, 21}, {16, 16}, {0, 13}, L::blGlyphTop, -1, 4);
  EXPECT_EQ(p.glyph, (Point{3, 3}));
}

struct PlaceCase {
  std::string name;
  Rect content;
  Size glyph;
  Size caption;
  L layout;
  int margin;
  int spacing;
  bool rtl;
  Point want_glyph;
  Rect want_caption;
};

class ButtonPlacementCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ButtonPlacementCases, GlyphAndCaption) {
  const PlaceCase& c = GetParam();
  const GlyphPlacement p = PlaceGlyphAndCaption(c.content, c.glyph, c.caption, c.layout,
                                                c.margin, c.spacing, c.rtl);
  EXPECT_EQ(p.glyph, c.want_glyph);
  EXPECT_EQ(p.caption, c.want_caption);
}

// Layout rows: content at (10, 20), 100x60, glyph 16x16, caption 40x10, margin 4, spacing 2.
//   across, left/right: glyph.y = (60 - 16 + 1) / 2 = 22, caption.y = (60 - 10 + 1) / 2 = 25
//   across, top/bottom: glyph.x = (100 - 16 + 1) / 2 = 42, caption.x = (100 - 40 + 1) / 2 = 30
constexpr Rect kBox{10, 20, 110, 80};

INSTANTIATE_TEST_SUITE_P(
    ButtonPlacement, ButtonPlacementCases,
    ::testing::Values(
        // glyph.x = 4; caption.x = 4 + 16 + 2 = 22
        PlaceCase{"Left", kBox, {16, 16}, {40, 10}, L::blGlyphLeft, 4, 2, false, {14, 42},
                  {32, 45, 72, 55}},
        // glyph.x = 100 - 4 - 16 = 80; caption.x = 80 - 2 - 40 = 38
        PlaceCase{"Right", kBox, {16, 16}, {40, 10}, L::blGlyphRight, 4, 2, false, {90, 42},
                  {48, 45, 88, 55}},
        // glyph.y = 4; caption.y = 4 + 16 + 2 = 22
        PlaceCase{"Top", kBox, {16, 16}, {40, 10}, L::blGlyphTop, 4, 2, false, {52, 24},
                  {40, 42, 80, 52}},
        // glyph.y = 60 - 4 - 16 = 40; caption.y = 40 - 2 - 10 = 28
        PlaceCase{"Bottom", kBox, {16, 16}, {40, 10}, L::blGlyphBottom, 4, 2, false, {52, 60},
                  {40, 48, 80, 58}},
        // Right-to-left mirrors left and right but leaves top alone.
        PlaceCase{"LeftRtl", kBox, {16, 16}, {40, 10}, L::blGlyphLeft, 4, 2, true, {90, 42},
                  {48, 45, 88, 55}},
        PlaceCase{"RightRtl", kBox, {16, 16}, {40, 10}, L::blGlyphRight, 4, 2, true, {14, 42},
                  {32, 45, 72, 55}},
        PlaceCase{"TopRtl", kBox, {16, 16}, {40, 10}, L::blGlyphTop, 4, 2, true, {52, 24},
                  {40, 42, 80, 52}},
        // 156x48, margin -1, spacing 4, right-to-left: margin 19 as when left to right,
        //   glyph.x = 156 - 19 - 24 = 113; caption.x = 113 - 4 - 90 = 19
        PlaceCase{"CentredBlockRtl", {0, 0, 156, 48}, {24, 24}, {90, 13}, L::blGlyphLeft, -1,
                  4, true, {113, 12}, {19, 18, 109, 31}},
        // Three equal gaps: (156 - (24 + 90)) / 3 = 14; caption.x = 14 + 24 + 14 = 52,
        //   right edge 142, leaving 14.
        PlaceCase{"ThreeGapsLeft", {0, 0, 156, 48}, {24, 24}, {90, 13}, L::blGlyphLeft, -1, -1,
                  false, {14, 12}, {52, 18, 142, 31}},
        // Three gaps measured along the height: 80x100, glyph 32x32, caption 60x13:
        //   (100 - (32 + 13)) / 3 = 18; caption.y = 18 + 32 + 18 = 68;
        //   across: glyph.x = (80 - 32 + 1) / 2 = 24, caption.x = (80 - 60 + 1) / 2 = 10
        PlaceCase{"ThreeGapsTop", {0, 0, 80, 100}, {32, 32}, {60, 13}, L::blGlyphTop, -1, -1,
                  false, {24, 18}, {10, 68, 70, 81}},
        // Too little room: (100 - 114) / 3 truncates to -4 (not -5);
        //   caption.x = -4 + 24 - 4 = 16
        PlaceCase{"ThreeGapsOverflowTruncates", {0, 0, 100, 48}, {24, 24}, {90, 13},
                  L::blGlyphLeft, -1, -1, false, {-4, 12}, {16, 18, 106, 31}},
        // Fixed margin 2, spacing -1: spacing = (156 - (2 + 24) - 90) / 2 = 20,
        //   caption.x = 2 + 24 + 20 = 46 (centred in the room right of the glyph)
        PlaceCase{"MarginTwoAutoSpacing", {0, 0, 156, 48}, {24, 24}, {90, 13}, L::blGlyphLeft,
                  2, -1, false, {2, 12}, {46, 18, 136, 31}},
        // Same rule on the right: glyph.x = 156 - 2 - 24 = 130; caption.x = 130 - 20 - 90 = 20
        PlaceCase{"MarginTwoAutoSpacingRight", {0, 0, 156, 48}, {24, 24}, {90, 13},
                  L::blGlyphRight, 2, -1, false, {130, 12}, {20, 18, 110, 31}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quib::test
