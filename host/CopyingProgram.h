// The other program that copies: qvhost started again with --copy TEXT, so that a copy
// comes from another process, as a user's copies do.
#pragma once

#include <string>

namespace quib::host {

/// qvhost --copy TEXT: puts TEXT (UTF-8) on the clipboard as Unicode text, as a Unicode
/// program does, and stays a while, as the owner of what it copied must (X programs read it
/// from the owner). Returns the process's exit status.
int CopyAsAnotherProgram(const std::string& text);

/// Starts this program again as another program copying text (UTF-8) exactly, through its
/// wide command line, delivering this thread's messages meanwhile (the copy reaches the
/// plugin on this thread). False when it could not be started.
bool CopyInAnotherProgram(const std::string& text);

}  // namespace quib::host
