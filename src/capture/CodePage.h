// The 8-bit Windows code pages the history's texts are in, and their conversion to and from
// UTF-8, such that every byte comes back as it was.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quib {

/// A single-byte code page: every byte stands for one Unicode character, and no two bytes for
/// the same one, so a text goes to UTF-8 and back unchanged.
class CodePage {
 public:
  /// The code page numbered number (1252, 28591), or nullopt for one this tool does not know.
  static std::optional<CodePage> Find(unsigned number);
  /// The numbers Find knows, for messages and help.
  static std::string KnownNumbers();

  unsigned Number() const { return number_; }
  /// The character byte stands for.
  char32_t Character(unsigned char byte) const { return (*table_)[byte]; }
  /// The bytes as UTF-8.
  std::string ToUtf8(std::string_view bytes) const;

  /// The bytes of a UTF-8 text, or nullopt when it holds a character the code page lacks;
  /// lacking, when given, then receives that character (U+FFFD for ill-formed UTF-8).
  std::optional<std::string> FromUtf8(std::string_view utf8, char32_t* lacking = nullptr) const;

  /// The bytes a program that reads only the code page's text gets for a UTF-8 text: each
  /// character the code page lacks becomes "?", one for each of its UTF-16 units.
  std::string Shadow(std::string_view utf8) const;

  /// The system's code page for the simulated desktop and the tests: Windows-1252.
  static CodePage Windows1252();

  /// A character as "U+20AC", for messages.
  static std::string CharacterName(char32_t character);

 private:
  using Table = std::array<char32_t, 256>;
  /// The byte that stands for c, or nullopt when the code page lacks it.
  std::optional<char> ByteOf(char32_t c) const;
  CodePage(unsigned number, const Table& table) : number_(number), table_(&table) {}

  unsigned number_;
  const Table* table_;
};

}  // namespace quib
