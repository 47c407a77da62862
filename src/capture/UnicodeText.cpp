// UTF-16 and its 8-bit form.
#include "capture/UnicodeText.h"

namespace quib {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// Encodes one code point without checking it: a surrogate gets its own three-byte form, which is
// how unpaired ones are kept; e.g. U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

/// The character at text[at], its length in bytes in length; 0 length for an ill-formed
/// sequence. Surrogates are taken on their own, as the 8-bit form keeps unpaired ones.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  std::size_t need;
  char32_t c;
  char32_t least;
  // Leads C0 and C1 could only start overlong two-byte forms and F5 and above only values past
  // U+10FFFF, so they are refused at once.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    // A truncated sequence or a byte that is no continuation byte fails here.
    if (at + i >= text.size() || (byte(at + i) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // Catches overlong three- and four-byte forms, such as E0 80 80, and F4 leads beyond U+10FFFF;
  // surrogates pass on purpose.
  if (c < least || c > 0x10FFFF) return kReplacement;
  length = need + 1;
  return c;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char32_t TakeUtf8(std::string_view& text) {
  std::size_t length;
  const char32_t c = Decode(text, 0, length);
  // An ill-formed byte is dropped alone, so the next call resumes at the byte after it; text must
  // not be empty, as Decode reads its first byte.
  text.remove_prefix(length == 0 ? 1 : length);
  return c;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    // Only a high surrogate followed by a low one is combined, e.g. D83D DE00 into U+1F600; an
    // unpaired surrogate is encoded on its own.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length;
    const char32_t c = Decode(text, at, length);
    // Each ill-formed byte becomes one U+FFFD, and decoding resumes at the next byte.
    if (length == 0) {
      out += static_cast<char16_t>(kReplacement);
      ++at;
      continue;
    }
    at += length;
    // Supplementary code points are split into a pair; a decoded lone surrogate takes the else
    // branch and stays a single unit.
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// True when text is what Utf16ToUtf8 yields for some UTF-16 text: every sequence decodes, and no
// encoded high surrogate is directly followed by an encoded low one; an empty text is true.
bool IsUtf16Image(std::string_view text) {
  bool after_high = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length;
    const char32_t c = Decode(text, at, length);
    if (length == 0) return false;
    // A high surrogate followed by a low one is a pair, which has its own four-byte form.
    if (after_high && IsLowSurrogate(c)) return false;
    after_high = IsHighSurrogate(c);
    at += length;
  }
  return true;
}

}  // namespace quib
