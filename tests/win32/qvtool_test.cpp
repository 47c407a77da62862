// qvtool.exe on data files the real DLL wrote: show and check tell what the file holds, and
// an export imported and merged back is a file the DLL loads and saves unchanged; texts the
// code page lacks characters of come back exactly, through the exact texts file beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "Win32TestSupport.h"

namespace quib::wintest {
namespace {

/// Settings with the date format "dd/mm/yyyy"; the key holds whether recording is stopped.
std::string Settings(const char* recording_stopped) {
  return std::string("[Information]\r\nFile Identification=QuibVault\r\nVersion=0.5.0.7\r\n") +
         "[Settings]\r\nQuib.Vault.IsEnabled=" + recording_stopped +
         "\r\nQuib.MaxNumber=100\r\nQuib.MaxLength=1000\r\nQuib.Use.CopyAndPaste=0\r\n"
         "Quib.Sound.Play=0\r\nQuib.Sound.WavFile=\r\nQuib.Date.Format=12\r\n";
}

struct Finished {
  DWORD status = 0xFFFFFFFF;
  std::string out, err;
};

std::string ReadToEnd(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

/// Runs qvtool.exe with arguments and waits for it, with its output.
Finished RunQvTool(const std::string& arguments) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inherited, 0) || !CreatePipe(&err_read, &err_write, &inherited, 0))
    throw std::runtime_error("cannot create the pipes");
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  std::string command = "\"" QUIB_QVTOOL_EXE "\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(out_write);
  CloseHandle(err_write);
  Finished finished;
  if (started) {
    // The outputs are small: the pipes hold all of stderr while stdout is read.
    finished.out = ReadToEnd(out_read);
    finished.err = ReadToEnd(err_read);
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &finished.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(out_read);
  CloseHandle(err_read);
  if (!started) throw std::runtime_error("cannot start " + command);
  return finished;
}

/// A text no other test in the prefix copies.
std::string Ours(const std::string& text) {
  return "qvtool " + text + " " + std::to_string(GetCurrentProcessId());
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

/// The lines of a program's output, without their CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string RegexEscaped(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

class QvToolExe : public ::testing::Test {
 protected:
  /// Starts the DLL from the folder with recording on, lets another program copy texts, and
  /// shuts it down, which writes the data file.
  void RecordWithTheDll(const std::vector<std::string>& texts,
                        OtherProgram::Action copy = OtherProgram::Action::Copy) {
    folder.Write("QuibVault_settings.cfg", Settings("0"));
    LoadedPlugin plugin(folder);
    plugin.DoInit();
    for (const std::string& text : texts) {
      OtherProgram other(copy, text);
      ASSERT_TRUE(other.done()) << "the other program could not copy";
      PumpFor(300);  // the change notification reaches the monitor on this thread
    }
    plugin.DoShutDown();
  }

  PluginFolder folder;
  const std::string data = folder.File("quibvault_data.dat");
};

TEST_F(QvToolExe, ShowAndCheckTellWhatTheDllWrote) {
  const std::string first = Ours("first copy"), second = Ours("second copy");
  RecordWithTheDll({first, second});
  // Another test in the same prefix may have copied meanwhile: the file is the reference.
  const std::vector<StoredEntry> entries = ParseDataFile(folder.Read("quibvault_data.dat"));
  ASSERT_GE(entries.size(), 2u);

  const Finished shown = RunQvTool("show " + Quoted(data));
  EXPECT_EQ(shown.status, 0u) << shown.err;
  EXPECT_EQ(shown.err, "");
  const std::vector<std::string> lines = Lines(shown.out);
  ASSERT_EQ(lines.size(), entries.size() + 1) << shown.out;
  EXPECT_TRUE(lines[0].starts_with("#  Date")) << lines[0];
  int ours = 0;
  for (std::size_t result = 0; result < entries.size(); ++result) {
    // Result 0 is the newest entry, as the launcher numbers them.
    const StoredEntry& entry = entries[entries.size() - 1 - result];
    if (entry.text != first && entry.text != second) continue;
    ++ours;
    ASSERT_EQ(entry.sub_items.size(), 2u);
    const std::regex expected(" *" + std::to_string(result) + "  " + RegexEscaped(entry.sub_items[0]) + " +" +
                              RegexEscaped(entry.sub_items[1]) + " +" + std::to_string(entry.text.size()) +
                              "  " + RegexEscaped(entry.text));
    EXPECT_TRUE(std::regex_match(lines[result + 1], expected)) << lines[result + 1];
  }
  EXPECT_EQ(ours, 2) << shown.out;

  const Finished checked = RunQvTool("check " + Quoted(data));
  EXPECT_EQ(checked.status, 0u) << checked.out;
  for (const std::string& part :
       {std::string("valid:        yes"), "rows claimed: " + std::to_string(entries.size()),
        "rows kept:    " + std::to_string(entries.size()),
        std::string("result:       a start-up loads the whole file")})
    EXPECT_NE(checked.out.find(part), std::string::npos) << part << "\n" << checked.out;

  // A file cut short is what check exists for.
  const std::string bytes = folder.Read("quibvault_data.dat");
  folder.Write("cut.dat", bytes.substr(0, bytes.size() - 1));
  const Finished cut = RunQvTool("check " + Quoted(folder.File("cut.dat")));
  EXPECT_EQ(cut.status, 1u) << cut.out;
  EXPECT_NE(cut.out.find("rows kept:    " + std::to_string(entries.size() - 1)), std::string::npos)
      << cut.out;
}

TEST_F(QvToolExe, AnExportImportedAndMergedBackIsLoadedAndSavedByTheDllUnchanged) {
  const std::string copied = Ours("copied once");
  RecordWithTheDll({copied});
  const std::string written = folder.Read("quibvault_data.dat");
  const std::string json = folder.File("history.json");

  const Finished exported = RunQvTool("export " + Quoted(data) + " -o " + Quoted(json));
  ASSERT_EQ(exported.status, 0u) << exported.err;
  const Finished imported = RunQvTool("import " + Quoted(json) + " " + Quoted(folder.File("copy.dat")));
  ASSERT_EQ(imported.status, 0u) << imported.err;
  EXPECT_EQ(folder.Read("copy.dat"), written) << "export then import gives the same bytes";

  folder.Write("extra.json",
               "{\"version\": 1, \"entries\": [{\"text\": \"caf\\u00e9 \\u20ac\", \"image_index\": -1, "
               "\"sub_items\": [\"01/02/2003\", \"other.exe\"]}, {\"text\": \"" +
                   copied + "\"}]}");
  const Finished merged =
      RunQvTool("import --merge " + Quoted(folder.File("extra.json")) + " " + Quoted(data));
  ASSERT_EQ(merged.status, 0u) << merged.err;
  EXPECT_EQ(folder.Read("quibvault_data.dat.bak"), written);
  const std::string merged_bytes = folder.Read("quibvault_data.dat");
  const std::vector<StoredEntry> entries = ParseDataFile(merged_bytes);
  ASSERT_EQ(entries.size(), ParseDataFile(written).size() + 1);
  EXPECT_EQ(entries[0].text, "caf\xE9 \x80") << "the new text is the oldest, in code page 1252";
  EXPECT_EQ(entries[0].image_index, -1);

  // The DLL takes the merged file whole: with recording stopped, its shutdown writes it back as it was.
  folder.Write("QuibVault_settings.cfg", Settings("1"));
  HostCommands().clear();
  {
    LoadedPlugin plugin(folder);
    plugin.DoInit();
    EXPECT_EQ(HostCommands(), "") << "a valid start reports nothing";
    plugin.DoShutDown();
  }
  EXPECT_EQ(folder.Read("quibvault_data.dat"), merged_bytes);
}

TEST_F(QvToolExe, TextsTheCodePageLacksCharactersOfAreShownExportedAndImportedExactly) {
  // Two that differ only outside the code page; CJK, an emoji (a surrogate pair), Hebrew;
  // and characters the system's conversion gives a best fit for ("A" for U+0100, 0xB4 for
  // the combining acute accent) rather than "?".
  const std::string right = Ours("\xE2\x86\x92 A"), left = Ours("\xE2\x86\x90 A"),
                    mixed = Ours("Z\xC3\xBCrich \xE2\x86\x92 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80 "
                                 "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"),
                    best_fit = Ours("\xC4\x80 cafe\xCC\x81");
  RecordWithTheDll({right, left, mixed, best_fit}, OtherProgram::Action::CopyUnicode);
  ASSERT_TRUE(folder.Exists("quibvault_data.exact"));
  const std::string data_bytes = folder.Read("quibvault_data.dat");
  const std::string exact_bytes = folder.Read("quibvault_data.exact");

  const Finished shown = RunQvTool("show " + Quoted(data));
  EXPECT_EQ(shown.status, 0u) << shown.err;
  EXPECT_EQ(shown.err, "");
  const std::vector<std::string> lines = Lines(shown.out);
  for (const std::string& text : {right, left, mixed, best_fit})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.ends_with("  " + text); }))
        << text << " in UTF-8:\n" << shown.out;

  const Finished checked = RunQvTool("check " + Quoted(data));
  EXPECT_EQ(checked.status, 0u) << checked.out;
  const std::regex records("exact texts:  [0-9]+ records in " + RegexEscaped(folder.File("quibvault_data.exact")) +
                           ", for this data file");
  EXPECT_TRUE(std::regex_search(checked.out, records)) << checked.out;

  const std::string json = folder.File("history.json");
  const Finished exported = RunQvTool("export " + Quoted(data) + " -o " + Quoted(json));
  ASSERT_EQ(exported.status, 0u) << exported.err;
  for (const std::string& text : {right, left, mixed, best_fit})
    EXPECT_NE(folder.Read("history.json").find("\"exact\": \"" + text + "\""), std::string::npos) << text;
  const Finished imported = RunQvTool("import " + Quoted(json) + " " + Quoted(folder.File("copy.dat")));
  ASSERT_EQ(imported.status, 0u) << imported.err;
  EXPECT_EQ(folder.Read("copy.dat"), data_bytes) << "export then import gives the same bytes";
  EXPECT_EQ(folder.Read("copy.exact"), exact_bytes) << "and the same exact texts file";

  // The DLL takes an imported history whole, exact texts too: with recording stopped, its
  // shutdown writes both files back as they were, and it reports nothing.
  const Finished replaced = RunQvTool("import " + Quoted(json) + " " + Quoted(data));
  ASSERT_EQ(replaced.status, 0u) << replaced.err;
  folder.Write("QuibVault_settings.cfg", Settings("1"));
  HostCommands().clear();
  {
    LoadedPlugin plugin(folder);
    plugin.DoInit();
    EXPECT_EQ(HostCommands(), "");
    plugin.DoShutDown();
  }
  EXPECT_EQ(folder.Read("quibvault_data.dat"), data_bytes);
  EXPECT_EQ(folder.Read("quibvault_data.exact"), exact_bytes);
}

}  // namespace
}  // namespace quib::wintest
