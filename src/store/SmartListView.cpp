// The clip list model and its data file: the magic "QLV" and a 16-bit row count, then per
// row the sub-item count, the image index, the text and the sub-items, all little-endian.
#include "store/SmartListView.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "store/ContentDigest.h"

namespace quib {
namespace {

constexpr char kMagic[3] = {'Q', 'L', 'V'};
constexpr std::size_t kBufferSize = 64 * 1024;
/// The fewest bytes a row takes: sub-item count, image index and text length.
constexpr std::int64_t kMinRowSize = 8;

/// Buffered little-endian writes; a piece of a buffer's size or more goes out directly.
class DataWriter {
 public:
  explicit DataWriter(OutputFile& file) : file_(file), buffer_(new char[kBufferSize]) {}

  void U16(std::size_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    Bytes(bytes, sizeof bytes);
  }
  void I32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    Bytes(bytes, sizeof bytes);
  }
  void Text(const std::string& text) {
    U16(text.size());
    Bytes(text.data(), text.size());
  }
  /// One row: the sub-item count, the image index, the text and the sub-items.
  void Row(const TListItem& item) {
    std::size_t size = static_cast<std::size_t>(kMinRowSize) + item.Caption.size();
    for (const std::string& sub_item : item.SubItems) size += 2 + sub_item.size();
    if (used_ + size > kBufferSize) {
      // Rows that do not fit what is left of the buffer go field by field.
      U16(item.SubItems.size());
      I32(item.ImageIndex);
      Text(item.Caption);
      for (const std::string& sub_item : item.SubItems) Text(sub_item);
      return;
    }
    char* out = buffer_.get() + used_;
    out = PutU16(out, item.SubItems.size());
    const auto bits = static_cast<std::uint32_t>(item.ImageIndex);
    out = PutU16(PutU16(out, bits & 0xFFFF), bits >> 16);
    out = PutText(out, item.Caption);
    for (const std::string& sub_item : item.SubItems) out = PutText(out, sub_item);
    used_ += size;
  }
  void Bytes(const void* data, std::size_t size) {
    if (used_ + size > kBufferSize) {
      Flush();
      if (size >= kBufferSize) {
        file_.Write(data, size);
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
  }
  /// Writes what is buffered.
  void Flush() {
    if (used_ == 0) return;
    file_.Write(buffer_.get(), used_);
    used_ = 0;
  }

 private:
  static char* PutU16(char* out, std::size_t value) {
    out[0] = static_cast<char>(value & 0xFF);
    out[1] = static_cast<char>((value >> 8) & 0xFF);
    return out + 2;
  }
  static char* PutText(char* out, const std::string& text) {
    out = PutU16(out, text.size());
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  OutputFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

/// Buffered little-endian reads that report the end of the file instead of reading past it.
class DataReader {
 public:
  /// capacity: the buffer's size; a file smaller than kBufferSize needs no more than its size.
  /// digest, when given, takes every byte read from the file.
  DataReader(InputFile& file, std::size_t capacity, ContentDigest* digest = nullptr)
      : file_(file), capacity_(capacity), buffer_(new char[capacity]), digest_(digest) {}

  bool U16(std::uint16_t& value) {
    unsigned char scratch[2];
    const unsigned char* bytes = Take(scratch, sizeof scratch);
    if (!bytes) return false;
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
  }
  bool I32(std::int32_t& value) {
    unsigned char scratch[4];
    const unsigned char* bytes = Take(scratch, sizeof scratch);
    if (!bytes) return false;
    value = static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                      std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
    return true;
  }
  /// A 16-bit length and that many bytes, cut at the first NUL. The text grows only as the
  /// bytes arrive, so a length the file does not hold costs no more than the bytes there are.
  bool Text(std::string& text) {
    std::uint16_t length = 0;
    if (!U16(length)) return false;
    if (end_ - pos_ >= length) {
      // The usual case, a text whole in the buffer: one allocation of the kept size.
      const char* bytes = buffer_.get() + pos_;
      pos_ += length;
      std::size_t kept = length;
      if (const void* nul = std::memchr(bytes, '\0', length)) {
        kept = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);
        ++cut_texts_;
      }
      text = std::string(bytes, kept);
      return true;
    }
    text.clear();
    std::size_t left = length;
    bool straddled = false;
    while (left > 0) {
      if (pos_ == end_ && !Fill()) return false;
      const std::size_t piece = std::min(left, end_ - pos_);
      straddled = straddled || piece < left;
      text.append(buffer_.get() + pos_, piece);
      pos_ += piece;
      left -= piece;
    }
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
      text.resize(nul);
      ++cut_texts_;
    }
    // A text read in two pieces may have grown to twice its first piece.
    if (straddled && text.capacity() > text.size() + text.size() / 8) text.shrink_to_fit();
    return true;
  }
  bool Exact(void* out, std::size_t size) {
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
      if (pos_ == end_ && !Fill()) return false;
      const std::size_t piece = std::min(size, end_ - pos_);
      std::memcpy(bytes, buffer_.get() + pos_, piece);
      pos_ += piece;
      bytes += piece;
      size -= piece;
    }
    return true;
  }
  /// size bytes, in the buffer when they are all there, else gathered into scratch; null at
  /// the end of the file.
  const unsigned char* Take(unsigned char* scratch, std::size_t size) {
    if (end_ - pos_ >= size) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.get() + pos_);
      pos_ += size;
      return bytes;
    }
    return Exact(scratch, size) ? scratch : nullptr;
  }
  /// Bytes taken from the file so far.
  std::int64_t Offset() const { return consumed_ + static_cast<std::int64_t>(pos_); }
  /// Texts cut at a NUL so far.
  std::size_t CutTexts() const { return cut_texts_; }
  /// Reads what is left of the file, so that the digest has taken all of it; returns the
  /// number of bytes the file held.
  std::int64_t ReadToEnd() {
    while (Fill()) {
    }
    return consumed_ + static_cast<std::int64_t>(end_);
  }

 private:
  bool Fill() {
    if (at_end_) return false;
    consumed_ += static_cast<std::int64_t>(end_);
    end_ = file_.Read(buffer_.get(), capacity_);
    if (digest_) digest_->Update(buffer_.get(), end_);
    pos_ = 0;
    at_end_ = end_ < capacity_;  // a short read happens only at the end of the file
    return end_ > 0;
  }

  InputFile& file_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::int64_t consumed_ = 0;  // bytes of the buffers before the current one
  std::size_t cut_texts_ = 0;
  ContentDigest* digest_;
};

/// A file being written that also digests what goes into it.
class DigestingOutput final : public OutputFile {
 public:
  explicit DigestingOutput(OutputFile& file) : file_(file) {}
  void Write(const void* data, std::size_t size) override {
    file_.Write(data, size);
    digest_.Update(data, size);
    size_ += size;
  }
  void Commit() override { file_.Commit(); }
  DataFileKey Key() const { return {digest_.Value(), size_}; }

 private:
  OutputFile& file_;
  ContentDigest digest_;
  std::uint64_t size_ = 0;
};

/// Refuses, before any file is touched, a list whose counts or lengths the 16-bit fields
/// cannot hold: a file whose counts disagree with what follows them would load as garbage.
void CheckFitsDataFile(const ClipRows& items) {
  const auto too_big = [](const std::string& what, std::size_t size) {
    return DataFileLimitError("The clip list cannot be saved: " + what + " " + std::to_string(size) +
                              ", and the data file holds at most " +
                              std::to_string(kDataFileFieldMax) + ".");
  };
  if (items.size() > kDataFileFieldMax) throw too_big("the number of entries is", items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TListItem& item = items[i];
    const auto entry = [i] { return "entry " + std::to_string(i); };
    if (item.SubItems.size() > kDataFileFieldMax)
      throw too_big("the number of sub-items of " + entry() + " is", item.SubItems.size());
    if (item.Caption.size() > kDataFileFieldMax)
      throw too_big("the length of the text of " + entry() + " is", item.Caption.size());
    for (const std::string& sub_item : item.SubItems)
      if (sub_item.size() > kDataFileFieldMax)
        throw too_big("the length of a sub-item of " + entry() + " is", sub_item.size());
  }
}

std::string FormatWithFileName(const std::string& format, const std::string& file_name) {
  std::string text = format;
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, file_name);
  return text;
}

/// Reads an existing data file: the rows go to rows, when given, and what the reading met to
/// the report. A file that ends early keeps every whole row; the partial one is dropped.
DataFileReport ReadRows(Files& files, const std::string& file_name, std::vector<TListItem>* rows,
                        bool with_key) {
  DataFileReport report;
  report.exists = true;
  // The size only bounds the reservation: every row takes at least kMinRowSize bytes.
  const std::int64_t size = files.FileSize(file_name);
  report.size = size;
  std::unique_ptr<InputFile> file = files.OpenRead(file_name);
  // A file whose size is unknown, or that grew since, is still read whole, in more pieces.
  const std::size_t capacity =
      size < 0 ? kBufferSize : static_cast<std::size_t>(std::clamp<std::int64_t>(size, 64, kBufferSize));
  ContentDigest digest;
  DataReader reader(*file, capacity, with_key ? &digest : nullptr);
  // The key covers every byte, also those after what a load keeps.
  const auto keyed = [&](DataFileReport& done) -> DataFileReport& {
    if (with_key) done.key = {digest.Value(), static_cast<std::uint64_t>(reader.ReadToEnd())};
    return done;
  };
  char magic[sizeof kMagic];
  std::uint16_t row_count = 0;
  report.valid = reader.Exact(magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) == 0 &&
                 reader.U16(row_count);
  if (!report.valid) return keyed(report);
  report.claimed_rows = row_count;
  report.rows_end = reader.Offset();
  if (rows && size > kDataFileHeaderSize)
    rows->reserve(static_cast<std::size_t>(
        std::min<std::int64_t>(row_count, (size - kDataFileHeaderSize) / kMinRowSize)));
  for (std::size_t row = 0; row < row_count; ++row) {
    TListItem item;
    std::uint16_t sub_item_count = 0;
    if (!reader.U16(sub_item_count) || !reader.I32(item.ImageIndex) || !reader.Text(item.Caption))
      break;
    // Two sub-items is what every entry has; more grow as they arrive.
    item.SubItems.reserve(std::min<std::size_t>(sub_item_count, 2));
    bool whole = true;
    for (std::size_t i = 0; whole && i < sub_item_count; ++i) whole = reader.Text(item.SubItems.emplace_back());
    if (!whole) break;
    ++report.kept_rows;
    report.rows_end = reader.Offset();
    report.cut_texts = reader.CutTexts();
    if (rows) rows->push_back(std::move(item));
  }
  return keyed(report);
}

}  // namespace

TListItem& TSmartListView::Add() {
  TListItem& item = items_.emplace_back();
  // The window draws the row's texts when it paints, after the caller has filled them in.
  if (ListRowsView* view = Shown(Pending::kAppended)) view->RowsAppended();
  return item;
}

void TSmartListView::EndUpdate() {
  if (updating_ == 0 || --updating_ > 0) return;
  const Pending owed = std::exchange(pending_, Pending::kNothing);
  if (!rows_view) return;
  if (owed == Pending::kAppended) rows_view->RowsAppended();
  if (owed == Pending::kReset) rows_view->RowsReset();
}

void TSmartListView::SwapRows(TSmartListView& other) {
  std::swap(items_, other.items_);
  RowsReset();
  other.RowsReset();
}

void TSmartListView::SetSelected(std::size_t index, bool selected) {
  items_.SetSelected(index, selected);
  if (ListRowsView* view = Shown(Pending::kReset)) view->RowSelected(index, selected);
}

void ClipRows::erase(std::size_t index) {
  Checked(index);
  const auto at = static_cast<std::ptrdiff_t>(head_ + index);
  if (index != 0) {
    rows_.erase(rows_.begin() + at);
    fingerprints_.erase(fingerprints_.begin() + at);
    if (first_unknown_ > head_ + index) --first_unknown_;
    return;
  }
  rows_[head_] = TListItem();  // free its texts now
  if (++head_ * 2 >= rows_.size()) {
    const auto dead = static_cast<std::ptrdiff_t>(head_);
    rows_.erase(rows_.begin(), rows_.begin() + dead);
    fingerprints_.erase(fingerprints_.begin(), fingerprints_.begin() + dead);
    first_unknown_ = first_unknown_ > head_ ? first_unknown_ - head_ : 0;
    head_ = 0;
  }
}

void ClipRows::clear() {
  rows_.clear();
  fingerprints_.clear();
  head_ = 0;
  first_unknown_ = 0;
}

void ClipRows::reserve(std::size_t count) {
  rows_.reserve(head_ + count);
  fingerprints_.reserve(head_ + count);
}

void ClipRows::assign(std::vector<TListItem>&& rows) {
  rows_ = std::move(rows);
  fingerprints_.assign(rows_.size(), kUnknown);
  head_ = 0;
  first_unknown_ = 0;
}

std::uint32_t ClipRows::Fingerprint(const std::string& text, const std::string& exact) {
  auto hash = static_cast<std::uint64_t>(std::hash<std::string>{}(text));
  // Most entries have no exact text: their fingerprint is their text's alone.
  if (!exact.empty()) hash = hash * 0x9E3779B97F4A7C15ull + std::hash<std::string>{}(exact);
  const auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
  return folded == kUnknown ? 1 : folded;
}

namespace {

using Lanes = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint32_t);
constexpr std::size_t kFingerprintBlock = 4 * kLanes;

/// Whether any of the kFingerprintBlock fingerprints at block is wanted.
bool BlockHolds(const std::uint32_t* block, std::uint32_t wanted) {
  Lanes any{};
  for (std::size_t part = 0; part < kFingerprintBlock; part += kLanes) {
    Lanes lanes;
    std::memcpy(&lanes, block + part, sizeof lanes);
    any |= lanes == wanted;
  }
  for (std::size_t lane = 0; lane < kLanes; ++lane)
    if (any[lane]) return true;
  return false;
}

}  // namespace

std::optional<std::size_t> ClipRows::Find(const std::string& text, const std::string& exact) {
  // Rows touched since the last search get their fingerprints back first; usually that is
  // only the newest row.
  for (std::size_t i = std::max(first_unknown_, head_); i < rows_.size(); ++i)
    if (fingerprints_[i] == kUnknown) fingerprints_[i] = Fingerprint(rows_[i].Caption, rows_[i].Exact);
  first_unknown_ = rows_.size();

  const std::uint32_t wanted = Fingerprint(text, exact);
  const std::uint32_t* fingerprints = fingerprints_.data();
  const std::size_t end = rows_.size();
  for (std::size_t i = head_; i < end;) {
    // Whole blocks without the fingerprint are skipped with vector compares.
    if (i + kFingerprintBlock <= end && !BlockHolds(fingerprints + i, wanted)) {
      i += kFingerprintBlock;
      continue;
    }
    for (const std::size_t block_end = std::min(end, i + kFingerprintBlock); i < block_end; ++i)
      if (fingerprints[i] == wanted && rows_[i].Caption == text && rows_[i].Exact == exact) return i - head_;
  }
  return std::nullopt;
}

void TSmartListView::Delete(std::size_t index) {
  items_.erase(index);
  if (ListRowsView* view = Shown(Pending::kReset)) view->RowDeleted(index);
}

void TSmartListView::Clear() {
  items_.clear();
  RowsReset();
}

std::optional<std::size_t> TSmartListView::FirstSelected() const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Selected) return i;
  return std::nullopt;
}

std::size_t TSmartListView::SelectedCount() const {
  return static_cast<std::size_t>(
      std::count_if(items_.begin(), items_.end(), [](const TListItem& item) { return item.Selected; }));
}

Files& TSmartListView::files() const {
  if (!files_) throw std::logic_error("The clip list has no file service");
  return *files_;
}

void TSmartListView::SaveToFile(const std::string& file_name) {
  if (UseTempFile) {
    (void)SaveThroughTempFile(file_name, kDataFileHeaderSize);
    return;
  }
  CheckFitsDataFile(items_);
  WriteTo(file_name);
}

SaveResult TSmartListView::SaveThroughTempFile(const std::string& file_name, std::int64_t min_size) {
  Files& files = this->files();
  CheckFitsDataFile(items_);
  return SaveAtomically(files, file_name,
                        {.write = [this](const std::string& temp) { WriteTo(temp); }, .min_size = min_size});
}

void TSmartListView::WriteTo(const std::string& target, DataFileKey* key) const {
  WriteWholeFile(files(), target, [this, key](OutputFile& file) {
    // Only a save that writes exact texts beside the data file needs its key.
    std::optional<DigestingOutput> digesting;
    if (key) digesting.emplace(file);
    DataWriter writer(key ? static_cast<OutputFile&>(*digesting) : file);
    writer.Bytes(kMagic, sizeof kMagic);
    writer.U16(items_.size());
    for (const TListItem& item : items_) writer.Row(item);
    writer.Flush();
    if (key) *key = digesting->Key();
  });
}

ExactTextsLoad TSmartListView::LoadFromFile(const std::string& file_name) {
  Files& files = this->files();
  const std::string bare_name = BareFileName(file_name);
  if (!files.FileExists(file_name)) {
    ShowError(Msg1, bare_name);
    return {};
  }
  // Without an exact texts file a load reads the data file alone: no digest, no more.
  const bool exact_texts = MayHaveExactTexts(files, file_name);
  std::vector<TListItem> rows;
  const DataFileReport report = ReadRows(files, file_name, &rows, exact_texts);
  if (!report.valid) {
    ShowError(Msg2, bare_name);
    return {};
  }
  ExactTextsLoad exact;
  if (exact_texts) exact = LoadExactTexts(files, file_name, report.key, rows);
  Assign(std::move(rows));
  return exact;
}

void TSmartListView::ShowError(const std::string& format, const std::string& file_name) const {
  if (!dialogs_) throw std::logic_error("The clip list has no dialog service");
  dialogs_->ShowMessage(OwnerWindow, FormatWithFileName(format, file_name), "Error!",
                        box::kIconError | box::kOk);
}

DataFileReport ReadDataFile(Files& files, const std::string& file_name, std::vector<TListItem>* rows,
                            bool with_key) {
  if (!files.FileExists(file_name)) return DataFileReport{};
  return ReadRows(files, file_name, rows, with_key);
}

std::string DataFileMessage(const DataFileReport& report, const std::string& file_name) {
  if (report.valid) return std::string();
  return FormatWithFileName(report.exists ? kDataFileInvalidMessage : kDataFileMissingMessage,
                            BareFileName(file_name));
}

SaveResult SaveDataFileWithBackup(TSmartListView& list, const std::string& data_file_path) {
  Files& files = list.files();
  CheckFitsDataFile(list.items_);
  const std::span<const TListItem> rows(list.items_.begin(), list.items_.end());
  const bool exact_texts = HasExactTexts(rows);
  // The previous list stays in the data file until the replace; when that fails, the new
  // list is only in the ".tmp" file, which is never read back: the save says so by throwing.
  // Any ".tmp" file with a byte in it takes the data file's place.
  DataFileKey key;
  const AtomicSave data{.write = [&](const std::string& temp) { list.WriteTo(temp, exact_texts ? &key : nullptr); },
                        .min_size = 1};
  if (PrepareAtomically(files, data_file_path, data) == SaveResult::kNothingSaved) return SaveResult::kNothingSaved;

  const std::string exact_path = ExactTextsPath(data_file_path);
  const AtomicSave exact{.write = [&](const std::string& temp) {
    const std::string bytes = ExactTextsBytes(key, rows);
    WriteWholeFile(files, temp, [&](OutputFile& file) { file.Write(bytes.data(), bytes.size()); });
  }};
  // Texts that could not be written cost the entries nothing: the list is saved all the same.
  std::exception_ptr exact_failure;
  bool exact_prepared = false;
  if (exact_texts) {
    try {
      exact_prepared = PrepareAtomically(files, exact_path, exact) == SaveResult::kSaved;
    } catch (const std::exception&) {
      exact_failure = std::current_exception();
    }
  }
  CommitAtomically(files, data_file_path, data);
  if (exact_prepared)
    CommitAtomically(files, exact_path, exact);
  else if (!exact_texts && files.FileExists(exact_path) && !files.Replace(exact_path, exact_path + ".bak"))
    files.Delete(exact_path);  // an older list's texts: they go with the data file's backup
  if (exact_failure) std::rethrow_exception(exact_failure);
  return SaveResult::kSaved;
}

std::int32_t FileSizeOf(Files& files, const std::string& path) {
  const std::int64_t size = files.FileSize(path);
  if (size < 0) return 0;
  // Beyond 2 GiB a size would wrap negative and pass for an empty file.
  return static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
}

std::string BareFileName(const std::string& path) {
  const auto last = path.find_last_of("\\:");
  return last == std::string::npos ? path : path.substr(last + 1);
}

}  // namespace quib
