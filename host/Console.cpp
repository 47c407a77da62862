// The host's console reader and its answers to the plugin's message boxes and window.
#include "Console.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <utility>

#include "HostEncoding.h"
#include "HostText.h"

namespace quib::host {
namespace {

/// One of the standard streams: a console takes Unicode, anything else UTF-8 bytes.
class Output {
 public:
  Output(DWORD which, FILE* stream) : handle_(GetStdHandle(which)), stream_(stream) {
    DWORD mode = 0;
    console_ = GetConsoleMode(handle_, &mode) != 0;
  }
  void Write(std::string_view text) const {
    if (console_) {
      // NOTE: a console shows what its font has and draws a stand-in for the rest (Wine's
      // keeps one UTF-16 unit a cell, so an emoji shows as two U+FFFD); a failed write ends
      // nothing.
      const std::wstring wide = Wide(text);
      DWORD written = 0;
      WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      return;
    }
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
  }

 private:
  HANDLE handle_;
  FILE* stream_;
  bool console_ = false;
};

}  // namespace

void Say(std::string_view text) {
  static const Output out(STD_OUTPUT_HANDLE, stdout);
  out.Write(text);
}

void Complain(std::string_view text) {
  static const Output err(STD_ERROR_HANDLE, stderr);
  err.Write(text);
}

Console::Console(bool at_terminal)
    : line_ready_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), at_terminal_(at_terminal) {}

void Console::Start() {
  reader_ = std::thread([this] { Read(); });
  reader_.detach();  // a blocked read of the terminal cannot be interrupted
}

std::optional<std::optional<std::string>> Console::Take() {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return std::nullopt;
  auto line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

void Console::Done() {
  {
    std::lock_guard lock(mutex_);
    busy_ = false;
  }
  changed_.notify_all();
}

void Console::SetModal(const Modal& modal) {
  {
    std::lock_guard lock(mutex_);
    modal_ = modal;
  }
  changed_.notify_all();
}

void Console::ClearModal(HWND window) {
  std::lock_guard lock(mutex_);
  if (modal_.window == window) modal_ = Modal{};
}

void Console::Interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    lines_.push_back(std::nullopt);
  }
  SetEvent(line_ready_);
}

std::optional<std::string> Console::ReadLine() {
  if (!at_terminal_) {
    std::string bytes;
    if (!std::getline(std::cin, bytes)) return std::nullopt;
    const bool first = std::exchange(first_line_, false);
    return PipedLine(bytes, first, [](std::string_view ansi) { return FromAnsi(ansi); });
  }
  // NOTE: the console's own line editing gives the line as typed, in UTF-16, with its line
  // end; a line longer than the buffer comes in several reads. Ctrl+D and Ctrl+Z end the read
  // at once (the wake-up mask), as Ctrl+D ends a Unix terminal's line.
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  CONSOLE_READCONSOLE_CONTROL control{};
  control.nLength = sizeof control;
  control.dwCtrlWakeupMask = (1u << kCtrlD) | (1u << kCtrlZ);
  std::u16string read;
  wchar_t buffer[1024];
  while (read.empty() || !EndsConsoleRead(read.back())) {
    DWORD count = 0;
    if (!ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &count, &control) || count == 0) {
      if (read.empty()) return std::nullopt;
      break;
    }
    read.append(buffer, buffer + count);
  }
  if (read.back() != u'\n') Say("\n");  // the console echoed no line end
  return ConsoleLine(read);
}

void Console::Read() {
  for (;;) {
    // NOTE: the next line is read only once the last one has been handled: a console
    // that is reading keeps its own idea of where the input line is, which output
    // written meanwhile would disturb.
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !busy_ || modal_.window || interrupted_; });
      if (interrupted_) return;
      if (at_terminal_) Say(modal_.window ? (modal_.is_box ? "answer> " : "(Enter closes it) ") : "qvhost> ");
    }
    const std::optional<std::string> line = ReadLine();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ || modal_.window || interrupted_; });
    if (interrupted_) return;
    if (modal_.window) {
      Answer(line.value_or(std::string()));
      continue;
    }
    busy_ = true;
    lines_.push_back(line);
    SetEvent(line_ready_);
    if (!line) return;
  }
}

void Console::Answer(const std::string& line) {
  if (!modal_.is_box) {
    PostMessageA(modal_.window, WM_CLOSE, 0, 0);
    modal_ = Modal{};
    return;
  }
  const std::string wanted = Lower(Trim(line));
  for (const auto& [caption, id] : modal_.buttons) {
    const std::string name = Lower(caption);
    if (wanted.empty() ? false : name == wanted || name.substr(0, 1) == wanted) {
      Say("[" + caption + " pressed]\n");
      PostMessageA(modal_.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      modal_ = Modal{};
      return;
    }
  }
  std::string names;
  for (const auto& [caption, id] : modal_.buttons) names += (names.empty() ? "" : ", ") + caption;
  Say("Answer with one of: " + names + "\n");
}

}  // namespace quib::host
