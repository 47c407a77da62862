// The code pages' 256-entry tables, and the UTF-8 conversions over them: a byte looked up
// going out, a character searched for in the table coming back.
#include "capture/CodePage.h"

#include <cstdio>

#include "capture/UnicodeText.h"

namespace quib {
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
constexpr Table Windows1252Table() {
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

constexpr Table kWindows1252 = Windows1252Table();
constexpr Table kLatin1 = Identity();

struct Known {
  unsigned number;
  const Table* table;
};
constexpr Known kKnown[] = {{1252, &kWindows1252}, {28591, &kLatin1}};

constexpr char32_t kReplacement = 0xFFFD;

/// The character at the front of utf8, which it then drops; U+FFFD for ill-formed UTF-8
/// and for a surrogate, which no code page holds.
char32_t TakeCharacter(std::string_view& utf8) {
  const char32_t c = TakeUtf8(utf8);
  return c >= 0xD800 && c <= 0xDFFF ? kReplacement : c;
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

std::optional<char> CodePage::ByteOf(char32_t c) const {
  // ASCII is the same in every table; the rest is looked up among the upper half's.
  std::size_t byte = c < 0x80 ? c : 0x80;
  while (byte < 0x100 && (*table_)[byte] != c) ++byte;
  if (byte == 0x100) return std::nullopt;
  return static_cast<char>(byte);
}

std::optional<std::string> CodePage::FromUtf8(std::string_view utf8, char32_t* lacking) const {
  std::string bytes;
  bytes.reserve(utf8.size());
  while (!utf8.empty()) {
    const char32_t c = TakeCharacter(utf8);
    const std::optional<char> byte = ByteOf(c);
    if (!byte) {
      if (lacking) *lacking = c;
      return std::nullopt;
    }
    bytes += *byte;
  }
  return bytes;
}

std::string CodePage::Shadow(std::string_view utf8) const {
  std::string bytes;
  bytes.reserve(utf8.size());
  while (!utf8.empty()) {
    const char32_t c = TakeCharacter(utf8);
    if (const std::optional<char> byte = ByteOf(c))
      bytes += *byte;
    else
      bytes.append(c >= 0x10000 ? 2 : 1, '?');
  }
  return bytes;
}

CodePage CodePage::Windows1252() { return CodePage(1252, kWindows1252); }

std::string CodePage::CharacterName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

}  // namespace quib
