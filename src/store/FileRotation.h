// Putting a fully written temporary file in the place of a file, keeping the previous one
// as a backup, without a moment when neither the old nor the new file is in place.
#pragma once

#include <string>

#include "platform/files.h"

namespace quib {

/// Keeps target as target + ".bak" (an older backup is deleted first), then replaces target
/// with temp in one atomic step. temp must already be flushed to the disk. The backup is a
/// hard link to target where the file system has them, so no byte is written twice, and a
/// copy elsewhere; each step runs whatever the outcome of the one before, and a missing
/// backup does not stop the replace. Returns whether target now holds temp's contents.
/// NOTE: until the replace, target and its backup may be one file: a file rotated here
/// must only ever be replaced whole, never written in place.
bool ReplaceWithBackup(Files& files, const std::string& temp, const std::string& target);

}  // namespace quib
