// The host's texts at its edges: the user's lines, the console and the copying program's
// command line are Unicode (UTF-16 for the system, UTF-8 inside the host, in pipes and in
// files); the plugin's texts are in the ANSI code page, as its interface fixes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quib::host {

/// The plugin's text (ANSI code page) as UTF-8.
std::string FromAnsi(std::string_view text);

/// A UTF-8 text for the plugin, converted as the system converts a Unicode program's
/// clipboard text for programs that read the code page's text: a character the code page
/// lacks becomes its best fit or "?". So a search text meets the captions as they were taken.
std::string ToAnsi(std::string_view text);

/// The UTF-8 text in the ANSI code page when the code page holds every character of it
/// unchanged; false otherwise.
bool ToAnsiWhole(std::string_view text, std::string& ansi);

/// UTF-8 (an unpaired surrogate in its own three bytes) and the system's UTF-16, both ways
/// without loss.
std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);

/// This program's arguments after its name, as UTF-8, read from its wide command line by the
/// system's rules (CommandLineToArgvW), which QuoteArgument's quoting meets.
std::vector<std::string> CommandLineArguments();

/// This program's own path, as UTF-8.
std::string OwnPath();

}  // namespace quib::host
