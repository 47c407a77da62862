// The host's side of a search: what the plugin's search notification told it, and one
// result fetched into buffers of the size a launcher hands over.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginExports.h"

namespace quib::host {

/// What the plugin told through the search notification since it was last reset.
struct SearchNotice {
  bool notified = false;
  std::int32_t count = 0;
};

/// Fetches results one at a time into the same buffers.
class ResultFetcher {
 public:
  static constexpr std::int32_t kBufferSize = 4096;

  explicit ResultFetcher(const PluginExports& plugin)
      : plugin_(plugin), details_(kBufferSize), caption_(kBufferSize), group_(kBufferSize), icon_(kBufferSize) {}

  /// Fetches result number; false when the plugin refuses it.
  bool Fetch(std::int32_t number) {
    std::int32_t row = -1, kind = 0, flags = 0;
    if (!plugin_.Request_ItemResultByIndex(number, details_.data(), caption_.data(), group_.data(), icon_.data(),
                                           &row, kBufferSize, &kind, 0, &flags))
      return false;
    row_ = row;
    return true;
  }
  const char* details() const { return details_.data(); }
  const char* caption() const { return caption_.data(); }
  const char* icon() const { return icon_.data(); }
  std::int32_t row() const { return row_; }

 private:
  const PluginExports& plugin_;
  std::vector<char> details_, caption_, group_, icon_;
  std::int32_t row_ = -1;
};

}  // namespace quib::host
