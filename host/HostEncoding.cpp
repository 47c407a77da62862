// Conversions between the host's UTF-8, the system's UTF-16 and the plugin's code page.
#include "HostEncoding.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "capture/UnicodeText.h"

namespace quib::host {

// Utf8ToUtf16 gives char16_t units, which are copied one for one into wchar_t; this keeps every
// unit, unpaired surrogates included, because wchar_t is 16 bits on Windows.
std::wstring Wide(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(std::wstring_view text) {
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// Two passes: the first MultiByteToWideChar call only measures the wide length, the second fills a
// string of exactly that size. The empty text returns early because a zero length makes the call
// fail.
std::string FromAnsi(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return Utf8(wide);
}

namespace {

// The same measure-then-fill scheme in the other direction; defaulted, when given, is set by the
// system if any character had to become the code page's default character.
std::string WideToAnsi(const std::wstring& wide, DWORD flags, BOOL* defaulted) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string ansi(
      static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, nullptr)),
      '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, ansi.data(), static_cast<int>(ansi.size()), nullptr,
                      defaulted);
  return ansi;
}

}  // namespace

std::string ToAnsi(std::string_view text) { return WideToAnsi(Wide(text), 0, nullptr); }

bool ToAnsiWhole(std::string_view text, std::string& ansi) {
  const std::wstring wide = Wide(text);
  BOOL defaulted = FALSE;
  ansi = WideToAnsi(wide, WC_NO_BEST_FIT_CHARS, &defaulted);
  // A text is whole only when nothing was defaulted and converting the result back gives the same
  // UTF-8, so a character the code page returns as a different one is refused too.
  return !defaulted && FromAnsi(ansi) == Utf8(wide);
}

std::vector<std::string> CommandLineArguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  if (!arguments) return utf8;
  // Index 0 is the program's name and is skipped; a failed CommandLineToArgvW gives an empty list.
  for (int i = 1; i < count; ++i) utf8.push_back(Utf8(arguments[i]));
  LocalFree(arguments);
  return utf8;
}

std::string OwnPath() {
  // NOTE: a path longer than the buffer comes back cut to its size, so the buffer grows
  // until the path fits (a path has at most 32767 characters).
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer's size means the path was cut. Example: a 300-character path in
    // a 260-character buffer returns 260, so the buffer grows to 520, and the next call returns
    // 300 and ends the loop.
    if (length < path.size() || path.size() > 32767) {
      path.resize(std::min<std::size_t>(length, path.size()));
      return Utf8(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace quib::host
