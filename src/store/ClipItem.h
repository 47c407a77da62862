// One clip entry as the list and its files hold it, and the key that ties the files beside
// the data file to its contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quib {

/// One clip entry: the recorded text, an image index carried through the data file, and
/// its sub-items (the last-recorded date and the last-recorded-from application).
struct TListItem {
  std::string Caption;
  /// The text exactly as copied (UTF-8 of the clipboard's Unicode text) where Caption, its
  /// code page text, lost characters; empty where Caption holds the text whole.
  std::string Exact;
  std::int32_t ImageIndex = 0;
  std::vector<std::string> SubItems;
  bool Selected = false;
};

/// What ties a file beside the data file to the data file's contents: a digest of all of its
/// bytes, and their number.
struct DataFileKey {
  std::uint64_t digest = 0;
  std::uint64_t size = 0;
  bool operator==(const DataFileKey&) const = default;
};

}  // namespace quib
