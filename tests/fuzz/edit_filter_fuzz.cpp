// Fuzzes the filtered edit's rules: whatever the switches, the custom characters and the
// text, the filter keeps exactly the admitted characters in order, a typed key is either
// passed or dropped, and a paste never exceeds the length limit.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/LDEdit.h"

using namespace quib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  TLDEdit edit;
  edit.TextAlphaUpper = input.ConsumeBool();
  edit.TextAlphaLower = input.ConsumeBool();
  edit.TextNumber = input.ConsumeBool();
  edit.TextSymbol = input.ConsumeBool();
  edit.TextCustom = input.ConsumeRandomLengthString(8);
  edit.MaxLength = input.ConsumeIntegralInRange(0, 16);
  const std::size_t current = input.ConsumeIntegralInRange<std::size_t>(0, 32);
  const std::size_t selected = input.ConsumeIntegralInRange<std::size_t>(0, 40);
  const char key = input.ConsumeIntegral<char>();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::string kept = edit.GetIsStringValid(text);
  std::size_t at = 0;
  for (const char c : text) {
    if (!edit.IsCharValid(c)) continue;
    if (at >= kept.size() || kept[at] != c) std::abort();  // a subsequence, in order
    ++at;
  }
  if (at != kept.size()) std::abort();

  char typed = key;
  edit.KeyPress(typed);
  if (typed != key && typed != 0) std::abort();
  if (typed == 0 && key != 0 && (key == 8 || key == 22 || edit.IsCharValid(key))) std::abort();

  const std::string pasted = edit.PastedText(text, current, selected);
  if (kept.compare(0, pasted.size(), pasted) != 0) std::abort();
  if (edit.MaxLength > 0) {
    const std::size_t remaining = current - std::min(selected, current);
    const auto limit = static_cast<std::size_t>(edit.MaxLength);
    if (pasted.size() > (limit > remaining ? limit - remaining : 0)) std::abort();
  }

  edit.Text = text;
  if (edit.Text() != kept) std::abort();
  return 0;
}
