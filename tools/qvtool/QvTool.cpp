// qvtool's command line (CLI11) and its four commands over the plugin's clip list, data file
// codec and shutdown save.
#include "QvTool.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "capture/CodePage.h"
#include "HistoryJson.h"
#include "store/AtomicFile.h"
#include "store/SmartListView.h"

namespace quib::qvtool {
namespace {

/// Loads path into list as a start-up does, and reports where the reading stopped.
/// Throws InputError with the message the plugin shows for a missing or invalid file.
DataFileReport Load(TSmartListView& list, Files& files, const std::string& path) {
  std::vector<TListItem> rows;
  const DataFileReport report = ReadDataFile(files, path, &rows);
  if (!report.valid) throw InputError(DataFileMessage(report, path));
  list.Assign(std::move(rows));
  return report;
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

void WarnIfPartial(const DataFileReport& report, const std::string& path, std::ostream& err) {
  for (const std::string& reason : PartialReasons(report))
    err << "qvtool: warning: " << path << ": " << reason << " (qvtool check tells more)\n";
}

/// Characters of a UTF-8 text, for column widths.
std::size_t Width(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// Bytes on one line as a reader sees them: CR, LF and tab as \r, \n and \t, other control
/// characters as \xNN, the rest in UTF-8; cut to max_width characters, "..." marking a cut.
std::string Visible(std::string_view bytes, const CodePage& code_page, std::size_t max_width) {
  std::string shown;
  std::size_t width = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto value = static_cast<unsigned char>(bytes[i]);
    const char32_t c = code_page.Character(value);
    std::string piece;
    if (c == '\r') {
      piece = "\\r";
    } else if (c == '\n') {
      piece = "\\n";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(value));
      piece = escape;
    } else {
      piece = code_page.ToUtf8(bytes.substr(i, 1));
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
  const DataFileReport report = Load(list, files, path);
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
      return index < item.SubItems.size() ? Visible(item.SubItems[index], code_page, kFieldWidth) : "-";
    };
    // The launcher numbers its results from the newest entry, 0 first.
    for (std::size_t result = 0; result < list.Count(); ++result) {
      const TListItem& item = list.Item(list.Count() - 1 - result);
      lines.push_back({std::to_string(result), sub_item(item, 0), sub_item(item, 1),
                       std::to_string(item.Caption.size()), Visible(item.Caption, code_page, kTextWidth)});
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
  WarnIfPartial(report, path, err);
  return kExitOk;
}

int Check(Files& files, const std::string& path, std::ostream& out) {
  const DataFileReport report = ReadDataFile(files, path);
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
  if (report.Whole()) {
    line("result", "a start-up loads the whole file");
    return kExitOk;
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
  const DataFileReport report = Load(list, files, path);
  const std::string json = ExportJson(list, code_page);
  if (out_path) {
    // An export can be made again: no backup of the previous one, no ".tmp" file left behind.
    const auto write = [&](const std::string& temp) {
      WriteWholeFile(files, temp, [&json](OutputFile& file) { file.Write(json.data(), json.size()); });
    };
    CheckSaved(SaveAtomically(files, *out_path, {.write = write, .keep_previous = false}), *out_path);
    out << "Exported " << Counted(list.Count(), "entry", "entries") << " to " << *out_path << ".\n";
  } else {
    out << json;
  }
  WarnIfPartial(report, path, err);
  return kExitOk;
}

struct ImportOptions {
  bool merge = false;
  unsigned max_entries = kDefaultMaxEntries;
  std::optional<unsigned> code_page;
};

int Import(Files& files, const std::string& json_path, const std::string& path, const ImportOptions& options,
           std::ostream& out) {
  if (!files.FileExists(json_path)) throw InputError("the file \"" + json_path + "\" does not exist");
  const ImportedHistory imported =
      ParseExport(ReadAll(*files.OpenRead(json_path)), json_path, options.code_page);

  // Only a data file is replaced: a wrong path must not cost the user another file.
  TSmartListView target;
  if (options.merge || files.FileExists(path)) (void)Load(target, files, path);

  TSmartListView result(files);
  std::size_t added = 0;
  for (const TListItem& entry : imported.entries) {
    // A merge adds the texts the file lacks, each once, older than the file's own entries.
    if (options.merge && (target.IndexOfText(entry.Caption) || result.IndexOfText(entry.Caption))) continue;
    result.Add() = entry;
    ++added;
  }
  if (options.merge)
    for (std::size_t i = 0; i < target.Count(); ++i) result.Add() = std::as_const(target).Item(i);
  std::size_t dropped = 0;
  for (; result.Count() > options.max_entries; ++dropped) result.Delete(0);

  CheckSaved(SaveDataFileWithBackup(result, path), path);
  out << "Wrote " << Counted(result.Count(), "entry", "entries") << " to " << path << ": " << added
      << " imported";
  if (options.merge)
    out << " (" << imported.entries.size() - added << " already there), " << target.Count() << " from the file";
  if (dropped > 0) out << ", the oldest " << dropped << " dropped beyond --max " << options.max_entries;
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
    "whole; 2 a usage error or input qvtool cannot use: then no file was written.\n"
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
                                      "the text's start, control characters made visible");
  show->add_option("DATAFILE", data_file, "The data file")->required();
  add_code_page(show, "Code page of the texts (1252, 28591)");

  CLI::App* check = app.add_subcommand("check",
                                       "Tell what a start-up makes of the file: valid or\n"
                                       "not (and the plugin's message), the rows claimed,\n"
                                       "the whole rows kept, where a truncated file ends");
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
    return Import(files, json_file, data_file, import_options, out);
  } catch (const std::exception& error) {
    out.flush();
    err << "qvtool: " << error.what() << '\n';
    return kExitInputError;
  }
}

}  // namespace quib::qvtool
