// Writing and reading qvtool's JSON export with nlohmann::json, keeping the fields in the
// order written, and checking every field an import takes against the data file's limits.
#include "HistoryJson.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace quib::qvtool {
namespace {

// NOTE: an ordered_json copies its members when its storage grows, recursively: a deeply
// nested input would overflow the stack. Reading takes the plain json, whose parsing and
// destruction are iterative; only the export, flat and made here, keeps the written order.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr unsigned kDefaultCodePage = 1252;

/// Reads one export's fields, each problem reported with the field's place in the JSON.
class ExportReader {
 public:
  ExportReader(const std::string& source_name, const CodePage& code_page)
      : source_(source_name), code_page_(code_page) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
    throw InputError(source_ + ": " + where + " " + problem);
  }

  /// A text or sub-item: a JSON string whose characters the code page has bytes for, and
  /// which the data file keeps as it is.
  std::string Bytes(const Json& value, const std::string& where) const {
    if (!value.is_string()) Fail(where, "must be a string");
    char32_t lacking = 0;
    std::optional<std::string> bytes = code_page_.FromUtf8(value.get_ref<const std::string&>(), &lacking);
    if (!bytes)
      Fail(where, "holds " + CodePage::CharacterName(lacking) + ", which code page " +
                      std::to_string(code_page_.Number()) + " has no byte for");
    // A load cuts a text at its first NUL: the entry would not come back as it was.
    if (bytes->find('\0') != std::string::npos)
      Fail(where, "holds a NUL character, which the data file cannot keep");
    if (bytes->size() > kDataFileFieldMax)
      Fail(where, "is " + std::to_string(bytes->size()) + " bytes long in code page " +
                      std::to_string(code_page_.Number()) + ", and the data file holds at most " +
                      std::to_string(kDataFileFieldMax));
    return std::move(*bytes);
  }

  TListItem Entry(const Json& entry, const std::string& where) const {
    if (!entry.is_object()) Fail(where, "must be an object");
    TListItem item;
    const auto text = entry.find("text");
    if (text == entry.end()) Fail(where, "has no \"text\"");
    item.Caption = Bytes(*text, where + ".text");

    // An entry made by hand may leave out what a new entry has by default.
    if (const auto image = entry.find("image_index"); image != entry.end()) {
      const bool fits = image->is_number_integer() &&
                        (image->is_number_unsigned()
                             ? image->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                             : image->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min());
      if (!fits) Fail(where + ".image_index", "must be a whole number from -2147483648 to 2147483647");
      item.ImageIndex = image->get<std::int32_t>();
    }
    if (const auto sub_items = entry.find("sub_items"); sub_items != entry.end()) {
      if (!sub_items->is_array()) Fail(where + ".sub_items", "must be an array of strings");
      if (sub_items->size() > kDataFileFieldMax)
        Fail(where + ".sub_items", "has " + std::to_string(sub_items->size()) +
                                       " items, and the data file holds at most " +
                                       std::to_string(kDataFileFieldMax));
      for (std::size_t i = 0; i < sub_items->size(); ++i)
        item.SubItems.push_back(Bytes((*sub_items)[i], where + ".sub_items[" + std::to_string(i) + "]"));
    }
    return item;
  }

 private:
  const std::string& source_;
  const CodePage& code_page_;
};

/// The code page an export's texts are in: its own, or the one requested for an export that
/// names none.
CodePage ExportCodePage(const Json& root, const std::string& source_name, std::optional<unsigned> requested) {
  unsigned number = requested.value_or(kDefaultCodePage);
  if (const auto named = root.find("codepage"); named != root.end()) {
    if (!named->is_number_unsigned() || named->get<std::uint64_t>() > std::numeric_limits<unsigned>::max())
      throw InputError(source_name + ": \"codepage\" must be a code page number");
    const auto own = named->get<unsigned>();
    if (requested && *requested != own)
      throw InputError(source_name + " holds texts of code page " + std::to_string(own) + ", not " +
                       std::to_string(*requested) + "; leave out --codepage to import it");
    number = own;
  }
  const std::optional<CodePage> code_page = CodePage::Find(number);
  if (!code_page)
    throw InputError(source_name + ": code page " + std::to_string(number) +
                     " is not one qvtool converts (it knows " + CodePage::KnownNumbers() + ")");
  return *code_page;
}

/// A parser's message without its "[json.exception...] " prefix, on one short line: it
/// quotes the token read last, which may be a whole long text.
std::string ParseProblem(const nlohmann::json::exception& error) {
  constexpr std::size_t kMaxLength = 240;
  std::string text = error.what();
  if (const auto end = text.find("] "); text.starts_with("[json.exception") && end != std::string::npos)
    text.erase(0, end + 2);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
  return text;
}

}  // namespace

std::string ExportJson(const TSmartListView& list, const CodePage& code_page) {
  OrderedJson entries = OrderedJson::array();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TListItem& item = list.Item(i);
    OrderedJson sub_items = OrderedJson::array();
    for (const std::string& sub_item : item.SubItems) sub_items.push_back(code_page.ToUtf8(sub_item));
    OrderedJson entry = OrderedJson::object();
    entry["text"] = code_page.ToUtf8(item.Caption);
    entry["image_index"] = item.ImageIndex;
    entry["sub_items"] = std::move(sub_items);
    entries.push_back(std::move(entry));
  }
  OrderedJson root = OrderedJson::object();
  root["version"] = kExportVersion;
  root["codepage"] = code_page.Number();
  root["entries"] = std::move(entries);
  return root.dump(2) + "\n";
}

ImportedHistory ParseExport(std::string_view json, const std::string& source_name,
                            std::optional<unsigned> requested) {
  Json root;
  try {
    root = Json::parse(json);
  } catch (const nlohmann::json::exception& error) {  // a syntax error, or a number beyond a double
    throw InputError(source_name + " is not valid JSON: " + ParseProblem(error));
  }
  if (!root.is_object()) throw InputError(source_name + " is not a qvtool export: it holds no JSON object");
  const auto version = root.find("version");
  if (version == root.end() || !root.contains("entries"))
    throw InputError(source_name + " is not a qvtool export: it has no \"version\" and \"entries\"");
  if (!version->is_number_integer()) throw InputError(source_name + ": \"version\" must be a whole number");
  if (version->get<std::int64_t>() != kExportVersion)
    throw InputError(source_name + ": \"version\" is " + version->dump() +
                     ", and this qvtool reads version " + std::to_string(kExportVersion));

  const CodePage code_page = ExportCodePage(root, source_name, requested);
  const Json& entries = root.at("entries");
  if (!entries.is_array()) throw InputError(source_name + ": \"entries\" must be an array");
  ImportedHistory history{code_page.Number(), {}};
  history.entries.reserve(entries.size());
  const ExportReader reader(source_name, code_page);
  for (std::size_t i = 0; i < entries.size(); ++i)
    history.entries.push_back(reader.Entry(entries[i], "entries[" + std::to_string(i) + "]"));
  return history;
}

}  // namespace quib::qvtool
