// Saving a file in one step: its new contents go to a ".tmp" file beside it, flushed to the
// disk, which then takes the file's place, so that a reader finds the old file or the new one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace quib {

/// Creates path, fills it through write and flushes it to the disk. When write or the flush
/// throws, the partial file is deleted (a short write on a full disk leaves nothing that could
/// pass for a saved file) and the exception goes on.
void WriteWholeFile(Files& files, const std::string& path, const std::function<void(OutputFile&)>& write);

/// What a save through a ".tmp" file did.
enum class SaveResult {
  kSaved,
  /// No whole ".tmp" file was there after writing: it was deleted, and the file is as it was.
  kNothingSaved,
};

/// How a file is saved through path + ".tmp".
struct AtomicSave {
  /// Creates the ".tmp" file whose path it is given and flushes it to the disk, or throws.
  std::function<void(const std::string& temp)> write;
  /// Leaves a ".tmp" file an earlier save left for write to update; otherwise it is deleted
  /// before write runs.
  bool update_temp = false;
  /// A ".tmp" file shorter than this after write is no whole file (0: any size is).
  std::int64_t min_size = 0;
  /// Keeps the previous file as path + ".bak", and the ".tmp" file when the replace fails (it
  /// then holds the only copy of the new contents). Without, the contents can be made again:
  /// no backup is kept and no ".tmp" file is left behind.
  bool keep_previous = true;
};

/// Saves path: save.write fills path + ".tmp", which then replaces path in one step (through
/// ReplaceWithBackup when the previous file is kept). Lets write's exceptions through; throws
/// PlatformError when the replace fails, with path as it was.
SaveResult SaveAtomically(Files& files, const std::string& path, const AtomicSave& save);

/// SaveAtomically in its two steps, for files saved together: every ".tmp" file is written
/// before any of them takes its file's place. The first writes path + ".tmp" and says whether
/// a whole one is there; the second puts it in place.
SaveResult PrepareAtomically(Files& files, const std::string& path, const AtomicSave& save);
void CommitAtomically(Files& files, const std::string& path, const AtomicSave& save);

}  // namespace quib
