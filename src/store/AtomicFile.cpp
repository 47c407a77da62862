// Whole-file writes and the save through a ".tmp" file.
#include "store/AtomicFile.h"

#include <exception>
#include <memory>

#include "store/FileRotation.h"

namespace quib {

// Cleanup runs only for exceptions derived from std::exception. The file object is destroyed
// before Delete, so the deleted path is no longer held open through it.
void WriteWholeFile(Files& files, const std::string& path, const std::function<void(OutputFile&)>& write) {
  std::unique_ptr<OutputFile> file = files.Create(path);
  try {
    write(*file);
    file->Commit();
  } catch (const std::exception&) {
    file.reset();
    files.Delete(path);
    throw;
  }
}

// The commit runs only after a whole ".tmp" file was prepared; the result is the preparation's,
// kNothingSaved leaving path untouched.
SaveResult SaveAtomically(Files& files, const std::string& path, const AtomicSave& save) {
  const SaveResult prepared = PrepareAtomically(files, path, save);
  if (prepared == SaveResult::kSaved) CommitAtomically(files, path, save);
  return prepared;
}

// For "data.dat" the temporary file is "data.dat.tmp". With min_size 16, a 10-byte ".tmp" file is
// deleted and nothing is saved; min_size 0 skips the check.
SaveResult PrepareAtomically(Files& files, const std::string& path, const AtomicSave& save) {
  const std::string temp = path + ".tmp";
  if (!save.update_temp && files.FileExists(temp)) files.Delete(temp);
  save.write(temp);
  if (!files.FileExists(temp)) return SaveResult::kNothingSaved;
  if (save.min_size > 0 && files.FileSize(temp) < save.min_size) {
    files.Delete(temp);
    return SaveResult::kNothingSaved;
  }
  return SaveResult::kSaved;
}

void CommitAtomically(Files& files, const std::string& path, const AtomicSave& save) {
  const std::string temp = path + ".tmp";
  const bool replaced = save.keep_previous ? ReplaceWithBackup(files, temp, path) : files.Replace(temp, path);
  // With keep_previous the ".tmp" file stays, since it may hold the only copy of the new contents;
  // otherwise it is deleted before the error is thrown.
  if (!replaced) {
    if (!save.keep_previous) files.Delete(temp);
    throw PlatformError("Cannot replace file \"" + path + "\" with \"" + temp + "\".");
  }
}

}  // namespace quib
