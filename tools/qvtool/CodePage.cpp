// The code pages' 256-entry tables, and the UTF-8 conversions over them: a byte looked up
// going out, a character searched for in the table coming back.
#include "CodePage.h"

#include <cstdio>

namespace quib::qvtool {
namespace {

using Table = std::array<char32_t, 256>;

constexpr Table Identity() {
  Table table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) table[byte] = static_cast<char32_t>(byte);
  return table;
}

/// Windows-1252: Latin-1 but for 0x80 to 0x9F. The five bytes it leaves undefined (0x81,
/// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, as the system's own
/// conversion does, so they too come back.
constexpr Table Windows1252() {
  constexpr char32_t kRow80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
  };
  Table table = Identity();
  for (std::size_t i = 0; i < 32; ++i) table[0x80 + i] = kRow80[i];
  return table;
}

constexpr Table kWindows1252 = Windows1252();
constexpr Table kLatin1 = Identity();

struct Known {
  unsigned number;
  const Table* table;
};
constexpr Known kKnown[] = {{1252, &kWindows1252}, {28591, &kLatin1}};

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Every table holds characters of the Basic Multilingual Plane only.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// The character at the front of utf8, which it then drops; U+FFFD for ill-formed UTF-8
/// (a stray or missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
char32_t TakeUtf8(std::string_view& utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  struct Form {
    std::size_t length;
    char32_t payload_mask, least;
  };
  const Form form = lead < 0x80                   ? Form{1, 0x7F, 0}
                    : lead >= 0xC2 && lead < 0xE0 ? Form{2, 0x1F, 0x80}
                    : lead >= 0xE0 && lead < 0xF0 ? Form{3, 0x0F, 0x800}
                    : lead >= 0xF0 && lead < 0xF5 ? Form{4, 0x07, 0x10000}
                                                  : Form{0, 0, 0};
  if (form.length == 0 || utf8.size() < form.length) {
    utf8.remove_prefix(1);
    return kReplacement;
  }
  char32_t c = lead & form.payload_mask;
  for (std::size_t i = 1; i < form.length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[i]);
    if ((next & 0xC0) != 0x80) {
      utf8.remove_prefix(i);
      return kReplacement;
    }
    c = c << 6 | (next & 0x3F);
  }
  utf8.remove_prefix(form.length);
  if (c < form.least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

}  // namespace

std::optional<CodePage> CodePage::Find(unsigned number) {
  for (const Known& known : kKnown)
    if (known.number == number) return CodePage(number, *known.table);
  return std::nullopt;
}

std::string CodePage::KnownNumbers() {
  std::string numbers;
  for (const Known& known : kKnown) numbers += (numbers.empty() ? "" : ", ") + std::to_string(known.number);
  return numbers;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) AppendUtf8(out, (*table_)[static_cast<unsigned char>(byte)]);
  return out;
}

std::optional<std::string> CodePage::FromUtf8(std::string_view utf8, char32_t* lacking) const {
  std::string bytes;
  bytes.reserve(utf8.size());
  while (!utf8.empty()) {
    const char32_t c = TakeUtf8(utf8);
    // ASCII is the same in every table; the rest is looked up among the upper half's.
    std::size_t byte = c < 0x80 ? c : 0x80;
    while (byte < 0x100 && (*table_)[byte] != c) ++byte;
    if (byte == 0x100) {
      if (lacking) *lacking = c;
      return std::nullopt;
    }
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

std::string CodePage::CharacterName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

}  // namespace quib::qvtool
