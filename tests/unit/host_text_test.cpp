// The reference host's text rules: the alias and the rest, result numbers, narrowing to the
// words typed, texts shown on one console line, and the user's lines read as Unicode.
#include <gtest/gtest.h>

#include "HostText.h"

namespace quib::host {
namespace {

TEST(HostText, TheTextAfterTheAliasIsWhatTheLauncherHandsOn) {
  // The split is at the first blank. The rest keeps its inner spacing ("two  words"), and a lone
  // alias gives an empty rest.
  EXPECT_EQ(SplitFirstWord("qv"), (std::pair<std::string, std::string>{"qv", ""}));
  EXPECT_EQ(SplitFirstWord("qv `t"), (std::pair<std::string, std::string>{"qv", "`t"}));
  EXPECT_EQ(SplitFirstWord("qv two  words"), (std::pair<std::string, std::string>{"qv", "two  words"}));
  EXPECT_EQ(Trim("  qv about \t"), "qv about");
}

TEST(HostText, OnlyDigitsMakeAResultNumber) {
  EXPECT_EQ(Number("0"), 0);
  EXPECT_EQ(Number("42"), 42);
  // "9999999" is all digits yet refused, so a result number has an upper bound. A sign, a blank or
  // a letter also refuses the line.
  for (const char* line : {"", "-1", "4a", "1 2", "9999999"}) EXPECT_EQ(Number(line), std::nullopt) << line;
}

TEST(HostText, ACaptionMustHoldEveryWordWhateverItsCase) {
  // Word order and case do not matter, and a word may match inside a longer one, as "EXAMPLE" does
  // in the link. Empty or blank text holds in any caption.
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
  // CR LF becomes a single "\n" escape, a tab becomes "\t" and byte 1 becomes ^A. PageLines
  // indents each line by two blanks and ends it with LF alone. A single & is dropped, while &&
  // becomes one &.
  EXPECT_EQ(Visible("a\r\nb\tc\x01"), "a\\nb\\tc^A");
  EXPECT_EQ(PageLines("one\r\ntwo\r\n"), "  one\n  two\n");
  EXPECT_EQ(WithoutAccelerator("&Yes"), "Yes");
  EXPECT_EQ(WithoutAccelerator("Copy && Paste"), "Copy & Paste");
}

TEST(HostText, ArgumentsComeBackAsTheyWereQuoted) {
  // Quotes get a backslash. Backslashes are doubled only where they precede a quote or the end, so
  // inner ones in "C:\dir\" stay single.
  EXPECT_EQ(QuoteArgument(R"(say "hi")"), R"(say \"hi\")");
  EXPECT_EQ(QuoteArgument(R"(C:\dir\)"), R"(C:\dir\\)");
  EXPECT_EQ(QuoteArgument(R"(a\"b)"), R"(a\\\"b)");
}

TEST(HostText, AConsoleLineKeepsEveryCharacterAndEndsTheInputOnlyOnCtrlDOrCtrlZAlone) {
  // The UTF-16 read becomes UTF-8 without its CR LF. Ctrl-D or Ctrl-Z alone ends input (no line),
  // Ctrl-D after text hands that text on, and a Ctrl-D followed by more text stays in the line.
  const struct {
    std::u16string read;
    std::optional<std::string> line;
  } cases[] = {
      {u":copy Sm\u00f8rrebr\u00f8d \u2192 ok\r\n", ":copy Sm\u00f8rrebr\u00f8d \u2192 ok"},
      {u"Z\u00fcrich \u6771\u4eac \U0001F600\r\n", "Z\u00fcrich \u6771\u4eac \U0001F600"},
      {u"\r\n", ""},
      {u"half \xD83D\r\n", "half \xED\xA0\xBD"},  // a lone surrogate, kept as its three bytes
      {u"\x04", std::nullopt},
      {u"\x1a\r\n", std::nullopt},
      {u"qv\x04", "qv"},  // after some text, it hands that text on
      {u"a\x04" u"b\r\n", "a\x04" "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConsoleLine(c.read), c.line) << ::testing::PrintToString(c.line);
    // Every read ends in LF or Ctrl-D, so both must end a console read, while CR and ordinary
    // letters do not.
    EXPECT_TRUE(EndsConsoleRead(c.read.back()));
  }
  EXPECT_FALSE(EndsConsoleRead(u'\r'));
  EXPECT_FALSE(EndsConsoleRead(u'a'));
}

TEST(HostText, APipedLineIsUtf8OrElseTheCodePagesText) {
  // latin1 turns each byte into the code point of the same value; PipedLine calls it for lines
  // that are not valid UTF-8.
  const auto latin1 = [](std::string_view bytes) {
    std::string utf8;
    for (const char c : bytes) AppendUtf8(utf8, static_cast<unsigned char>(c));
    return utf8;
  };
  const struct {
    std::string bytes;
    bool first;
    std::string line;
  } cases[] = {
      {"Gr\u00fc\u00dfe \u2014 \u201cquoted\u201d \u2713\r", false, "Gr\u00fc\u00dfe \u2014 \u201cquoted\u201d \u2713"},
      {"\xEF\xBB\xBFqv", true, "qv"},
      {"\xEF\xBB\xBFqv", false, "\xEF\xBB\xBFqv"},
      {"caf\xE9 latin", false, "caf\u00e9 latin"},
      {"\xC3\x28", false, "\u00c3("},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PipedLine(c.bytes, c.first, latin1), c.line) << c.bytes;
}

}  // namespace
}  // namespace quib::host
