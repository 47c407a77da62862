// A plugin that exports only its start-up and shutdown: the reference host must name the
// entry points it lacks and give up without calling any of them.
#include <cstdint>

extern "C" {

std::int32_t __cdecl PluginFunc_DoInit(const char*, std::int32_t, std::intptr_t, std::intptr_t, std::intptr_t,
                                       void*) {
  return 1;
}

std::int32_t __cdecl PluginFunc_DoShutDown() { return 1; }

}  // extern "C"
