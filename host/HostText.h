// The reference host's text rules: reading a line as a launcher does, narrowing results to
// the words typed, showing the plugin's texts on a console, and the user's lines as Unicode.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "capture/UnicodeText.h"

namespace quib::host {

inline std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

/// The first word and the rest after one blank, as a launcher hands the text after its alias.
inline std::pair<std::string, std::string> SplitFirstWord(const std::string& line) {
  const auto blank = line.find(' ');
  if (blank == std::string::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

/// A result number typed alone on a line.
inline std::optional<int> Number(const std::string& line) {
  if (line.empty() || line.size() > 6) return std::nullopt;
  int number = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

/// Whether caption holds every blank-separated word of text, without regard to case.
inline bool HoldsEveryWord(const std::string& caption, const std::string& text) {
  const std::string haystack = Lower(caption);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const auto end = std::min(text.find(' ', start), text.size());
    if (haystack.find(Lower(text.substr(start, end - start))) == std::string::npos) return false;
    at = end;
  }
  return true;
}

/// A text on one console line: line breaks and other control characters shown as such.
inline std::string Visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') continue;
    if (c == '\n')
      shown += "\\n";
    else if (c == '\t')
      shown += "\\t";
    else if (byte < 32 || byte == 127)
      shown += "^" + std::string(1, static_cast<char>(byte ^ 0x40));
    else
      shown += c;
  }
  return shown;
}

/// A page's lines, each indented, with the console's line ends.
inline std::string PageLines(std::string_view page) {
  std::string lines = "  ";
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\r') continue;
    lines += page[i];
    if (page[i] == '\n' && i + 1 < page.size()) lines += "  ";
  }
  if (lines.back() != '\n') lines += '\n';
  return lines;
}

/// A button's caption as read aloud: "&Yes" is "Yes", "&&" one ampersand.
inline std::string WithoutAccelerator(std::string_view caption) {
  std::string text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

/// text for a command line between double quotes: quotes and the backslashes before them
/// escaped as the C runtime reads them back.
inline std::string QuoteArgument(std::string_view text) {
  std::string quoted;
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted;
}

/// The control characters that end the input, typed at the start of a line.
inline constexpr char16_t kCtrlD = 0x04, kCtrlZ = 0x1A;

/// Whether a console's read that gave c last has the whole line: its line end, or Ctrl+D or
/// Ctrl+Z.
inline bool EndsConsoleRead(char16_t c) { return c == u'\n' || c == kCtrlD || c == kCtrlZ; }

/// A line as a console's read gives it (UTF-16, up to what ended the read), as UTF-8; nullopt
/// when it ends the input: Ctrl+D or Ctrl+Z at its start. Either after some text hands that
/// text on, as Ctrl+D does at a Unix terminal.
inline std::optional<std::string> ConsoleLine(std::u16string_view read) {
  while (!read.empty() && (read.back() == u'\n' || read.back() == u'\r')) read.remove_suffix(1);
  if (!read.empty() && (read.back() == kCtrlD || read.back() == kCtrlZ)) {
    if (read.size() == 1) return std::nullopt;
    read.remove_suffix(1);
  }
  return Utf16ToUtf8(read);
}

/// A line read from a pipe or a file, without its line end, as UTF-8: UTF-8 as it is (a byte
/// order mark before the first line dropped); other bytes are the ANSI code page's text, as
/// from_ansi converts it.
template <typename FromAnsi>
std::string PipedLine(std::string_view bytes, bool first, FromAnsi from_ansi) {
  if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
  if (first && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return IsUtf16Image(bytes) ? std::string(bytes) : from_ansi(bytes);
}

}  // namespace quib::host
