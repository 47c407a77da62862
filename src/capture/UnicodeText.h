// The clipboard's Unicode text (UTF-16) held as 8-bit text: UTF-8, with an unpaired
// surrogate kept as its own three bytes (WTF-8), so that every UTF-16 text comes back exactly.
#pragma once

#include <string>
#include <string_view>

namespace quib {

/// The UTF-16 text as UTF-8; an unpaired surrogate becomes its three-byte form.
std::string Utf16ToUtf8(std::u16string_view text);

/// The UTF-16 text of a UTF-8 text as Utf16ToUtf8 makes it; an ill-formed sequence becomes
/// U+FFFD for each of its bytes.
std::u16string Utf8ToUtf16(std::string_view text);

/// Appends a character as UTF-8; a surrogate takes its own three bytes.
void AppendUtf8(std::string& out, char32_t c);

/// The character at the front of text, which it then drops: a surrogate on its own as
/// itself; U+FFFD for an ill-formed sequence, of which it drops the first byte.
char32_t TakeUtf8(std::string_view& text);

/// Whether text is what Utf16ToUtf8 makes of some UTF-16 text, so that it goes to UTF-16
/// and back unchanged.
bool IsUtf16Image(std::string_view text);

}  // namespace quib
