// The filtered edit's rules: character classes by byte value, the typing and paste filters.
#include "ui/LDEdit.h"

#include <algorithm>

namespace quib {
namespace {

// KeyPress lets these two key codes through without checking them against the character classes.
constexpr char kBackspace = 8;
constexpr char kCtrlV = 22;

bool InRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

}  // namespace

// The classes are tested in order and any enabled class admits the character. Bytes above 126 pass
// only through TextCustom.
bool TLDEdit::IsCharValid(char c) const {
  const auto byte = static_cast<unsigned char>(c);
  if (TextAlphaUpper && InRange(byte, 'A', 'Z')) return true;
  if (TextAlphaLower && InRange(byte, 'a', 'z')) return true;
  if (TextNumber && InRange(byte, '0', '9')) return true;
  // These are the printable ASCII punctuation runs around the digits and letters; space (32) is
  // not included.
  if (TextSymbol && (InRange(byte, 33, 47) || InRange(byte, 58, 64) || InRange(byte, 91, 96) ||
                     InRange(byte, 123, 126)))
    return true;
  return !TextCustom.empty() && TextCustom.find(c) != std::string::npos;
}

std::string TLDEdit::GetIsStringValid(std::string_view text) const {
  std::string admitted;
  admitted.reserve(text.size());
  for (const char c : text)
    if (IsCharValid(c)) admitted.push_back(c);
  return admitted;
}

void TLDEdit::KeyPress(char& key) const {
  // A zeroed key is rejected; OnKeyPress still runs and sees the filtered value.
  if (key != kBackspace && key != kCtrlV && !IsCharValid(key)) key = 0;
  if (OnKeyPress) OnKeyPress(key);
}

std::string TLDEdit::PastedText(std::string_view clipboard_text, std::size_t current_length,
                                std::size_t selected_length) const {
  std::string text = GetIsStringValid(clipboard_text);
  if (MaxLength > 0) {
    // kept is the length left once the paste replaces the selection. Example: MaxLength 10,
    // current 8 and selected 3 give kept 5, so at most 5 characters are pasted, and none when kept
    // reaches the limit.
    const std::size_t kept = current_length - std::min(selected_length, current_length);
    const auto limit = static_cast<std::size_t>(MaxLength);
    text.resize(std::min(text.size(), limit > kept ? limit - kept : 0));
  }
  return text;
}

}  // namespace quib
