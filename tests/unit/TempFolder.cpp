// Fresh folders under the system's temp folder.
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/sim/StdFiles.h"

namespace quib::test {

namespace fs = std::filesystem;

// Creates a fresh folder under the system temp folder, named from a steady-clock stamp and a
// process-wide counter so that two folders made in the same tick still differ. The path is kept
// with backslashes and ends in one. The destructor removes the folder, and Empty deletes its
// contents.
TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path path = fs::temp_directory_path() /
                        ("quib-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(path);
  std::string text = path.string();
#ifndef _WIN32
  for (char& c : text)
    if (c == '/') c = '\\';
#endif
  path_ = text + "\\";
}

TempFolder::~TempFolder() {
  // The error_code overload of remove_all keeps the destructor from throwing when removal fails.
  std::error_code error;
  fs::remove_all(StdFiles::NativePath(path_), error);
}

void TempFolder::Empty() const {
  for (const auto& entry : fs::directory_iterator(StdFiles::NativePath(path_)))
    fs::remove_all(entry.path());
}

}  // namespace quib::test
