// Writing and reading qvtool's JSON export with nlohmann::json, keeping the fields in the
// order written, and checking every field an import takes against the data file's limits.
#include "HistoryJson.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "capture/UnicodeText.h"

namespace quib::qvtool {
namespace {

// NOTE: an ordered_json copies its members when its storage grows, recursively: a deeply
// nested input would overflow the stack. Reading takes the plain json, whose parsing and
// destruction are iterative; only the export, flat and made here, keeps the written order.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr unsigned kDefaultCodePage = 1252;

/// Whether a text as Utf16ToUtf8 makes it holds an unpaired surrogate, which a JSON string
/// cannot carry in UTF-8.
bool HasUnpairedSurrogate(std::string_view text) {
  while (!text.empty()) {
    const char32_t c = TakeUtf8(text);
    if (c >= 0xD800 && c <= 0xDFFF) return true;  // a pair is one character of four bytes
  }
  return false;
}

/// The character (counted from 1) from which exact is no longer a text whose code page form
/// is caption, or 0 when it is one. Each UTF-16 unit of exact stands for one byte of caption:
/// the code page's own byte where the page holds the character, and where it lacks it,
/// whatever the system's conversion made of it: "?", or a best fit such as 0xB4 for U+0301.
std::size_t PartingCharacter(const CodePage& code_page, std::string_view exact, std::string_view caption) {
  std::size_t character = 0;
  while (!exact.empty()) {
    ++character;
    const std::string_view rest = exact;
    const char32_t c = TakeUtf8(exact);
    const std::size_t units = c >= 0x10000 ? 2 : 1;
    if (caption.size() < units) return character;
    const std::optional<std::string> held = code_page.FromUtf8(rest.substr(0, rest.size() - exact.size()));
    if (held && caption.front() != held->front()) return character;
    caption.remove_prefix(units);
  }
  return caption.empty() ? 0 : character + 1;
}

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

  /// An exact text: a JSON string, or the array of its UTF-16 code units for a text with an
  /// unpaired surrogate.
  std::string Exact(const Json& value, const std::string& where) const {
    std::string exact;
    if (value.is_string()) {
      exact = value.get_ref<const std::string&>();
    } else if (value.is_array()) {
      std::u16string units;
      units.reserve(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& unit = value[i];
        if (!unit.is_number_unsigned() || unit.get<std::uint64_t>() > 0xFFFF)
          Fail(where + "[" + std::to_string(i) + "]", "must be a UTF-16 code unit, a whole number from 0 to 65535");
        units += static_cast<char16_t>(unit.get<std::uint64_t>());
      }
      exact = Utf16ToUtf8(units);
    } else {
      Fail(where, "must be a string, or an array of UTF-16 code units");
    }
    // The clipboard's Unicode text ends at its first NUL.
    if (exact.find('\0') != std::string::npos) Fail(where, "holds a NUL character, which a copied text cannot hold");
    return exact;
  }

  TListItem Entry(const Json& entry, const std::string& where) const {
    if (!entry.is_object()) Fail(where, "must be an object");
    TListItem item;
    const auto text = entry.find("text");
    if (text == entry.end()) Fail(where, "has no \"text\"");
    item.Caption = Bytes(*text, where + ".text");
    if (const auto exact = entry.find("exact"); exact != entry.end()) {
      std::string exact_text = Exact(*exact, where + ".exact");
      // An exact text the code page's text holds whole is no exact text: a capture keeps none.
      if (exact_text != code_page_.ToUtf8(item.Caption)) {
        if (const std::size_t parting = PartingCharacter(code_page_, exact_text, item.Caption))
          Fail(where + ".exact", "is not the text of " + where + ".text (in code page " +
                                     std::to_string(code_page_.Number()) + " they part at character " +
                                     std::to_string(parting) + "), so it would go with the wrong entry");
        item.Exact = std::move(exact_text);
      }
    }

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
    if (!item.Exact.empty()) {
      if (HasUnpairedSurrogate(item.Exact)) {
        OrderedJson units = OrderedJson::array();
        for (const char16_t unit : Utf8ToUtf16(item.Exact)) units.push_back(static_cast<unsigned>(unit));
        entry["exact"] = std::move(units);
      } else {
        entry["exact"] = item.Exact;
      }
    }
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
