// Shared fixtures.
#include "TestSupport.h"

namespace quib::test {

// Keeps every host command in one function-local list shared by all tests, recorded as
// "command|value" by Callback. PluginTest's set-up clears that list before attaching to the
// simulated desktop, and tear-down shuts the plugin down and unloads it.
std::vector<std::string>& HostRecorder::Commands() {
  static std::vector<std::string> commands;
  return commands;
}

std::int32_t QUIB_CDECL HostRecorder::Callback(std::int32_t, const char* command, const char* value) {
  // A null command or value is recorded as "<null>" instead of being read.
  const std::string name = command ? command : "<null>";
  // "window.richeditheight" passes a number in the place of the text.
  const std::string text = name == "window.richeditheight"
                               ? std::to_string(reinterpret_cast<std::intptr_t>(value))
                               : (value ? value : "<null>");
  Commands().push_back(name + "|" + text);
  return 0;
}

void PluginTest::SetUp() {
  // The list is static, so commands left from the previous test would otherwise show up in this
  // one.
  HostRecorder::Commands().clear();
  OnProcessAttach(desktop);
}

void PluginTest::TearDown() {
  PluginFunc_DoShutDown();
  OnUnload();
}

void PluginTest::Init() {
  PluginFunc_DoInit(folder.File("QuibVault.dll").c_str(), 7, 0, 0, 0, &HostRecorder::Callback);
}

}  // namespace quib::test
