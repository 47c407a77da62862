// The plugin DLL loaded and its entry points resolved by name.
#include "PluginLibrary.h"

#include <stdexcept>

namespace quib::host {
namespace {

// Stores the address under name in the typed member entry; a name the DLL lacks leaves entry null
// and appends name to missing, so construction never fails on it.
template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn& entry, std::vector<std::string>& missing) {
  entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!entry) missing.emplace_back(name);
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : module_(path.c_str()) {
  if (!module_.get()) {
    // Read at once, before building the message can change the last error.
    const DWORD error = GetLastError();
    throw std::runtime_error("cannot load " + path + " (error " + std::to_string(error) + ")");
  }
// Each exported name is the entry point's with a "_PluginFunc_" prefix, e.g. "_PluginFunc_DoInit".
#define QUIB_RESOLVE_ENTRY_POINT(name) Resolve(module_.get(), "_PluginFunc_" #name, exports_.name, missing_);
  QUIB_PLUGIN_ENTRY_POINTS(QUIB_RESOLVE_ENTRY_POINT)
#undef QUIB_RESOLVE_ENTRY_POINT
}

void PluginLibrary::RequireEvery() const {
  if (missing_.empty()) return;
  std::string names;
  for (const std::string& name : missing_) names += (names.empty() ? "" : ", ") + name;
  throw std::runtime_error("the plugin does not export " + names);
}

}  // namespace quib::host
