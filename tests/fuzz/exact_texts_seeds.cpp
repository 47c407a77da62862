// Writes the seed corpus of the exact texts fuzzer into the folder it is given: files as a
// save writes them, beside rows they belong to or not, encoded as exact_texts_fuzz.cpp reads
// its input.
//   exact_texts_seeds tests/fuzz/corpus/exact_texts
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "store/ExactTexts.h"

using namespace quib;

namespace {

enum Choice : std::uint8_t {
  kFixTrailer = 1,
  kTmpOnly = 1 << 1,
  kFileAndCutTmp = 2 << 1,
  kCutFileAndTmp = 3 << 1,
  kOwnKey = 1 << 3,
  kFaultPersists = 1 << 4,
};

struct Row {
  std::string caption;
  std::string exact;
};

std::vector<TListItem> Items(const std::vector<Row>& rows) {
  std::vector<TListItem> items(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    items[i].Caption = rows[i].caption;
    items[i].Exact = rows[i].exact;
  }
  return items;
}

/// The fuzzer's input: the choices, the fault, the rows' code page texts and the file.
std::string Input(std::uint8_t choices, std::uint8_t fault, const std::vector<Row>& rows, const std::string& file) {
  std::string input{static_cast<char>(choices), static_cast<char>(fault), static_cast<char>(rows.size())};
  for (const Row& row : rows) input += static_cast<char>(row.caption.size()) + row.caption;
  return input + file;
}

const DataFileKey kKey{0x0123456789ABCDEFull, 4242};

const std::vector<Row> kRows{
    {"? A", "\xE2\x86\x92 A"},                                                        // → A
    {"Z\xFCrich na\xEFve", ""},                                                       // held whole
    {"Z\xFCrich ? ??", "Z\xC3\xBCrich \xE2\x86\x92 \xE6\x9D\xB1\xE4\xBA\xAC"},        // Zürich → 東京
    {"?? ok", "\xF0\x9F\x98\x80 ok"},                                                 // a surrogate pair
    {"e?", "e\xCC\x81"},                                                              // a combining mark
    {"????", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},                                     // Hebrew
    {"?x", "\xED\xA0\x80x"},                                                          // a lone surrogate
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: exact_texts_seeds FOLDER\n");
    return 2;
  }
  const std::string file = ExactTextsBytes(kKey, Items(kRows));
  std::vector<Row> swapped = kRows;
  std::swap(swapped[0].caption, swapped[2].caption);
  std::vector<Row> shorter(kRows.begin(), kRows.begin() + 2);

  const struct {
    const char* name;
    std::string input;
  } seeds[] = {
      {"no_records", Input(kOwnKey, 0, {}, ExactTextsBytes(kKey, {}))},
      {"attached", Input(kOwnKey, 0, kRows, file)},
      {"other_data_file", Input(0, 0, kRows, file)},
      {"rows_moved", Input(kOwnKey, 0, swapped, file)},
      {"fewer_rows", Input(kOwnKey, 0, shorter, file)},
      {"stopped_save_tmp", Input(kOwnKey | kCutFileAndTmp, 0, kRows, file)},
      {"tmp_beside_file", Input(kOwnKey | kFileAndCutTmp, 0, kRows, file)},
      {"tmp_only", Input(kOwnKey | kTmpOnly, 0, kRows, file)},
      {"cut", Input(kOwnKey, 0, kRows, file.substr(0, file.size() - 3))},
      {"ill_formed_text", Input(kOwnKey | kFixTrailer, 0, kRows, file.substr(0, 36) + "\x86" + file.substr(37))},
      {"open_fails", Input(kOwnKey, 3, kRows, file)},
      {"reads_fail", Input(kOwnKey | kFaultPersists | kCutFileAndTmp, 4, kRows, file)},
  };
  for (const auto& seed : seeds) {
    const std::string path = std::string(argv[1]) + "/" + seed.name + ".bin";
    std::ofstream out(path, std::ios::binary);
    out << seed.input;
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
