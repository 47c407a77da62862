// Shared by the reliability programs: a fresh folder for real files, and a host that counts
// the errors the plugin reports to it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/sim/StdFiles.h"
#include "plugin/HostLink.h"

namespace quib::reliability {

/// A fresh folder under the system's temp folder, removed afterwards. Path() ends in a
/// backslash, as the plugin spells folders.
class TempFolder {
 public:
  TempFolder() {
    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path path = fs::temp_directory_path() /
                          ("quib-reliability-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(path);
    std::string text = path.string();
#ifndef _WIN32
    for (char& c : text)
      if (c == '/') c = '\\';
#endif
    path_ = text + "\\";
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(StdFiles::NativePath(path_), error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }
  /// Removes every file in the folder.
  void Empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(StdFiles::NativePath(path_)))
      std::filesystem::remove_all(entry.path());
  }

 private:
  std::string path_;
};

/// The host's command function; counts "reporterror" and keeps nothing else.
struct CountingHost {
  static constexpr std::int32_t kHostData = 7;
  static inline int errors = 0;
  static std::int32_t QUIB_CDECL Callback(std::int32_t, const char* command, const char*) {
    if (command && std::string(command) == "reporterror") ++errors;
    return 0;
  }
};

}  // namespace quib::reliability
