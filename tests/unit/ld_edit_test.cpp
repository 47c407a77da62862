// The filtered edit: its character classes by byte value, the typing and paste filters, text
// set from code, the alignment styles, and what a bound view hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/LDEdit.h"

namespace quib {
namespace {

// The class each test byte must belong to; None means no switch admits it.
enum class Class { Upper, Lower, Digit, Symbol, None };

struct ClassCase {
  const char* name;
  char c;
  Class cls;
};

// The symbol cases sit at each end of the four punctuation runs (33 to 47, 58 to 64, 91 to 96, 123
// to 126), and the names carry the byte values. Blank, DEL, tab, NUL and every byte from 128 up
// belong to no class.
const ClassCase kClassCases[] = {
    {"A", 'A', Class::Upper},         {"Z", 'Z', Class::Upper},
    {"a", 'a', Class::Lower},         {"z", 'z', Class::Lower},
    {"Zero", '0', Class::Digit},      {"Nine", '9', Class::Digit},
    {"Bang33", '!', Class::Symbol},   {"Slash47", '/', Class::Symbol},
    {"Colon58", ':', Class::Symbol},  {"At64", '@', Class::Symbol},
    {"Bracket91", '[', Class::Symbol}, {"Backtick96", '`', Class::Symbol},
    {"Brace123", '{', Class::Symbol}, {"Tilde126", '~', Class::Symbol},
    {"Blank32", ' ', Class::None},    {"Del127", '\x7F', Class::None},
    {"Tab9", '\t', Class::None},      {"Nul0", '\0', Class::None},
    {"E9", '\xE9', Class::None},      {"Byte128", '\x80', Class::None},
    {"Byte255", '\xFF', Class::None},
};

/// Sets exactly the switches of `on`.
void SwitchOn(TLDEdit& edit, std::initializer_list<Class> on) {
  // Every switch not listed is set false, so the result does not depend on the edit's earlier
  // settings.
  auto has = [&](Class c) { return std::find(on.begin(), on.end(), c) != on.end(); };
  edit.TextAlphaUpper = has(Class::Upper);
  edit.TextAlphaLower = has(Class::Lower);
  edit.TextNumber = has(Class::Digit);
  edit.TextSymbol = has(Class::Symbol);
}

/// A field set up as the window's two number fields are: digits only, four at most.
struct DigitField : TLDEdit {
  DigitField() {
    SwitchOn(*this, {Class::Digit});
    // The limit of four applies to typing and pasting only; text set from code may exceed it.
    MaxLength = 4;
  }
};

class LDEditClassTest : public ::testing::TestWithParam<ClassCase> {};

// Each byte is admitted by the switch of its class alone; a byte in no class by none.
TEST_P(LDEditClassTest, AByteIsAdmittedExactlyWhenItsClassIsSwitchedOn) {
  const ClassCase& c = GetParam();
  // A fresh edit with only one switch on admits the byte exactly when that switch is its class.
  // The all-on edit then checks the same rule through both IsCharValid and string filtering.
  for (const Class cls : {Class::Upper, Class::Lower, Class::Digit, Class::Symbol}) {
    TLDEdit only;
    SwitchOn(only, {cls});
    EXPECT_EQ(only.IsCharValid(c.c), c.cls == cls) << "switch " << static_cast<int>(cls);
  }
  TLDEdit all;  // every switch is on at creation
  EXPECT_EQ(all.IsCharValid(c.c), c.cls != Class::None);
  // GetIsStringValid returns the input with inadmissible characters removed, so a one-byte string
  // comes back whole or empty.
  EXPECT_EQ(all.GetIsStringValid(std::string(1, c.c)),
            c.cls != Class::None ? std::string(1, c.c) : std::string());
}

INSTANTIATE_TEST_SUITE_P(LDEdit, LDEditClassTest, ::testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LDEdit, CustomCharactersAreAdmittedWhateverTheSwitchesSay) {
  DigitField edit;
  // Custom characters add to the switches: the blank now passes, digits still do and letters
  // don't, so "1 2a-3" keeps 1, blank, 2 and 3.
  edit.TextCustom = " ";
  EXPECT_TRUE(edit.IsCharValid(' '));
  EXPECT_TRUE(edit.IsCharValid('5'));
  EXPECT_FALSE(edit.IsCharValid('a'));
  EXPECT_EQ(edit.GetIsStringValid("1 2a-3"), "1 23");

  TLDEdit none;
  SwitchOn(none, {});
  none.TextCustom = "\xE9\x7F";
  // Both the string and the custom set are sized so the embedded NUL counts; only the two custom
  // bytes survive, in order.
  EXPECT_EQ(none.GetIsStringValid(std::string("a\xE9 \x7F\0z", 6)), "\xE9\x7F");
}

TEST(LDEdit, WithEverySwitchOffAndNoCustomNothingIsAdmittedButBackspacePasses) {
  TLDEdit edit;
  SwitchOn(edit, {});
  // All 256 byte values, including the negative chars from 128 up.
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_FALSE(edit.IsCharValid(static_cast<char>(byte))) << byte;
  char key = 'a';
  // A rejected key is zeroed in place. Backspace (8) passes though no switch admits it, and a
  // paste of mixed text yields nothing.
  edit.KeyPress(key);
  EXPECT_EQ(key, 0);
  key = 8;
  edit.KeyPress(key);
  EXPECT_EQ(key, 8);
  EXPECT_EQ(edit.PastedText("Ab1!", 0, 0), "");
}

struct KeyCase {
  const char* name;
  char typed;
  char result;
};

class LDEditKeyTest : public ::testing::TestWithParam<KeyCase> {};

// The handler runs on every key and sees the key as filtered.
TEST_P(LDEditKeyTest, TheDigitFieldDropsInadmissibleKeysBeforeOnKeyPress) {
  DigitField edit;
  std::vector<char> seen;
  // A dropped key reaches the handler as 0, so the handler is called once per key either way.
  edit.OnKeyPress = [&](char& key) { seen.push_back(key); };
  char key = GetParam().typed;
  edit.KeyPress(key);
  EXPECT_EQ(key, GetParam().result);
  EXPECT_EQ(seen, std::vector<char>{GetParam().result});
}

// Backspace and Ctrl+V (22) pass the digit filter untouched, while another control code (3) is
// dropped like any letter.
INSTANTIATE_TEST_SUITE_P(LDEdit, LDEditKeyTest,
                         ::testing::Values(KeyCase{"Letter", 'x', 0}, KeyCase{"Capital", 'Q', 0},
                                           KeyCase{"Blank", ' ', 0}, KeyCase{"Minus", '-', 0},
                                           KeyCase{"Digit", '7', '7'},
                                           KeyCase{"Backspace", 8, 8},
                                           KeyCase{"CtrlV", 22, 22},
                                           KeyCase{"OtherControl", 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LDEdit, OnKeyPressMayChangeTheKeyAfterTheFilter) {
  DigitField edit;
  // The filter runs first and admits '7'; the handler may still clear it afterwards.
  edit.OnKeyPress = [](char& key) {
    if (key == '7') key = 0;
  };
  char key = '7';
  edit.KeyPress(key);
  EXPECT_EQ(key, 0);
}

TEST(LDEdit, TextFromCodeKeepsOnlyAdmittedCharactersWithoutTheLengthLimit) {
  DigitField edit;
  // Assignment removes inadmissible characters from the text: "12a3" leaves "123", and a text with
  // no digits leaves it empty.
  edit.Text = "12a3";
  EXPECT_EQ(edit.Text, "123");
  edit.Text = "no digits here";
  EXPECT_EQ(edit.Text, "");
  edit.Text = "1234567890";
  EXPECT_EQ(edit.Text, "1234567890") << "MaxLength limits typing and pasting, not code";
  // Through the base class too: the edit's own rule decides.
  TEdit& base = edit;
  base.Text = "9-8";
  EXPECT_EQ(edit.Text, "98");
}

struct PasteCase {
  const char* name;
  const char* clipboard;
  int max_length;
  std::size_t current_length, selected_length;
  const char* inserted;
};

class LDEditPasteTest : public ::testing::TestWithParam<PasteCase> {};

// The result is the admitted characters cut to MaxLength minus the length kept outside the
// selection. For example, "12ab34" admits "1234", and with 4 of 4 present and 2 selected, room is
// 4 − (4 − 2) = 2, giving "12".
TEST_P(LDEditPasteTest, InsertsTheAdmittedCharactersTheLengthLimitLeavesRoomFor) {
  const PasteCase& c = GetParam();
  DigitField edit;
  edit.MaxLength = c.max_length;
  EXPECT_EQ(edit.PastedText(c.clipboard, c.current_length, c.selected_length), c.inserted);
}

INSTANTIATE_TEST_SUITE_P(
    LDEdit, LDEditPasteTest,
    ::testing::Values(PasteCase{"EmptyField", "12ab34", 4, 0, 0, "1234"},
                      PasteCase{"TwoAlreadyThere", "12ab34", 4, 2, 0, "12"},
                      PasteCase{"ReplacingTwoOfFour", "12ab34", 4, 4, 2, "12"},
                      PasteCase{"ReplacingAll", "12ab34", 4, 4, 4, "1234"},
                      PasteCase{"FieldFull", "12ab34", 4, 4, 0, ""},
                      PasteCase{"NoLimit", "12ab34", 0, 100, 0, "1234"},
                      PasteCase{"NothingAdmitted", "abc-", 4, 0, 0, ""},
                      PasteCase{"ShortClipboard", "x9", 4, 1, 0, "9"},
                      // Text set from code may exceed the limit: a paste then adds nothing.
                      PasteCase{"FieldOverTheLimit", "12", 4, 6, 1, ""},
                      // A selection reported longer than the text counts as the whole text.
                      PasteCase{"SelectionPastTheEnd", "12ab34", 4, 2, 5, "1234"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LDEdit, AlignmentStylesAreTheEditStyles) {
  EXPECT_EQ(AlignmentStyle(TAlign::eaLeft), 0u);
  EXPECT_EQ(AlignmentStyle(TAlign::eaCenter), 1u);
  EXPECT_EQ(AlignmentStyle(TAlign::eaRight), 2u);
}

/// A window's view of a control: records what it was told, and the text at that moment.
class RecordingView : public ControlView {
 public:
  // The text is read at the moment of notification, so the record shows what the view would
  // display then. Controls other than TLDEdit record an empty text.
  void Changed(TControl& control, Aspect aspect) override {
    const auto* edit = dynamic_cast<const TLDEdit*>(&control);
    changes.emplace_back(aspect, edit ? edit->Text() : std::string());
  }
  void Focus(TControl&) override { ++focuses; }
  std::vector<std::pair<Aspect, std::string>> changes;
  int focuses = 0;
};

TEST(LDEdit, ABoundViewHearsTextAndAlignmentChangesButNotTakenEdits) {
  DigitField edit;
  RecordingView view;
  edit.view = &view;

  // Each set here notifies once, except Take, which stores the text silently. By the time Hint
  // notifies, the text is already "77".
  edit.Text = "4a2";
  edit.Alignment = TAlign::eaRight;
  edit.Text.Take("77");
  edit.Hint = "tip";
  using Change = std::pair<Aspect, std::string>;
  EXPECT_EQ(view.changes, (std::vector<Change>{{Aspect::Text, "42"},
                                               {Aspect::Alignment, "42"},
                                               {Aspect::Hint, "77"}}))
      << "the view sees the admitted text, and a taken edit is already shown";
  EXPECT_EQ(edit.Text, "77");
  EXPECT_TRUE(edit.Alignment() == TAlign::eaRight);
  EXPECT_EQ(view.focuses, 0);

  // With no view bound, assignments still filter and store the text, and nothing is recorded.
  edit.view = nullptr;
  edit.Text = "5";  // nobody to tell
  EXPECT_EQ(edit.Text, "5");
  EXPECT_EQ(view.changes.size(), 3u);
}

}  // namespace
}  // namespace quib
