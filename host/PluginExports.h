// The plugin's entry points as a host reaches them: one typed pointer per exported function,
// each typed from the plugin's own declaration.
#pragma once

#include "plugin/PluginEntry.h"
#include "search/SearchEntry.h"

/// Every exported function, as X(name) for PluginFunc_name; the DLL exports it as
/// "_PluginFunc_name".
#define QUIB_PLUGIN_ENTRY_POINTS(X)                                                          \
  X(DoInit) X(DoShutDown) X(GetStrVal) X(SetStrVal) X(SupportCheck) X(SetState) X(DoAdvConfig) \
  X(DoShowReadMe) X(Inform_SearchBegins) X(Inform_RegexSearchMatch) X(Inform_SearchEnds)       \
  X(Ask_WantFeature) X(Ask_SearchState) X(Ask_IsAnyResultAvailable)                            \
  X(Ask_HowManyItemResultsAreReady) X(Request_LockResults) X(Request_ItemResultByIndex)        \
  X(Request_TextResultCharp) X(Do_AdjustResultScore) X(Inform_WindowIsHiding)                  \
  X(Inform_WindowIsUnHiding) X(Allow_ProcessTrigger)

namespace quib::host {

/// The entry points of a loaded plugin; null where the DLL lacks one.
struct PluginExports {
#define QUIB_ENTRY_POINT_MEMBER(name) decltype(&::PluginFunc_##name) name = nullptr;
  QUIB_PLUGIN_ENTRY_POINTS(QUIB_ENTRY_POINT_MEMBER)
#undef QUIB_ENTRY_POINT_MEMBER
};

}  // namespace quib::host
