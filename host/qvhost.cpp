// qvhost: the reference host, a console launcher. Loads QuibVault.dll from a plugin folder
// and uses it as a launcher does: searches under its alias, lists the results newest first,
// launches one, shows what the plugin asks of the host, and shuts it down at the end so
// that the history is saved. Clipboard changes are recorded while it waits for input.
//
//   qvhost PLUGIN_DIR                 a session: lines from the terminal or standard input
//                                     (fed from a pipe, it prints the plugin's descriptive
//                                     values at the start and echoes each line)
//   qvhost PLUGIN_DIR --run SECONDS   lets the plugin record for a while, then shuts down
//   qvhost PLUGIN_DIR --watch         also prints the performance counter whenever a change
//                                     the plugin handled altered the history's size or its
//                                     newest entry, and the whole history (oldest first)
//                                     before the shutdown; goes with either of the above
//   qvhost --copy TEXT                another program that copies TEXT to the clipboard
// The options go in any order. Lines are read and printed as Unicode: at a console through
// its wide calls, from and to a pipe or a file as UTF-8; the plugin's texts are converted
// from and to the ANSI code page.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Console.h"
#include "CopyingProgram.h"
#include "HostArguments.h"
#include "HostEncoding.h"
#include "Launcher.h"

namespace {

/// Whether a person types the lines at a console.
/// NOTE: _isatty is true of the NUL device too, which test runners hand over as standard
/// input; only a console answers GetConsoleMode.
bool AtConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace

int main() {
  using namespace quib::host;
  HostArguments arguments;
  try {
    // NOTE: the wide command line, not argv: argv holds the code page's approximation of
    // a text to copy.
    arguments = ParseArguments(CommandLineArguments());
  } catch (const std::invalid_argument& error) {
    Complain(std::string("qvhost: ") + error.what() + "\n" + kUsage);
    return 2;
  }
  if (arguments.copy_text) return CopyAsAnotherProgram(*arguments.copy_text);

  const bool at_terminal = AtConsole();
  // NOTE: a display nobody sees (a private Xvfb) gets its windows answered from here.
  const char* screen = std::getenv("QVHOST_NO_SCREEN");
  const bool no_screen = (screen && *screen && std::string(screen) != "0") || !at_terminal;
  Launcher launcher(Launcher::Setup{at_terminal, no_screen});
  // A person at the prompt asks for the descriptive values (:about); elsewhere they come first.
  if (!launcher.Load(arguments.plugin_dir, !at_terminal || arguments.run_seconds)) {
    launcher.ShutDown();
    return 1;
  }
  if (arguments.watch) launcher.Watch();
  if (arguments.run_seconds) {
    launcher.RecordFor(*arguments.run_seconds);
    return 0;
  }
  launcher.Run();
  // The console's reader thread may still wait for a line that never comes: leave without
  // tearing down what it waits on.
  std::fflush(nullptr);
  ExitProcess(0);
}
