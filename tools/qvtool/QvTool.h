// qvtool, a companion program of the plugin: shows, checks, exports and imports the clip
// history's data file and its exact texts file through the plugin's own codecs and save.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace quib::qvtool {

/// qvtool's exit statuses.
enum ExitStatus : int {
  kExitOk = 0,
  /// check: the file is valid but a start-up would not keep all of it or would not use the
  /// exact texts saved with it, or it is invalid.
  kExitNotWhole = 1,
  /// A usage error or input the tool cannot use; nothing was written.
  kExitInputError = 2,
};

/// The most entries an import keeps unless told otherwise: the plugin's highest limit.
inline constexpr unsigned kDefaultMaxEntries = 9999;

/// Runs qvtool on the command line args (args[0] is the program's name) over files, writing
/// results to out and messages to err; returns the exit status.
int Run(const std::vector<std::string>& args, Files& files, std::ostream& out, std::ostream& err);

}  // namespace quib::qvtool
