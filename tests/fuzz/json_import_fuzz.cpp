// Fuzzes qvtool's reading of an export: any text is either read or refused with the one-line
// error the user sees, never anything else; what is read exports and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/CodePage.h"
#include "HistoryJson.h"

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
  for (TListItem& entry : history.entries) list.Add() = entry;
  const ImportedHistory again = ParseExport(ExportJson(list, *code_page), "again.json", std::nullopt);
  if (again.entries.size() != history.entries.size()) std::abort();
  for (std::size_t i = 0; i < again.entries.size(); ++i) {
    const TListItem& a = history.entries[i];
    const TListItem& b = again.entries[i];
    if (a.Caption != b.Caption || a.ImageIndex != b.ImageIndex || a.SubItems != b.SubItems) std::abort();
  }
  return 0;
}
