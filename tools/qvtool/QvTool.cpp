// qvtool's command line (CLI11) and its four commands over the plugin's clip list, data file
// codec, exact texts file and shutdown save.
#include "QvTool.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/CodePage.h"
#include "capture/UnicodeText.h"
#include "HistoryJson.h"
#include "store/AtomicFile.h"
#include "store/ExactTexts.h"
#include "store/SmartListView.h"

namespace quib::qvtool {
namespace {

/// The exact texts file saved with the data file at path: the one beside it, and for the
/// backup or the temporary file of a save ("quibvault_data.dat.bak") the one that same save
/// made ("quibvault_data.exact.bak").
std::string ExactTextsOf(const std::string& path) {
  for (const std::string save_file : {".bak", ".tmp"}) {
    const std::string data_file = ".dat" + save_file;
    if (path.ends_with(data_file)) return path.substr(0, path.size() - data_file.size()) + ".exact" + save_file;
  }
  return ExactTextsPath(path);
}

/// A data file's rows with their exact texts, as a start-up reads them.
struct History {
  DataFileReport report;
  /// The rows a start-up keeps, until Load moves them into a list.
  std::vector<TListItem> rows;
  ExactTextsLoad exact;
  /// The exact texts file the rows' texts came from, or the one found wanting.
  std::string exact_texts_file;
};

/// Reads path and the exact texts saved with it as a start-up does; a backup or temporary
/// file has its pair's texts alone. Throws PlatformError when the data file exists but cannot
/// be read.
History ReadHistory(Files& files, const std::string& path) {
  History history;
  history.report = ReadDataFile(files, path, &history.rows, /*with_key=*/true);
  const std::string exact_path = ExactTextsOf(path);
  history.exact_texts_file = exact_path;
  if (!history.report.valid) return history;
  ExactTextsLoad& load = history.exact;
  if (exact_path == ExactTextsPath(path)) {
    load = LoadExactTexts(files, path, history.report.key, history.rows);
    // Without the file, what a start-up found wanting is the one a stopped save left.
    if (load.state == ExactTextsState::kOtherDataFile && !files.FileExists(exact_path))
      history.exact_texts_file += ".tmp";
  } else {
    ExactTextsFile file;
    try {
      if (!files.FileExists(exact_path)) return history;
      load.state = ParseExactTexts(ReadAll(*files.OpenRead(exact_path)), file) ? ExactTextsState::kOtherDataFile
                                                                               : ExactTextsState::kDamaged;
    } catch (const std::exception&) {  // a start-up takes a file it cannot read as damaged
      load.state = ExactTextsState::kDamaged;
    }
    if (load.state == ExactTextsState::kOtherDataFile && AttachExactTexts(file, history.report.key, history.rows))
      load = {ExactTextsState::kAttached, file.records.size(), exact_path};
  }
  if (load.state == ExactTextsState::kAttached) history.exact_texts_file = load.source;
  return history;
}

/// Loads path into list with its exact texts as a start-up does, and reports what it made of
/// both files. Throws InputError with the message the plugin shows for a missing or invalid file.
History Load(TSmartListView& list, Files& files, const std::string& path) {
  History history = ReadHistory(files, path);
  if (!history.report.valid) throw InputError(DataFileMessage(history.report, path));
  list.Assign(std::move(history.rows));
  history.rows.clear();
  return history;
}

/// Why the exact texts file saved with a data file goes unused, or empty when it does not.
std::string UnusedExactTexts(const History& history) {
  switch (history.exact.state) {
    case ExactTextsState::kDamaged:
      return history.exact_texts_file + " is damaged";
    case ExactTextsState::kOtherDataFile:
      return history.exact_texts_file + " was saved with another data file";
    case ExactTextsState::kNone:
    case ExactTextsState::kAttached:
      break;
  }
  return {};
}

std::size_t ExactTextCount(const TSmartListView& list) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < list.Count(); ++i) count += list.Item(i).Exact.empty() ? 0 : 1;
  return count;
}

/// Throws unless a save put the new contents in path's place.
void CheckSaved(SaveResult result, const std::string& path) {
  if (result != SaveResult::kSaved)
    throw PlatformError("Cannot save file \"" + path + "\": the \".tmp\" file written for it was missing or short.");
}

CodePage FindCodePage(unsigned number) {
  const std::optional<CodePage> code_page = CodePage::Find(number);
  if (!code_page)
    throw InputError("code page " + std::to_string(number) + " is not one qvtool converts (it knows " +
                     CodePage::KnownNumbers() + ")");
  return *code_page;
}

/// "1 entry", "2 entries": the count and its noun.
std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

/// Why a start-up does not keep all of a valid file, one clause per reason.
std::vector<std::string> PartialReasons(const DataFileReport& report) {
  std::vector<std::string> reasons;
  if (report.kept_rows < report.claimed_rows)
    reasons.push_back("the file ends at byte " + std::to_string(report.size) + ", inside row " +
                      std::to_string(report.kept_rows + 1) + " of " + std::to_string(report.claimed_rows) +
                      "; the whole rows end at byte " + std::to_string(report.rows_end));
  else if (report.rows_end < report.size)
    reasons.push_back(Counted(static_cast<std::size_t>(report.size - report.rows_end), "byte", "bytes") +
                      " after the last row, from byte " + std::to_string(report.rows_end) +
                      ", which a start-up ignores");
  if (report.cut_texts > 0)
    reasons.push_back(Counted(report.cut_texts, "text or sub-item holds", "texts or sub-items hold") +
                      " a NUL, where a start-up cuts it");
  return reasons;
}

void WarnIfPartial(const History& history, const std::string& path, std::ostream& err) {
  for (const std::string& reason : PartialReasons(history.report))
    err << "qvtool: warning: " << path << ": " << reason << " (qvtool check tells more)\n";
  if (const std::string unused = UnusedExactTexts(history); !unused.empty())
    err << "qvtool: warning: " << unused << ", so the texts are as the code page holds them (qvtool check tells more)\n";
}

/// Characters of a UTF-8 text, for column widths.
std::size_t Width(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// A UTF-8 text on one line as a reader sees it: CR, LF and tab as \r, \n and \t, other
/// control characters as \xNN, an unpaired surrogate as \uNNNN, the rest as it is; cut to
/// max_width characters, "..." marking a cut.
std::string Visible(std::string_view text, std::size_t max_width) {
  std::string shown;
  std::size_t width = 0;
  while (!text.empty()) {
    const std::string_view rest = text;
    const char32_t c = TakeUtf8(text);
    std::string piece;
    if (c == '\r') {
      piece = "\\r";
    } else if (c == '\n') {
      piece = "\\n";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
      piece = escape;
    } else if (c >= 0xD800 && c <= 0xDFFF) {  // no terminal shows one
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      piece = escape;
    } else {
      piece = rest.substr(0, rest.size() - text.size());
    }
    const std::size_t piece_width = Width(piece);
    if (width + piece_width > max_width) return shown + "...";
    shown += piece;
    width += piece_width;
  }
  return shown;
}

std::string Padded(const std::string& text, std::size_t width, bool right = false) {
  const std::string padding(width - std::min(width, Width(text)), ' ');
  return right ? padding + text : text + padding;
}

int Show(Files& files, const std::string& path, const CodePage& code_page, std::ostream& out,
         std::ostream& err) {
  constexpr std::size_t kTextWidth = 60;
  constexpr std::size_t kFieldWidth = 40;
  TSmartListView list;
  const History history = Load(list, files, path);
  if (list.Empty()) {
    out << "No entries.\n";
  } else {
    struct Line {
      std::string number, date, source, length, text;
    };
    std::vector<Line> lines;
    lines.reserve(list.Count() + 1);
    lines.push_back({"#", "Date", "Source", "Length", "Text"});
    const auto sub_item = [&](const TListItem& item, std::size_t index) {
      return index < item.SubItems.size() ? Visible(code_page.ToUtf8(item.SubItems[index]), kFieldWidth) : "-";
    };
    // The launcher numbers its results from the newest entry, 0 first.
    for (std::size_t result = 0; result < list.Count(); ++result) {
      const TListItem& item = list.Item(list.Count() - 1 - result);
      // The exact text where the entry has one; the length is the code page text's, which
      // the plugin's length rules count.
      const std::string text = item.Exact.empty() ? code_page.ToUtf8(item.Caption) : item.Exact;
      lines.push_back({std::to_string(result), sub_item(item, 0), sub_item(item, 1),
                       std::to_string(item.Caption.size()), Visible(text, kTextWidth)});
    }
    std::size_t number = 0, date = 0, source = 0, length = 0;
    for (const Line& line : lines) {
      number = std::max(number, Width(line.number));
      date = std::max(date, Width(line.date));
      source = std::max(source, Width(line.source));
      length = std::max(length, Width(line.length));
    }
    for (const Line& line : lines)
      out << Padded(line.number, number, true) << "  " << Padded(line.date, date) << "  "
          << Padded(line.source, source) << "  " << Padded(line.length, length, true) << "  " << line.text
          << '\n';
  }
  WarnIfPartial(history, path, err);
  return kExitOk;
}

/// What a start-up makes of the exact texts file saved with a valid data file.
std::string ExactTextsLine(const History& history) {
  const std::string& file = history.exact_texts_file;
  switch (history.exact.state) {
    case ExactTextsState::kNone:
      return "none (no file " + file + ")";
    case ExactTextsState::kAttached:
      return Counted(history.exact.attached, "record", "records") + " in " + file + ", for this data file";
    case ExactTextsState::kDamaged:
      return file + " is damaged: a start-up reports it once and keeps the code page's texts";
    case ExactTextsState::kOtherDataFile:
      return file + " was saved with another data file: a start-up keeps the code page's texts";
  }
  return {};
}

int Check(Files& files, const std::string& path, std::ostream& out) {
  const History history = ReadHistory(files, path);
  const DataFileReport& report = history.report;
  if (!report.exists) throw InputError(DataFileMessage(report, path));

  const auto line = [&out](const std::string& label, const std::string& value) {
    out << Padded(label + ":", 14) << value << '\n';
  };
  line("file", path);
  line("size", Counted(static_cast<std::size_t>(report.size), "byte", "bytes"));
  if (!report.valid) {
    line("valid", "no");
    line("message", DataFileMessage(report, path));
    line("result",
         "a start-up shows the message and starts with an empty list; the next shutdown "
         "replaces the file, keeping it as .bak");
    return kExitNotWhole;
  }
  line("valid", "yes");
  line("rows claimed", std::to_string(report.claimed_rows));
  line("rows kept", std::to_string(report.kept_rows));
  line("rows end at", "byte " + std::to_string(report.rows_end));
  for (const std::string& reason : PartialReasons(report)) line("not whole", reason);
  line("exact texts", ExactTextsLine(history));
  const bool exact_texts_used = UnusedExactTexts(history).empty();
  if (report.Whole() && exact_texts_used) {
    line("result", "a start-up loads the whole file");
    return kExitOk;
  }
  if (report.Whole()) {
    line("result", "a start-up loads every row but not the exact texts, which the next shutdown drops");
    return kExitNotWhole;
  }
  const std::string kept =
      report.kept_rows < report.claimed_rows
          ? std::to_string(report.kept_rows) + " of the " + Counted(report.claimed_rows, "row", "rows")
          : "every row but not every byte";
  line("result", "a start-up keeps " + kept + ", and the next shutdown rewrites the file");
  return kExitNotWhole;
}

int Export(Files& files, const std::string& path, const std::optional<std::string>& out_path,
           const CodePage& code_page, std::ostream& out, std::ostream& err) {
  TSmartListView list;
  const History history = Load(list, files, path);
  const std::string json = ExportJson(list, code_page);
  if (out_path) {
    // An export can be made again: no backup of the previous one, no ".tmp" file left behind.
    const auto write = [&](const std::string& temp) {
      WriteWholeFile(files, temp, [&json](OutputFile& file) { file.Write(json.data(), json.size()); });
    };
    CheckSaved(SaveAtomically(files, *out_path, {.write = write, .keep_previous = false}), *out_path);
    out << "Exported " << Counted(list.Count(), "entry", "entries");
    if (const std::size_t exact = ExactTextCount(list); exact > 0) out << ", " << exact << " with an exact text,";
    out << " to " << *out_path << ".\n";
  } else {
    out << json;
  }
  WarnIfPartial(history, path, err);
  return kExitOk;
}

struct ImportOptions {
  bool merge = false;
  unsigned max_entries = kDefaultMaxEntries;
  std::optional<unsigned> code_page;
};

/// What a start-up finds of a list's entries after a save of them failed.
struct Found {
  enum { kNothing, kEntries, kEntriesAndExactTexts } what = kNothing;
  /// The file a start-up takes the exact texts from.
  std::string exact_texts_file;
};

Found FoundAfterFailedSave(Files& files, const std::string& path, const TSmartListView& list) {
  try {
    const History history = ReadHistory(files, path);
    if (!history.report.Whole() || history.rows.size() != list.Count()) return {};
    bool exact_texts = true;
    for (std::size_t i = 0; i < list.Count(); ++i) {
      const TListItem& item = list.Item(i);
      const TListItem& row = history.rows[i];
      if (row.Caption != item.Caption || row.ImageIndex != item.ImageIndex || row.SubItems != item.SubItems)
        return {};
      exact_texts = exact_texts && row.Exact == item.Exact;
    }
    return {exact_texts ? Found::kEntriesAndExactTexts : Found::kEntries, history.exact_texts_file};
  } catch (const std::exception&) {
    return {};
  }
}

int Import(Files& files, const std::string& json_path, const std::string& path, const ImportOptions& options,
           std::ostream& out, std::ostream& err) {
  if (!files.FileExists(json_path)) throw InputError("the file \"" + json_path + "\" does not exist");
  const ImportedHistory imported =
      ParseExport(ReadAll(*files.OpenRead(json_path)), json_path, options.code_page);

  // Only a data file is replaced: a wrong path must not cost the user another file.
  TSmartListView target;
  if (options.merge || files.FileExists(path)) {
    const History history = Load(target, files, path);
    if (options.merge) WarnIfPartial(history, path, err);
  }

  TSmartListView result(files);
  std::size_t added = 0;
  for (const TListItem& entry : imported.entries) {
    // A merge adds the texts the file lacks, each once, older than the file's own entries.
    if (options.merge && (target.IndexOfText(entry.Caption, entry.Exact) || result.IndexOfText(entry.Caption, entry.Exact)))
      continue;
    result.Add() = entry;
    ++added;
  }
  if (options.merge)
    for (std::size_t i = 0; i < target.Count(); ++i) result.Add() = std::as_const(target).Item(i);
  std::size_t dropped = 0;
  for (; result.Count() > options.max_entries; ++dropped) result.Delete(0);

  const std::size_t exact_texts = ExactTextCount(result);
  try {
    CheckSaved(SaveDataFileWithBackup(result, path), path);
  } catch (const std::exception& error) {
    // The save puts the data file in place before it throws for exact texts it could not put
    // in theirs; a start-up may still find them in the ".tmp" file.
    if (exact_texts == 0) throw;
    const Found found = FoundAfterFailedSave(files, path, result);
    if (found.what == Found::kEntries)
      throw PlatformError(std::string(error.what()) + " The entries were written to " + path +
                          " all the same, without their exact texts.");
    if (found.what == Found::kEntriesAndExactTexts)
      throw PlatformError(std::string(error.what()) + " The entries were written to " + path +
                          " all the same, their exact texts to " + found.exact_texts_file +
                          ", where a start-up finds them.");
    throw;
  }
  out << "Wrote " << Counted(result.Count(), "entry", "entries") << " to " << path << ": " << added
      << " imported";
  if (options.merge)
    out << " (" << imported.entries.size() - added << " already there), " << target.Count() << " from the file";
  if (dropped > 0) out << ", the oldest " << dropped << " dropped beyond --max " << options.max_entries;
  if (exact_texts > 0)
    out << "; " << Counted(exact_texts, "exact text", "exact texts") << " in " << ExactTextsPath(path);
  out << ".\n";
  return kExitOk;
}

constexpr const char* kFooter =
    "Examples:\n"
    "  qvtool show quibvault_data.dat\n"
    "  qvtool export quibvault_data.dat -o history.json\n"
    "  qvtool import --merge history.json quibvault_data.dat\n"
    "\n"
    "Exit status: 0 done; 1 check found a file that a start-up does not load\n"
    "whole, or exact texts it does not use; 2 a usage error, input qvtool cannot\n"
    "use or a failed write: then no file was written, unless the message says so.\n"
    "\n"
    "Run import while the launcher is closed: the plugin rewrites the data file\n"
    "when it shuts down.";

}  // namespace

int Run(const std::vector<std::string>& args, Files& files, std::ostream& out, std::ostream& err) {
  CLI::App app{"Look into, check, export and import QuibVault's clip history (quibvault_data.dat).",
               "qvtool"};
  app.allow_windows_style_options(false);  // "/" starts a path on every system
  app.require_subcommand(1);
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("qvtool ") + QVTOOL_VERSION);

  std::string data_file, json_file, out_file;
  unsigned code_page = 1252;
  ImportOptions import_options;
  const auto add_code_page = [&code_page](CLI::App* command, const char* what) {
    return command->add_option("--codepage", code_page, what)->capture_default_str();
  };

  CLI::App* show = app.add_subcommand("show",
                                      "List the entries, newest first, numbered as the\n"
                                      "launcher numbers results: date, source, length and\n"
                                      "the text's start (its exact text where it has one),\n"
                                      "control characters made visible");
  show->add_option("DATAFILE", data_file, "The data file")->required();
  add_code_page(show, "Code page of the texts (1252, 28591)");

  CLI::App* check = app.add_subcommand("check",
                                       "Tell what a start-up makes of the file: valid or\n"
                                       "not (and the plugin's message), the rows claimed,\n"
                                       "the whole rows kept, where a truncated file ends,\n"
                                       "and its exact texts file (quibvault_data.exact)");
  check->add_option("DATAFILE", data_file, "The data file")->required();

  CLI::App* exporter = app.add_subcommand("export", "Write every entry, oldest first, as JSON");
  exporter->add_option("DATAFILE", data_file, "The data file")->required();
  CLI::Option* out_option = exporter->add_option(
      "-o,--output", out_file, "The JSON file to write, atomically (default:\nstandard output)");
  add_code_page(exporter, "Code page of the texts (1252, 28591)");

  CLI::App* importer = app.add_subcommand("import",
                                          "Write the data file from an export as the plugin\n"
                                          "saves it: through a .tmp file, the old one kept\n"
                                          "as .bak");
  importer->add_option("JSON", json_file, "The export to read")->required();
  importer->add_option("DATAFILE", data_file, "The data file to write")->required();
  importer->add_flag(
      "--merge", import_options.merge,
      "Keep the file's entries; add the imported ones\nwhose text it lacks as the oldest, in order");
  importer->add_option("--max", import_options.max_entries, "Then keep only the newest N entries")
      ->check(CLI::Range(1u, static_cast<unsigned>(kDataFileFieldMax)))
      ->capture_default_str();
  CLI::Option* import_code_page =
      add_code_page(importer, "Code page of an export that names none (one\nthat does is read in its own)");

  // A mistyped command would otherwise read as no command at all.
  if (args.size() > 1 && !args[1].starts_with("-")) {
    const CLI::App* commands[] = {show, check, exporter, importer};
    if (std::none_of(std::begin(commands), std::end(commands),
                     [&](const CLI::App* command) { return command->check_name(args[1]); })) {
      err << "qvtool: there is no command \"" << args[1]
          << "\"; the commands are show, check, export and import\n";
      return kExitInputError;
    }
  }

  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error, out, err);  // --help, --version
    err << "qvtool: " << error.what() << " (qvtool --help tells the usage)\n";
    return kExitInputError;
  }

  try {
    if (show->parsed()) return Show(files, data_file, FindCodePage(code_page), out, err);
    if (check->parsed()) return Check(files, data_file, out);
    if (exporter->parsed())
      return Export(files, data_file, out_option->count() > 0 ? std::optional(out_file) : std::nullopt,
                    FindCodePage(code_page), out, err);
    if (import_code_page->count() > 0) import_options.code_page = code_page;
    return Import(files, json_file, data_file, import_options, out, err);
  } catch (const std::exception& error) {
    out.flush();
    err << "qvtool: " << error.what() << '\n';
    return kExitInputError;
  }
}

}  // namespace quib::qvtool
