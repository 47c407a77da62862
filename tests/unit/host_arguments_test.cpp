// The reference host's command line: the options in any order, each value taken as it is,
// and a clear word for every argument list that is no use of it.
#include <gtest/gtest.h>

#include "HostArguments.h"

namespace quib::host {
namespace {

// One accepted argument list and the fields parsing must give for it.
struct ArgumentsCase {
  std::vector<std::string> arguments;
  std::string plugin_dir;
  std::optional<std::uint32_t> run_seconds;
  bool watch;
};

TEST(HostArguments, TheOptionsGoInAnyOrder) {
  // Zero and 4294967 are both accepted run values, and an empty string is taken as a folder name.
  // The folder may come before or after either option.
  const ArgumentsCase cases[] = {
      {{"dir"}, "dir", std::nullopt, false},
      {{"dir", "--run", "30"}, "dir", 30, false},
      {{"dir", "--run", "30", "--watch"}, "dir", 30, true},
      {{"dir", "--watch", "--run", "30"}, "dir", 30, true},
      {{"--watch", "dir"}, "dir", std::nullopt, true},
      {{"--run", "0", "--watch", "dir"}, "dir", 0, true},
      {{"--run", "4294967", "dir"}, "dir", 4294967, false},
      {{""}, "", std::nullopt, false},
  };
  for (const ArgumentsCase& c : cases) {
    const HostArguments parsed = ParseArguments(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.plugin_dir, c.plugin_dir) << shown;
    EXPECT_EQ(parsed.run_seconds, c.run_seconds) << shown;
    EXPECT_EQ(parsed.watch, c.watch) << shown;
    // No list here uses --copy, so copy_text must stay unset.
    EXPECT_FALSE(parsed.copy_text) << shown;
  }
}

TEST(HostArguments, CopyTakesTheNextArgumentAsItsTextWhateverItLooksLike) {
  // The argument after --copy is taken as text even when it looks like an option or is empty. A
  // "--watch" taken this way does not set watch.
  for (const std::string text : {"hello", "--watch", "", "two words"}) {
    const HostArguments parsed = ParseArguments({"--copy", text});
    EXPECT_EQ(parsed.copy_text, text);
    EXPECT_FALSE(parsed.watch);
  }
}

TEST(HostArguments, EveryOtherListIsRefusedWithItsReason) {
  // Each pair is a refused list and a part its message must contain. 4294968 is the first value
  // past the largest accepted one, and --copy with anything else beside it is refused.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "no plugin folder"},
      {{"--watch"}, "no plugin folder"},
      {{"dir", "--run"}, "--run wants a value"},
      {{"--copy"}, "--copy wants a value"},
      {{"dir", "--run", "x"}, "--run wants a whole number of seconds up to 4294967, not \"x\""},
      {{"dir", "--run", "-1"}, "not \"-1\""},
      {{"dir", "--run", "1.5"}, "not \"1.5\""},
      {{"dir", "--run", ""}, "not \"\""},
      {{"dir", "--run", "4294968"}, "not \"4294968\""},
      {{"dir", "--run", "99999999999"}, "not \"99999999999\""},
      {{"dir", "--watch", "--watch"}, "--watch is given twice"},
      {{"dir", "--run", "1", "--run", "2"}, "--run is given twice"},
      {{"dir", "other"}, "one plugin folder only, not also \"other\""},
      {{"dir", "--walk"}, "unknown option --walk"},
      {{"--copy", "text", "dir"}, "--copy TEXT goes alone"},
      {{"--watch", "--copy", "text"}, "--copy TEXT goes alone"},
  };
  for (const auto& [arguments, reason] : cases) {
    try {
      ParseArguments(arguments);
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(arguments);
    } catch (const std::invalid_argument& error) {
      // Only a substring is matched, so each message may carry more, such as the offending value
      // in quotes.
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
          << ::testing::PrintToString(arguments) << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace quib::host
