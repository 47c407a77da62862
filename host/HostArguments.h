// The reference host's command line, read in one place: the plugin folder and the options,
// in any order.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quib::host {

struct HostArguments {
  /// --copy TEXT: this process is another program that copies TEXT, and nothing else.
  std::optional<std::string> copy_text;
  std::string plugin_dir;
  /// --run SECONDS: the plugin records for a while, with no prompt.
  std::optional<std::uint32_t> run_seconds;
  /// --watch: the history's changes with the performance counter, and the history at the end.
  bool watch = false;
};

inline constexpr char kUsage[] =
    "usage: qvhost PLUGIN_DIR [--run SECONDS] [--watch]\n"
    "       qvhost --copy TEXT\n";

/// The most seconds --run takes: their milliseconds fit in 32 bits.
inline constexpr std::uint32_t kMaxRunSeconds = 4294967;

/// A whole number of seconds for --run.
inline std::uint32_t RunSeconds(const std::string& text) {
  std::uint64_t seconds = 0;
  bool valid = !text.empty() && text.size() <= 7;
  for (const char c : text) {
    if (c < '0' || c > '9') valid = false;
    seconds = seconds * 10 + static_cast<unsigned char>(c - '0');
  }
  if (!valid || seconds > kMaxRunSeconds)
    throw std::invalid_argument("--run wants a whole number of seconds up to " + std::to_string(kMaxRunSeconds) +
                                ", not \"" + text + "\"");
  return static_cast<std::uint32_t>(seconds);
}

/// The arguments after the program's name; an option's value is the argument after it, taken
/// as it is. Throws std::invalid_argument saying what is wrong.
inline HostArguments ParseArguments(const std::vector<std::string>& arguments) {
  HostArguments parsed;
  bool have_dir = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 == arguments.size()) throw std::invalid_argument(argument + " wants a value");
      return arguments[++i];
    };
    const auto once = [&](bool given) {
      if (given) throw std::invalid_argument(argument + " is given twice");
    };
    if (argument == "--copy") {
      once(parsed.copy_text.has_value());
      parsed.copy_text = value();
    } else if (argument == "--run") {
      once(parsed.run_seconds.has_value());
      parsed.run_seconds = RunSeconds(value());
    } else if (argument == "--watch") {
      once(parsed.watch);
      parsed.watch = true;
    } else if (argument.starts_with("--")) {
      throw std::invalid_argument("unknown option " + argument);
    } else if (have_dir) {
      throw std::invalid_argument("one plugin folder only, not also \"" + argument + "\"");
    } else {
      parsed.plugin_dir = argument;
      have_dir = true;
    }
  }
  if (parsed.copy_text) {
    if (have_dir || parsed.run_seconds || parsed.watch) throw std::invalid_argument("--copy TEXT goes alone");
  } else if (!have_dir) {
    throw std::invalid_argument("no plugin folder");
  }
  return parsed;
}

}  // namespace quib::host
