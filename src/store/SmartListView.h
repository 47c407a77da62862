// The clip list: the rows of the configuration window's list view, oldest first, and its
// data file. Entries are stored contiguously; a real list view draws its rows from this model.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/AtomicFile.h"
#include "store/ClipItem.h"
#include "store/ExactTexts.h"

namespace quib {

/// The most rows, sub-items per row and bytes per text the data file's 16-bit fields hold.
inline constexpr std::size_t kDataFileFieldMax = 0xFFFF;
/// Size of a data file holding no rows: the magic and the row count.
inline constexpr std::int64_t kDataFileHeaderSize = 5;

/// The messages the configuration window's list shows for a missing and for an invalid data
/// file; "%s" stands for the file's name.
inline constexpr const char* kDataFileMissingMessage = "The file \"%s\" does not exist!";
inline constexpr const char* kDataFileInvalidMessage =
    "The file \"%s\" is not a valid QuibVault data file!";

/// What a load makes of a data file, and where its reading stopped.
struct DataFileReport {
  bool exists = false;
  /// The magic and the row count are there, so a load takes the file, perhaps short of rows.
  bool valid = false;
  std::int64_t size = 0;
  /// The row count in the header.
  std::size_t claimed_rows = 0;
  /// The whole rows a load keeps; a partial row after them is dropped.
  std::size_t kept_rows = 0;
  /// The byte offset just after the last whole row (after the header when none is whole).
  std::int64_t rows_end = 0;
  /// Texts and sub-items that hold a NUL, which a load cuts them at.
  std::size_t cut_texts = 0;
  /// The key of every byte of the file, when the read was asked for it.
  DataFileKey key;

  /// Whether a load keeps every byte of the file as it is.
  bool Whole() const { return valid && kept_rows == claimed_rows && rows_end == size && cut_texts == 0; }
};

/// Reads a data file as TSmartListView::LoadFromFile does, without showing a message; rows,
/// when given, receives the rows a load would keep, in the file's order. Throws
/// PlatformError when the file exists but cannot be read.
DataFileReport ReadDataFile(Files& files, const std::string& file_name,
                            std::vector<TListItem>* rows = nullptr, bool with_key = false);
/// The message the configuration window's list shows for file_name when report finds it
/// missing or invalid; empty for a valid file.
std::string DataFileMessage(const DataFileReport& report, const std::string& file_name);

/// A save refused because the list does not fit the data file's 16-bit fields.
class DataFileLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Contiguous rows where removing the oldest costs O(1): removed rows at the front are
/// skipped until they fill half the storage, then the live rows move down at once.
/// Beside each row it keeps a fingerprint of its text, so that finding a text reads one
/// small array instead of every row's text. Any mutable access to a row forgets that row's
/// fingerprint; it is taken again from the text when next needed.
class ClipRows {
 public:
  std::size_t size() const { return rows_.size() - head_; }
  bool empty() const { return size() == 0; }
  TListItem& operator[](std::size_t index) { return Touched(head_ + index); }
  const TListItem& operator[](std::size_t index) const { return rows_[head_ + index]; }
  TListItem& at(std::size_t index) { return Touched(Checked(index) + head_); }
  const TListItem& at(std::size_t index) const { return rows_[Checked(index) + head_]; }
  const TListItem* begin() const { return rows_.data() + head_; }
  const TListItem* end() const { return rows_.data() + rows_.size(); }
  TListItem& emplace_back() {
    first_unknown_ = std::min(first_unknown_, rows_.size());
    fingerprints_.push_back(kUnknown);
    return rows_.emplace_back();
  }
  /// Selects or deselects a row; its text, and so its fingerprint, stay.
  void SetSelected(std::size_t index, bool selected) { rows_[Checked(index) + head_].Selected = selected; }
  void erase(std::size_t index);
  void clear();
  void reserve(std::size_t count);
  void assign(std::vector<TListItem>&& rows);
  /// Index of the first row whose text is text and exact text exact, or nullopt.
  std::optional<std::size_t> Find(const std::string& text, const std::string& exact = {});

 private:
  static constexpr std::uint32_t kUnknown = 0;
  static std::uint32_t Fingerprint(const std::string& text, const std::string& exact);
  std::size_t Checked(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("List index out of bounds");
    return index;
  }
  TListItem& Touched(std::size_t storage_index) {
    fingerprints_[storage_index] = kUnknown;
    first_unknown_ = std::min(first_unknown_, storage_index);
    return rows_[storage_index];
  }

  std::vector<TListItem> rows_;
  std::vector<std::uint32_t> fingerprints_;  // parallel to rows_
  std::size_t head_ = 0;
  /// Storage index from which fingerprints may be unknown; all before it are known.
  std::size_t first_unknown_ = 0;
};

/// The window's side of the list: it draws rows from the model when asked, so it hears
/// only how the rows changed.
class ListRowsView {
 public:
  virtual ~ListRowsView() = default;
  /// Rows were added at the end.
  virtual void RowsAppended() = 0;
  virtual void RowDeleted(std::size_t index) = 0;
  /// Anything else: the count, the texts and the selection are shown anew.
  virtual void RowsReset() = 0;
  virtual void RowSelected(std::size_t index, bool selected) = 0;
  /// A column of the control showing the rows has a new width.
  virtual void ColumnResized(std::size_t column) = 0;
  /// Copies the selection the user made in the window into the rows.
  virtual void PullSelection() = 0;
};

/// The clip list model: its rows, what a window showing them hears of their changes, and
/// the data file. The window's control around it (columns, width) is TClipListView.
class TSmartListView {
 public:
  /// A list without file services: the model works, SaveToFile and LoadFromFile throw.
  TSmartListView() = default;
  TSmartListView(Files& files, Dialogs& dialogs) : files_(&files), dialogs_(&dialogs) {}
  /// A list that saves and shows no message: LoadFromFile throws where it would show one.
  explicit TSmartListView(Files& files) : files_(&files) {}

  /// The window showing the rows; null while none does.
  ListRowsView* rows_view = nullptr;

  /// Holds back what the window hears of row changes until EndUpdate, which tells it once:
  /// of rows appended when that is all that happened, else that the rows are new.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  /// Takes the selection the user made in the window into the rows.
  void PullSelection() {
    if (rows_view) rows_view->PullSelection();
  }
  /// Exchanges the rows of two lists.
  void SwapRows(TSmartListView& other);

  std::string Msg1 = "File \"%s\" does not exist!";
  std::string Msg2 = "File \"%s\" is not valid!";
  bool UseTempFile = false;
  /// The window that owns the list's message boxes; none until a real window sets it.
  WindowId OwnerWindow;

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  TListItem& Item(std::size_t index) { return items_.at(index); }
  const TListItem& Item(std::size_t index) const { return items_.at(index); }

  /// Index of the oldest entry whose text is text and exact text exact, or nullopt. Costs a
  /// read of a small array per entry, not of the entries' texts.
  std::optional<std::size_t> IndexOfText(const std::string& text, const std::string& exact = {}) {
    return items_.Find(text, exact);
  }
  /// Appends an entry with an empty text, no sub-items and image index 0, and returns it.
  TListItem& Add();
  void Delete(std::size_t index);
  void Clear();
  void Reserve(std::size_t count) { items_.reserve(count); }
  /// Replaces every row with rows, in their order.
  void Assign(std::vector<TListItem>&& rows) {
    items_.assign(std::move(rows));
    RowsReset();
  }

  /// Index of the first selected entry, or nullopt when none is selected.
  std::optional<std::size_t> FirstSelected() const;
  std::size_t SelectedCount() const;
  void SetSelected(std::size_t index, bool selected);
  /// Stores a selection the window already shows (the user's), without showing it again.
  void TakeSelected(std::size_t index, bool selected) { items_.SetSelected(index, selected); }

  /// Writes the whole list to file_name in the data file format; with UseTempFile through
  /// file_name + ".tmp", rotated into place with the previous file kept as ".bak".
  /// Throws PlatformError when the target cannot be created or written (a partly written
  /// target is removed), DataFileLimitError before touching any file when the list does not
  /// fit the 16-bit fields.
  void SaveToFile(const std::string& file_name);
  /// Replaces the list with the rows of file_name. A missing or invalid file shows Msg1 or
  /// Msg2 and leaves the list unchanged; a file that ends early keeps every whole row.
  /// Throws PlatformError, with the list unchanged, when the file cannot be read. The exact
  /// texts file beside it gives the rows it belongs to their exact texts; what it made of
  /// that file is returned (it shows no message).
  ExactTextsLoad LoadFromFile(const std::string& file_name);

  Files& files() const;

 private:
  friend SaveResult SaveDataFileWithBackup(TSmartListView& list, const std::string& data_file_path);

  /// Writes the whole list to file_name + ".tmp", which then replaces file_name with the
  /// previous file kept as ".bak"; a leftover ".tmp" file is deleted first, and one shorter
  /// than min_size after writing is deleted instead.
  SaveResult SaveThroughTempFile(const std::string& file_name, std::int64_t min_size);
  /// Writes the list to target; key, when given, receives the key of the bytes written.
  void WriteTo(const std::string& target, DataFileKey* key = nullptr) const;
  void ShowError(const std::string& format, const std::string& file_name) const;

  /// What an update has held back from the view.
  enum class Pending { kNothing, kAppended, kReset };
  /// The view to tell of a row change now; null while none is bound or during an update,
  /// which then notes what it owes the view.
  ListRowsView* Shown(Pending change) {
    if (updating_ == 0) return rows_view;
    if (change > pending_) pending_ = change;
    return nullptr;
  }
  void RowsReset() {
    if (ListRowsView* view = Shown(Pending::kReset)) view->RowsReset();
  }

  ClipRows items_;
  int updating_ = 0;
  Pending pending_ = Pending::kNothing;
  Files* files_ = nullptr;
  Dialogs* dialogs_ = nullptr;
};

/// Holds back what the window hears of the list's rows for a scope, then tells it once.
class RowsUpdate {
 public:
  explicit RowsUpdate(TSmartListView& list) : list_(list) { list_.BeginUpdate(); }
  ~RowsUpdate() { list_.EndUpdate(); }
  RowsUpdate(const RowsUpdate&) = delete;
  RowsUpdate& operator=(const RowsUpdate&) = delete;

 private:
  TSmartListView& list_;
};

/// The shutdown save: writes the list to data_file_path + ".tmp", then replaces the data
/// file with it in one step, the previous data file kept as ".bak" (ReplaceWithBackup).
/// Throws when the list could not be written, and when the new list did not reach the data
/// file; kNothingSaved when the ".tmp" file was gone or short after writing.
/// The exact texts file goes the same way, its ".tmp" file written before either file is
/// replaced, so that the data file never takes its place without its texts written beside
/// it; without exact texts in the list the file becomes the backup beside the data file's. When the exact texts cannot be
/// written the data file is still saved, and the failure then thrown.
SaveResult SaveDataFileWithBackup(TSmartListView& list, const std::string& data_file_path);

/// Size of a file in bytes, or 0 when it cannot be opened for reading.
std::int32_t FileSizeOf(Files& files, const std::string& path);

/// The part of path after its last backslash or colon.
std::string BareFileName(const std::string& path);

}  // namespace quib
