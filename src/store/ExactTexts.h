// The exact texts file beside the data file: the Unicode text of every entry whose text the
// code page could not hold, keyed to the very data file it was written with.
//
// Layout, little-endian: "QVX" and a format byte (1); the digest (8 bytes) and size (8) of
// the data file saved with it; the record count (4); per record the row (4), a fingerprint
// of the row's code page text (4), the exact text's length (4) and its bytes (the entry's
// Exact as it is: UTF-8 as Utf16ToUtf8 makes it, taken back as it was written); last, the
// digest (8) of every byte before it.
//
// A record is attached only when the file is whole, its data file key equals the key of the
// data file just loaded (same bytes, so the same rows in the same order), the row exists and
// holds the code page text the record was made for. A data file rewritten by anything else,
// or the two files from different saves, never pair up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "store/ClipItem.h"

namespace quib {

/// The exact texts file of a data file: its name with ".exact" for ".dat".
std::string ExactTextsPath(const std::string& data_file_path);

/// The file's bytes for the rows with an exact text, keyed to the data file data.
std::string ExactTextsBytes(const DataFileKey& data, std::span<const TListItem> rows);

/// One record as read: the row it belongs to and the text.
struct ExactTextRecord {
  std::size_t row = 0;
  std::uint32_t fingerprint = 0;
  std::string text;
};

struct ExactTextsFile {
  DataFileKey data;
  std::vector<ExactTextRecord> records;
};

/// Parses the file's bytes; false when they are cut, damaged or of another format.
bool ParseExactTexts(std::string_view bytes, ExactTextsFile& file);

/// What loading an exact texts file made of it.
enum class ExactTextsState {
  kNone,           ///< no file: nothing to attach
  kAttached,       ///< every record attached
  kDamaged,        ///< cut, damaged or unreadable: nothing attached
  kOtherDataFile,  ///< written with another data file: nothing attached
};

struct ExactTextsLoad {
  ExactTextsState state = ExactTextsState::kNone;
  std::size_t attached = 0;
  /// The file the records came from (the file itself, or the temporary file a save wrote
  /// before it stopped), empty when none.
  std::string source;
};

/// Whether data_file_path may have exact texts beside it: its file, or the ".tmp" file of a
/// save that stopped, is there.
bool MayHaveExactTexts(Files& files, const std::string& data_file_path);

/// Loads the exact texts of data_file_path into rows, which were just loaded from the data
/// file whose key is data. Falls back to the ".tmp" file a save stopped after writing, when
/// that one belongs to this data file. Never throws: a file that cannot be read is damaged.
ExactTextsLoad LoadExactTexts(Files& files, const std::string& data_file_path, const DataFileKey& data,
                              std::span<TListItem> rows);

/// What a user is told of a damaged exact texts file: what is kept and what is lost.
std::string DamagedExactTextsMessage(const std::string& data_file_path);

/// Attaches the records to rows when they belong to them, all or nothing: their texts move
/// into the rows. Returns whether they did.
bool AttachExactTexts(ExactTextsFile& file, const DataFileKey& data, std::span<TListItem> rows);

/// The fingerprint a record keeps of its row's code page text.
std::uint32_t CaptionFingerprint(std::string_view caption);

/// Whether any row has an exact text.
bool HasExactTexts(std::span<const TListItem> rows);

}  // namespace quib
