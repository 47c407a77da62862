// A fresh folder for real files, removed afterwards: for the unit tests and the reliability
// programs.
#pragma once

#include <string>

namespace quib::test {

/// Path() ends in a backslash, as the plugin spells folders.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }
  /// Removes every file in the folder.
  void Empty() const;

 private:
  std::string path_;
};

}  // namespace quib::test
