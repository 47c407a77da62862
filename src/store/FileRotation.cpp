// Replacing a file with a backup that is a second name of the previous file, or a copy.
#include "store/FileRotation.h"

namespace quib {

bool ReplaceWithBackup(Files& files, const std::string& temp, const std::string& target) {
  const std::string backup = target + ".bak";
  if (files.FileExists(backup)) files.Delete(backup);
  // A link or a copy rather than a move: the target stays in place until the replace below,
  // which then takes only the target's name away from the previous file.
  if (files.FileExists(target) && !files.Link(target, backup)) files.Copy(target, backup);
  return files.Replace(temp, target);
}

}  // namespace quib
