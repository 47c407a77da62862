// The simulated clipboard and its viewer chain.
#include "platform/sim/SimClipboard.h"

#include <algorithm>

#include "capture/CodePage.h"

namespace quib {

std::optional<std::size_t> SimClipboard::TextSize() {
  // While the clipboard is locked this gives nullopt, where GetText throws. It is also not counted
  // as a read.
  if (locked_ || !has_text_) return std::nullopt;
  // find gives npos when there is no NUL, so min falls back to the whole size; for "ab\0c" the
  // size is 2.
  return std::min(text_.find('\0'), text_.size());
}

std::string SimClipboard::GetText(std::size_t limit) {
  // Every attempt is counted, including one that fails on the lock.
  ++reads_;
  if (locked_) throw PlatformError("Cannot open clipboard");
  if (!has_text_) return std::string();
  // Like the platform's text format, the text ends at its first NUL byte.
  const std::string_view text(text_.data(), std::min(text_.find('\0'), text_.size()));
  // substr clamps the limit, so the npos default gives the whole text.
  return std::string(text.substr(0, limit));
}

ClipboardTexts SimClipboard::GetTexts() {
  ClipboardTexts texts;
  // Reading through GetText means a lock throws here and the read is counted.
  texts.text = GetText();
  if (has_text_ && !unicode_.empty()) {
    const std::string unicode = GetUnicodeText();
    // exact is set only for text that came from a Unicode copy and differs from the Windows-1252
    // conversion of the code-page text. Both sides end at the first NUL.
    if (unicode != CodePage::Windows1252().ToUtf8(texts.text)) texts.exact = unicode;
  }
  return texts;
}

std::string SimClipboard::GetUnicodeText() const {
  if (!has_text_) return std::string();
  // Without a stored Unicode text, it is derived from the code-page text, as a reader of the
  // Unicode format would get it.
  const std::string& unicode = unicode_.empty() ? CodePage::Windows1252().ToUtf8(text_) : unicode_;
  return unicode.substr(0, unicode.find('\0'));
}

void SimClipboard::SetText(std::string_view text) { SetTexts(text, std::string_view()); }

void SimClipboard::SetTexts(std::string_view text, std::string_view exact) {
  // The lock is checked before anything changes, so a failed write leaves the old contents. An
  // empty exact clears unicode_, so Unicode readers get the converted text.
  if (locked_) throw PlatformError("Cannot open clipboard");
  text_.assign(text);
  unicode_.assign(exact);
  has_text_ = true;
  exclude_marker_ = false;
  Changed();
}

void SimClipboard::CopyUnicodeFromOtherProgram(std::string_view utf8) {
  text_ = CodePage::Windows1252().Shadow(utf8);
  unicode_.assign(utf8);
  has_text_ = true;
  exclude_marker_ = false;
  Changed();
}

void SimClipboard::CopyFromOtherProgram(std::string_view text, bool exclude_marker) {
  text_.assign(text);
  unicode_.clear();
  has_text_ = true;
  exclude_marker_ = exclude_marker;
  Changed();
}

void SimClipboard::CopyNonText() {
  text_.clear();
  unicode_.clear();
  has_text_ = false;
  exclude_marker_ = false;
  Changed();
}

// Only the first viewer is told; later viewers hear of the change only if each viewer forwards it.
// The default message kind is DrawClipboard.
void SimClipboard::Changed() {
  if (first_viewer_) Deliver(first_viewer_, ChainMessage{});
}

WindowId SimClipboard::CreateMessageWindow(ChainMessageHandler& handler) {
  // Window numbers start at 0x100 and are never reused.
  const WindowId window{next_window_++};
  windows_[window.value] = &handler;
  return window;
}

void SimClipboard::DestroyMessageWindow(WindowId window) {
  // With the handler gone, Deliver drops messages to this window.
  windows_.erase(window.value);
  // NOTE: like the real desktop, a destroyed first viewer leaves the chain broken behind it.
  if (first_viewer_ == window) first_viewer_ = WindowId{};
}

WindowId SimClipboard::SetClipboardViewer(WindowId window) {
  ++set_viewer_calls_;
  const WindowId previous = first_viewer_;
  first_viewer_ = window;
  // The announcement arrives while the caller has not yet received previous. During
  // SimViewer::Join, next_ still holds its earlier value.
  Deliver(window, ChainMessage{});
  return previous;
}

void SimClipboard::ChangeClipboardChain(WindowId leaving, WindowId next) {
  ++change_chain_calls_;
  // When the first viewer leaves, its successor simply takes over and no message is sent.
  // Otherwise the message starts at the first viewer and is passed down until the viewer just
  // before the leaving one splices it out.
  if (first_viewer_ == leaving) {
    first_viewer_ = next;
    return;
  }
  if (first_viewer_)
    Deliver(first_viewer_, ChainMessage{ChainMessage::Kind::ChangeChain, leaving.value,
                                        static_cast<std::intptr_t>(next.value)});
}

void SimClipboard::Forward(WindowId to, const ChainMessage& message) { Deliver(to, message); }

// Delivery is synchronous, so forwarding recurses through the whole chain in this call.
void SimClipboard::Deliver(WindowId to, const ChainMessage& message) {
  const auto found = windows_.find(to.value);
  if (found != windows_.end()) found->second->OnChainMessage(message);
}

SimViewer::SimViewer(SimClipboard& clipboard)
    : clipboard_(clipboard), window_(clipboard.CreateMessageWindow(*this)) {}

SimViewer::~SimViewer() {
  // Leaving first keeps the chain joined behind this viewer before its window disappears.
  Leave();
  clipboard_.DestroyMessageWindow(window_);
}

void SimViewer::Join() {
  if (joined_) return;
  joined_ = true;
  next_ = clipboard_.SetClipboardViewer(window_);
}

void SimViewer::Leave() {
  if (!joined_) return;
  joined_ = false;
  clipboard_.ChangeClipboardChain(window_, next_);
}

void SimViewer::OnChainMessage(const ChainMessage& message) {
  if (message.kind == ChainMessage::Kind::DrawClipboard) {
    ++changes_;
    if (next_) clipboard_.Forward(next_, message);
  } else if (WindowId{message.first} == next_) {
    next_ = WindowId{static_cast<std::uintptr_t>(message.second)};
  } else if (next_) {
    clipboard_.Forward(next_, message);
  }
}

}  // namespace quib
