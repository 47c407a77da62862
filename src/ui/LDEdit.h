// The character-filtered edit field: an edit that admits only characters of chosen classes
// (upper-case and lower-case letters, digits, symbols, and extra characters), whether they
// are typed, pasted or set from code.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/Controls.h"
#include "ui/SystemCodes.h"

namespace quib {

enum class TAlign { eaLeft, eaCenter, eaRight };

struct TLDEdit : TEdit {
  bool TextAlphaUpper = true;   ///< A to Z
  bool TextAlphaLower = true;   ///< a to z
  bool TextNumber = true;       ///< 0 to 9
  bool TextSymbol = true;       ///< printable ASCII other than letters, digits and the blank
  std::string TextCustom;       ///< extra characters admitted whatever the switches say
  /// Changing it re-creates the field's window, so that the new style takes effect.
  Property<TAlign> Alignment{this, Aspect::Alignment, TAlign::eaLeft};
  /// Runs after the typing filter with the key as filtered (0 when dropped).
  std::function<void(char& key)> OnKeyPress;

  bool IsCharValid(char c) const;
  /// The characters of text this field admits, in their order.
  std::string GetIsStringValid(std::string_view text) const;
  /// The typing filter: an inadmissible key becomes 0, except Backspace and Ctrl+V (which
  /// the edit turns into a paste, filtered in turn); then OnKeyPress runs.
  void KeyPress(char& key) const;
  /// What a paste inserts in place of a selection of selected_length characters: the
  /// clipboard's admitted characters, cut to what the length limit leaves room for.
  std::string PastedText(std::string_view clipboard_text, std::size_t current_length,
                         std::size_t selected_length) const;

  std::string AdmittedText(std::string text) const override { return GetIsStringValid(text); }
};

/// The edit style an alignment adds; none for the left.
constexpr unsigned AlignmentStyle(TAlign alignment) {
  return alignment == TAlign::eaCenter  ? edit_style::kCenter
         : alignment == TAlign::eaRight ? edit_style::kRight
                                        : 0u;
}

}  // namespace quib
