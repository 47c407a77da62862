// The plugin DLL as every host here loads it (qvhost, the Win32 tests, the benchmarks):
// loaded from a path, its entry points looked up by their exported names, unloaded when the
// object goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "PluginExports.h"
#include "platform/win32/Win32Handles.h"

namespace quib::host {

class PluginLibrary {
 public:
  /// Loads the DLL at path and looks up every entry point. Throws std::runtime_error
  /// "cannot load PATH (error N)" when the system cannot load it; a missing entry point is
  /// no error here, see missing().
  explicit PluginLibrary(const std::string& path);
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  /// The entry points; those in missing() are null.
  const PluginExports& exports() const { return exports_; }
  const PluginExports* operator->() const { return &exports_; }
  /// The exported names of the entry points the DLL lacks, in the order of the table.
  const std::vector<std::string>& missing() const { return missing_; }
  /// Throws std::runtime_error naming every missing entry point, if there is one.
  void RequireEvery() const;
  /// Any export by its name (a variable's address, say); null when there is none.
  FARPROC Find(const char* name) const { return GetProcAddress(module_.get(), name); }

 private:
  win32::Module module_;
  PluginExports exports_;
  std::vector<std::string> missing_;
};

}  // namespace quib::host
