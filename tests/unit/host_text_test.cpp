// The reference host's text rules: the alias and the rest, result numbers, narrowing to the
// words typed, and texts shown on one console line.
#include <gtest/gtest.h>

#include "HostText.h"

namespace quib::host {
namespace {

TEST(HostText, TheTextAfterTheAliasIsWhatTheLauncherHandsOn) {
  EXPECT_EQ(SplitFirstWord("qv"), (std::pair<std::string, std::string>{"qv", ""}));
  EXPECT_EQ(SplitFirstWord("qv `t"), (std::pair<std::string, std::string>{"qv", "`t"}));
  EXPECT_EQ(SplitFirstWord("qv two  words"), (std::pair<std::string, std::string>{"qv", "two  words"}));
  EXPECT_EQ(Trim("  qv about \t"), "qv about");
}

TEST(HostText, OnlyDigitsMakeAResultNumber) {
  EXPECT_EQ(Number("0"), 0);
  EXPECT_EQ(Number("42"), 42);
  for (const char* line : {"", "-1", "4a", "1 2", "9999999"}) EXPECT_EQ(Number(line), std::nullopt) << line;
}

TEST(HostText, ACaptionMustHoldEveryWordWhateverItsCase) {
  const struct {
    const char* caption;
    const char* text;
    bool held;
  } cases[] = {
      {"Second Copy of it", "second copy", true}, {"Second Copy", "copy second", true},
      {"Second Copy", "second third", false},     {"anything", "", true},
      {"anything", "   ", true},                  {"https://Example.org", "EXAMPLE", true},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsEveryWord(c.caption, c.text), c.held) << c.caption << " / " << c.text;
}

TEST(HostText, ControlCharactersShowOnOneLine) {
  EXPECT_EQ(Visible("a\r\nb\tc\x01"), "a\\nb\\tc^A");
  EXPECT_EQ(PageLines("one\r\ntwo\r\n"), "  one\n  two\n");
  EXPECT_EQ(WithoutAccelerator("&Yes"), "Yes");
  EXPECT_EQ(WithoutAccelerator("Copy && Paste"), "Copy & Paste");
}

TEST(HostText, ArgumentsComeBackAsTheyWereQuoted) {
  EXPECT_EQ(QuoteArgument(R"(say "hi")"), R"(say \"hi\")");
  EXPECT_EQ(QuoteArgument(R"(C:\dir\)"), R"(C:\dir\\)");
  EXPECT_EQ(QuoteArgument(R"(a\"b)"), R"(a\\\"b)");
}

}  // namespace
}  // namespace quib::host
