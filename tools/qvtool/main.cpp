// qvtool's entry point: the command line over the system's real files, through the Win32
// file functions on Windows. Arguments and paths there are in the ANSI code page, as the plugin's.
#include <iostream>
#include <string>
#include <vector>

#include "QvTool.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/Win32Files.h"
using SystemFiles = quib::Win32Files;
#else
#include "platform/sim/StdFiles.h"
using SystemFiles = quib::StdFiles;
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // NOTE: show writes UTF-8; a console shows it only under the UTF-8 output code page, and
  // keeps that code page after we exit unless it is given back.
  const UINT console_code_page = GetConsoleOutputCP();
  if (console_code_page != 0) SetConsoleOutputCP(CP_UTF8);
#endif
  std::vector<std::string> args(argv, argv + argc);
  SystemFiles files;
  const int status = quib::qvtool::Run(args, files, std::cout, std::cerr);
#ifdef _WIN32
  std::cout.flush();
  if (console_code_page != 0) SetConsoleOutputCP(console_code_page);
#endif
  return status;
}
