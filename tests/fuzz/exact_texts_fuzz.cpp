// Fuzzes the exact texts file's reader: any bytes are refused, or they are records that
// attach to the rows they were made for, all or none, and write back as the same bytes;
// loading the file beside a data file never throws, whatever the files hold or the disk does.
//
// The input: a byte of choices, a byte of the fault, the rows' count and their code page
// texts (a length byte and the bytes each), then the file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryFiles.h"
#include "platform/sim/FaultyFiles.h"
#include "store/ContentDigest.h"
#include "store/ExactTexts.h"

using namespace quib;

namespace {

constexpr std::uint8_t kFixTrailer = 1;       // the last 8 bytes become the digest of the rest
constexpr std::uint8_t kPlacement = 3 << 1;   // where the file lies: see Place
constexpr std::uint8_t kOwnKey = 1 << 3;      // the data file is the one the file names
constexpr std::uint8_t kFaultPersists = 1 << 4;

const std::string kDataPath = "C:\\QuibVault\\quibvault_data.dat";

/// Reads the input's parts from the front, as far as there are bytes.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  std::string Text(std::size_t size) {
    const std::string_view text = bytes_.substr(0, size);
    bytes_.remove_prefix(text.size());
    return std::string(text);
  }
  std::string Rest() { return Text(bytes_.size()); }

 private:
  std::string_view bytes_;
};

/// Rows with the given code page texts and no exact text.
std::vector<TListItem> Rows(const std::vector<std::string>& captions) {
  std::vector<TListItem> rows(captions.size());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Caption = captions[i];
  return rows;
}

bool SameRows(const std::vector<TListItem>& a, const std::vector<TListItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Caption != b[i].Caption || a[i].Exact != b[i].Exact) return false;
  return true;
}

/// Whether every record names a row that holds the code page text it was made for.
bool Belongs(const ExactTextsFile& file, const std::vector<TListItem>& rows) {
  for (const ExactTextRecord& record : file.records)
    if (record.row >= rows.size() || CaptionFingerprint(rows[record.row].Caption) != record.fingerprint) return false;
  return true;
}

/// The rows with the file's records attached, every one to its row.
std::vector<TListItem> WithRecords(std::vector<TListItem> rows, const ExactTextsFile& file) {
  for (const ExactTextRecord& record : file.records) rows[record.row].Exact = record.text;
  return rows;
}

/// AttachExactTexts: all records or none, only to rows that hold the text a record was made
/// for, and never for another data file; what it attached writes back as the same bytes.
void CheckAttach(const std::string& bytes, const ExactTextsFile& parsed, const std::vector<TListItem>& fresh) {
  ExactTextsFile file = parsed;  // an attach takes the texts out of the file it is given
  DataFileKey other = parsed.data;
  other.digest ^= 1;
  std::vector<TListItem> rows = fresh;
  if (AttachExactTexts(file, other, rows)) fuzz::Violated("records attached to another data file");
  if (!SameRows(rows, fresh)) fuzz::Violated("a refused file changed the rows");

  file = parsed;
  const bool attached = AttachExactTexts(file, parsed.data, rows);
  if (attached != Belongs(parsed, fresh)) fuzz::Violated(attached ? "a record attached to a row it was not made for" : "records that belong were refused");
  if (!attached) {
    if (!SameRows(rows, fresh)) fuzz::Violated("a refused file changed the rows");
    return;
  }
  if (!SameRows(rows, WithRecords(fresh, parsed))) fuzz::Violated("the rows are not the records attached");
  if (ExactTextsBytes(parsed.data, rows) != bytes) fuzz::Violated("attached records do not write back as the same bytes");
}

/// Lays the file's bytes where a load looks: the file, a stopped save's ".tmp" file, or both,
/// one of them cut short.
void Place(fuzz::MemoryFiles& files, std::uint8_t choices, const std::string& bytes) {
  const std::string path = ExactTextsPath(kDataPath);
  const std::string half = bytes.substr(0, bytes.size() / 2);
  switch ((choices & kPlacement) >> 1) {
    case 0: files.files[path] = bytes; break;
    case 1: files.files[path + ".tmp"] = bytes; break;
    case 2: files.files[path] = bytes; files.files[path + ".tmp"] = half; break;
    case 3: files.files[path] = half; files.files[path + ".tmp"] = bytes; break;
  }
}

/// LoadExactTexts never throws. Without faults it attaches the first of the file and the
/// ".tmp" file that is whole and belongs to the data file and the rows, all of its records,
/// and calls the file damaged when it is there, is not whole and nothing attached; with
/// faults, whatever it attaches is all the records of a file that is there.
void CheckLoad(std::uint8_t choices, std::uint8_t fault, const std::string& bytes, const DataFileKey& key,
               const std::vector<TListItem>& fresh) {
  fuzz::MemoryFiles memory;
  Place(memory, choices, bytes);
  const std::string path = ExactTextsPath(kDataPath);
  // What each file there would give: its records, when they belong to the data file and
  // the rows.
  struct Candidate {
    std::string path;
    bool present = false;
    bool parsed = false;
    bool attaches = false;
    std::size_t records = 0;
    std::vector<TListItem> rows;
  };
  std::vector<Candidate> candidates;
  for (const std::string& candidate : {path, path + ".tmp"}) {
    Candidate c;
    c.path = candidate;
    const auto found = memory.files.find(candidate);
    c.present = found != memory.files.end();
    ExactTextsFile file;
    c.parsed = c.present && ParseExactTexts(found->second, file);
    c.attaches = c.parsed && file.data == key && Belongs(file, fresh);
    c.records = file.records.size();
    c.rows = c.attaches ? WithRecords(fresh, file) : fresh;
    candidates.push_back(std::move(c));
  }

  FaultyFiles files(memory);
  const int fault_at = fault & 7;
  if (fault_at != 0) files.FailAt(fault_at, (choices & kFaultPersists) != 0);
  std::vector<TListItem> rows = fresh;
  ExactTextsLoad load;
  try {
    load = LoadExactTexts(files, kDataPath, key, rows);
  } catch (...) {
    fuzz::Violated("loading the exact texts threw");
  }

  const Candidate* source = nullptr;
  for (const Candidate& c : candidates)
    if (load.source == c.path) source = &c;
  if (load.state == ExactTextsState::kAttached) {
    if (!source || !source->attaches || !SameRows(rows, source->rows) || load.attached != source->records)
      fuzz::Violated("the attached texts are not all the records of a file that belongs");
  } else if (!SameRows(rows, fresh) || load.attached != 0 || !load.source.empty()) {
    fuzz::Violated("a load that attached nothing changed the rows");
  }
  if (fault_at != 0) return;

  const Candidate* expected = nullptr;
  for (const Candidate& c : candidates)
    if (!expected && c.attaches) expected = &c;
  if (expected) {
    if (load.state != ExactTextsState::kAttached || source != expected)
      fuzz::Violated("a file that belongs was not attached, or not the first one");
    return;
  }
  const Candidate& main = candidates[0];
  const ExactTextsState state = !main.present  ? ExactTextsState::kNone
                                : !main.parsed ? ExactTextsState::kDamaged
                                               : ExactTextsState::kOtherDataFile;
  // A ".tmp" file that is whole but belongs elsewhere may say so when the file is not there.
  const bool other_tmp = !main.present && candidates[1].parsed;
  if (load.state != state && !(other_tmp && load.state == ExactTextsState::kOtherDataFile))
    fuzz::Violated("a load that attached nothing named the wrong state");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const std::uint8_t choices = input.Byte();
  const std::uint8_t fault = input.Byte();
  std::vector<std::string> captions(input.Byte() % 32);
  for (std::string& caption : captions) caption = input.Text(input.Byte());
  std::string bytes = input.Rest();
  if ((choices & kFixTrailer) && bytes.size() >= 8) {
    const std::uint64_t digest = ContentDigest::Of(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(digest >> (8 * i));
  }
  const std::vector<TListItem> fresh = Rows(captions);

  ExactTextsFile file;
  const bool parsed = ParseExactTexts(bytes, file);
  if (parsed) CheckAttach(bytes, file, fresh);

  DataFileKey key{0x5EED, 64};
  if (parsed && (choices & kOwnKey)) key = file.data;
  CheckLoad(choices, fault, bytes, key, fresh);
  return 0;
}
