// The history as JSON: what qvtool exports and imports. Texts are Unicode in the JSON and
// bytes of an 8-bit code page in the data file.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "capture/CodePage.h"
#include "store/SmartListView.h"

namespace quib::qvtool {

/// The format version an export carries and an import reads.
inline constexpr int kExportVersion = 1;

/// Input the tool cannot use; what() is the one line the user sees.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The entries, oldest first, as an export's JSON text: the version, the code page, then
/// per entry its text, its exact text where it has one ("exact": a string, or the array of
/// its UTF-16 code units when it holds an unpaired surrogate), image index and sub-items.
std::string ExportJson(const TSmartListView& list, const CodePage& code_page);

/// An export read back.
struct ImportedHistory {
  unsigned code_page = 0;
  std::vector<TListItem> entries;  ///< oldest first
};

/// Reads an export. The texts are converted under the export's own code page; requested
/// (the user's --codepage) is used for an export that names none, and must agree with one
/// that does. An exact text the entry's text converts to is dropped, as a capture keeps
/// none. Throws InputError, naming source_name, for text that is not JSON, for a field
/// missing or of the wrong type, for a text the code page or the data file cannot hold, and
/// for an exact text that is not a form of its entry's text.
ImportedHistory ParseExport(std::string_view json, const std::string& source_name,
                            std::optional<unsigned> requested);

}  // namespace quib::qvtool
