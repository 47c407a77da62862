// Fuzzes qvtool's reading of an export: any text is either read or refused with the one-line
// error the user sees, never anything else; what is read exports and reads back the same, and
// its exact texts are ones the exact texts file keeps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/CodePage.h"
#include "capture/UnicodeText.h"
#include "HistoryJson.h"
#include "store/ExactTexts.h"

using namespace quib;
using namespace quib::qvtool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  ImportedHistory history;
  try {
    history = ParseExport(json, "fuzz.json", std::nullopt);
  } catch (const InputError&) {
    return 0;  // refused with its message: the documented outcome
  }
  const std::optional<CodePage> code_page = CodePage::Find(history.code_page);
  if (!code_page) std::abort();
  TSmartListView list;
  for (TListItem& entry : history.entries) {
    // An exact text is kept only where the code page text loses characters.
    if (!entry.Exact.empty() && (entry.Exact == code_page->ToUtf8(entry.Caption) || !IsUtf16Image(entry.Exact)))
      std::abort();
    list.Add() = entry;
  }
  const ImportedHistory again = ParseExport(ExportJson(list, *code_page), "again.json", std::nullopt);
  if (again.entries.size() != history.entries.size()) std::abort();
  for (std::size_t i = 0; i < again.entries.size(); ++i) {
    const TListItem& a = history.entries[i];
    const TListItem& b = again.entries[i];
    if (a.Caption != b.Caption || a.Exact != b.Exact || a.ImageIndex != b.ImageIndex || a.SubItems != b.SubItems)
      std::abort();
  }

  // The exact texts file holds every exact text an import takes.
  ExactTextsFile file;
  if (!ParseExactTexts(ExactTextsBytes({}, history.entries), file)) std::abort();
  std::size_t record = 0;
  for (std::size_t row = 0; row < history.entries.size(); ++row) {
    if (history.entries[row].Exact.empty()) continue;
    if (record >= file.records.size() || file.records[record].row != row ||
        file.records[record].text != history.entries[row].Exact)
      std::abort();
    ++record;
  }
  if (record != file.records.size()) std::abort();
  return 0;
}
