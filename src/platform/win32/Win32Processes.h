// The real process queries: the foreground window's process, and its executable through
// the process-status library or, on the older system family, a tool-help snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/processes.h"
#include "platform/win32/Win32Handles.h"

namespace quib {

class Win32Processes final : public Processes {
 public:
  /// How executables are named: as the system's version says, or one way on purpose.
  enum class Family { FromVersion, ProcessStatus, ToolHelp };

  explicit Win32Processes(Family family = Family::FromVersion);
  /// Frees nothing: it may run inside the loader's detach notification.
  ~Win32Processes() override {
    vdmdbg_.release();
    psapi_.release();
  }
  Win32Processes(const Win32Processes&) = delete;
  Win32Processes& operator=(const Win32Processes&) = delete;

  bool UsesProcessStatus() const override { return process_status_; }
  /// Loads "PSAPI.DLL" and then "VDMDBG.DLL" by name; true when both loaded.
  bool LoadLibraries() override;
  void FreeLibraries() noexcept override;
  WindowId ForegroundWindow() override;
  std::uint32_t WindowProcessId(WindowId window) override;
  ProcessFileName GetProcessFileName(std::uint32_t process_id, bool full_path_preferred) override;

  /// The loader is detaching the library: from now on FreeLibraries forgets the libraries
  /// instead of freeing them, which is unsafe inside the loader's notification.
  void KeepLibrariesLoaded() { keep_libraries_loaded_ = true; }
  /// While set, LoadLibraries only notes the request and the first lookup loads them: the
  /// loader's lock is held during the library attach, when the window asks for them.
  void DeferLoading(bool defer) { defer_loading_ = defer; }

 private:
  bool process_status_;
  bool keep_libraries_loaded_ = false;
  bool defer_loading_ = false;
  bool load_pending_ = false;
  bool LoadNow();
  /// Whether process_id is still the process named last, asked the same way.
  bool IsNamedProcess(std::uint32_t process_id, bool full_path_preferred) const;

  /// The last process the process-status search named, and how it was asked.
  struct Named {
    std::uint32_t process_id = 0;
    bool full_path = false;
    std::uint64_t created = 0;  ///< when it started: ids are handed out again
    std::string text;
  };
  std::optional<Named> named_;
  // Loaded by name only, so that neither library is in our import table.
  win32::Module psapi_;
  win32::Module vdmdbg_;
};

}  // namespace quib
