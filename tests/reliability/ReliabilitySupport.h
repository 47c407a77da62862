// Shared by the reliability programs: a fresh folder for real files, and a host that counts
// the errors the plugin reports to it.
#pragma once

#include <cstdint>
#include <string>

#include "TempFolder.h"
#include "plugin/HostLink.h"

namespace quib::reliability {

using test::TempFolder;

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
