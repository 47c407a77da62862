// The exact texts file: writing, parsing and attaching its records.
#include "store/ExactTexts.h"

#include <cstring>
#include <exception>
#include <memory>

#include "store/ContentDigest.h"

namespace quib {
namespace {

// The four bytes every file must start with: "QVX" and format 1. ParseExactTexts rejects any other
// start, so a file of another format loads as damaged.
constexpr char kMagic[4] = {'Q', 'V', 'X', 1};
// Magic, data file digest, data file size and record count. With the trailer, a file with no
// records is 24 + 8 = 32 bytes, the least ParseExactTexts accepts.
constexpr std::size_t kHeaderSize = 4 + 8 + 8 + 4;
// Row, fingerprint and text length come before each record's text bytes.
constexpr std::size_t kRecordHeaderSize = 4 + 4 + 4;
constexpr std::size_t kTrailerSize = 8;
/// More than any text the data file's 16-bit lengths leave room for, in UTF-8.
constexpr std::uint32_t kTextMax = 4 * 0xFFFF;

// Low byte first: 0x01020304 appends 04 03 02 01.
void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}
void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(value >> (8 * i));
}

/// Reads little-endian fields from bytes, failing on the first that is not all there.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}
  bool U32(std::uint32_t& value) {
    std::uint64_t wide;
    if (!Number(wide, 4)) return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
  }
  bool U64(std::uint64_t& value) { return Number(value, 8); }
  bool Text(std::size_t size, std::string& text) {
    // Compares what is left with size rather than adding size to at_, so a huge length cannot wrap
    // around and pass.
    if (bytes_.size() - at_ < size) return false;
    text.assign(bytes_.substr(at_, size));
    at_ += size;
    return true;
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  bool Number(std::uint64_t& value, int size) {
    if (bytes_.size() - at_ < static_cast<std::size_t>(size)) return false;
    value = 0;
    // Starts from the byte farthest along, so the first byte ends up lowest: little-endian,
    // matching PutU32 and PutU64.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
    at_ += size;
    return true;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::string ExactTextsPath(const std::string& data_file_path) {
  constexpr std::string_view kDat = ".dat";
  const std::string_view path = data_file_path;
  // "clips.dat" gives "clips.exact", but "clips.txt" gives "clips.txt.exact". The compare is
  // case-sensitive, so ".DAT" is kept.
  const bool dat = path.size() >= kDat.size() && path.substr(path.size() - kDat.size()) == kDat;
  return std::string(dat ? path.substr(0, path.size() - kDat.size()) : path) + ".exact";
}

std::uint32_t CaptionFingerprint(std::string_view caption) {
  // The low 32 bits of the 64-bit digest of the code page text.
  return static_cast<std::uint32_t>(ContentDigest::Of(caption));
}

bool HasExactTexts(std::span<const TListItem> rows) {
  for (const TListItem& row : rows)
    if (!row.Exact.empty()) return true;
  return false;
}

std::string ExactTextsBytes(const DataFileKey& data, std::span<const TListItem> rows) {
  std::string out(kMagic, sizeof kMagic);
  PutU64(out, data.digest);
  PutU64(out, data.size);
  // The count is written as 0 here and patched below, once the loop knows how many rows had an
  // exact text.
  const std::size_t count_at = out.size();
  PutU32(out, 0);
  std::uint32_t count = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const TListItem& item = rows[row];
    if (item.Exact.empty()) continue;
    // The row is the position in rows, so the records only match a data file written from the same
    // rows in the same order.
    PutU32(out, static_cast<std::uint32_t>(row));
    PutU32(out, CaptionFingerprint(item.Caption));
    PutU32(out, static_cast<std::uint32_t>(item.Exact.size()));
    out += item.Exact;
    ++count;
  }
  for (int i = 0; i < 4; ++i) out[count_at + i] = static_cast<char>(count >> (8 * i));
  // The trailer digests every byte before it, the magic and header included.
  PutU64(out, ContentDigest::Of(out));
  return out;
}

bool ParseExactTexts(std::string_view bytes, ExactTextsFile& file) {
  if (bytes.size() < kHeaderSize + kTrailerSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  const std::string_view body = bytes.substr(0, bytes.size() - kTrailerSize);
  std::uint64_t stored = 0;
  // The last 8 bytes are the trailer. No field is trusted before the body's digest matches it.
  Fields trailer(bytes.substr(body.size()));
  if (!trailer.U64(stored) || stored != ContentDigest::Of(body)) return false;

  Fields fields(body.substr(sizeof kMagic));
  std::uint32_t count = 0;
  if (!fields.U64(file.data.digest) || !fields.U64(file.data.size) || !fields.U32(count)) return false;
  // Every record takes its fixed fields: a count beyond what the bytes hold is damage.
  if (count > fields.Left() / kRecordHeaderSize) return false;
  file.records.clear();
  file.records.reserve(count);
  std::uint32_t previous = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    ExactTextRecord record;
    std::uint32_t row = 0, length = 0;
    if (!fields.U32(row) || !fields.U32(record.fingerprint) || !fields.U32(length)) return false;
    // Rows must strictly rise, as the writer emits them. A repeated row, an empty text (never
    // written) or an overlong one means damage.
    if ((i > 0 && row <= previous) || length == 0 || length > kTextMax) return false;
    if (!fields.Text(length, record.text)) return false;
    previous = row;
    record.row = row;
    file.records.push_back(std::move(record));
  }
  // Bytes left between the last record and the trailer also mean damage.
  return fields.Left() == 0;
}

bool AttachExactTexts(ExactTextsFile& file, const DataFileKey& data, std::span<TListItem> rows) {
  if (!(file.data == data)) return false;
  // Every record is checked before any text moves, so a single mismatch attaches nothing.
  for (const ExactTextRecord& record : file.records)
    if (record.row >= rows.size() || CaptionFingerprint(rows[record.row].Caption) != record.fingerprint)
      return false;
  // Moves the texts out of file's records, so file is spent afterwards.
  for (ExactTextRecord& record : file.records) rows[record.row].Exact = std::move(record.text);
  return true;
}

std::string DamagedExactTextsMessage(const std::string& data_file_path) {
  std::string name = ExactTextsPath(data_file_path);
  // Keeps what follows the last backslash or colon: "C:\q\clips.dat" gives "clips.exact".
  if (const auto last = name.find_last_of("\\:"); last != std::string::npos) name.erase(0, last + 1);
  return "The file \"" + name + "\" is damaged: every quib is kept, but the characters of their "
         "texts that the code page lacks are lost and show as \"?\".";
}

bool MayHaveExactTexts(Files& files, const std::string& data_file_path) {
  const std::string path = ExactTextsPath(data_file_path);
  return files.FileExists(path) || files.FileExists(path + ".tmp");
}

ExactTextsLoad LoadExactTexts(Files& files, const std::string& data_file_path, const DataFileKey& data,
                              std::span<TListItem> rows) {
  ExactTextsLoad load;
  const std::string path = ExactTextsPath(data_file_path);
  // The file, else the one a save wrote in full and stopped before putting in place.
  for (const std::string& candidate : {path, path + ".tmp"}) {
    ExactTextsFile file;
    bool parsed = false;
    try {
      if (!files.FileExists(candidate)) continue;
      // One read into a buffer the file's size: the records are then taken in place.
      std::string bytes;
      // A negative or zero size reserves nothing and the string grows as it reads.
      if (const std::int64_t size = files.FileSize(candidate); size > 0) bytes.reserve(static_cast<std::size_t>(size));
      std::unique_ptr<InputFile> input = files.OpenRead(candidate);
      char piece[64 * 1024];
      while (const std::size_t got = input->Read(piece, sizeof piece)) bytes.append(piece, got);
      parsed = ParseExactTexts(bytes, file);
    } catch (const std::exception&) {
      parsed = false;
    }
    // A ".tmp" file that does not parse leaves the state as the first file set it.
    if (candidate != path && !parsed) continue;  // a stopped save's leftovers say nothing
    if (!parsed) {
      // The load goes on to the ".tmp" file, which can still attach and replace kDamaged with
      // kAttached.
      load.state = ExactTextsState::kDamaged;
      continue;
    }
    if (AttachExactTexts(file, data, rows)) {
      load.state = ExactTextsState::kAttached;
      load.attached = file.records.size();
      load.source = candidate;
      return load;
    }
    // A state already set is kept: with a damaged file and a ".tmp" file of another data file, the
    // result is kDamaged.
    if (load.state == ExactTextsState::kNone) load.state = ExactTextsState::kOtherDataFile;
  }
  return load;
}

}  // namespace quib
