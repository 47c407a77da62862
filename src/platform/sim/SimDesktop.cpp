// The simulated desktop's services.
#include "platform/sim/SimDesktop.h"

#include <cstddef>
#include <utility>

#include "ui/AdvConfigFormUnit.h"

namespace quib {

// Whether loading succeeds is set by libraries_available; every call is counted.
bool SimProcesses::LoadLibraries() {
  ++load_libraries_calls;
  loaded_ = libraries_available;
  return loaded_;
}

void SimProcesses::FreeLibraries() noexcept {
  ++free_libraries_calls;
  loaded_ = false;
}

// Window numbers start at 0x9000. A second window of the same process replaces that process's
// path.
WindowId SimProcesses::AddWindow(std::uint32_t process_id, const std::string& path) {
  const WindowId window{next_window_++};
  window_process_[window.value] = process_id;
  executables_[process_id] = path;
  return window;
}

std::uint32_t SimProcesses::WindowProcessId(WindowId window) {
  const auto found = window_process_.find(window.value);
  // Gives 0 for an unknown window.
  return found == window_process_.end() ? 0 : found->second;
}

ProcessFileName SimProcesses::GetProcessFileName(std::uint32_t process_id,
                                                 bool full_path_preferred) {
  ++file_name_queries;
  // The failures are checked in this order, and only on the process-status family. The snapshot
  // family ignores them and always gives the full path.
  if (uses_process_status) {
    if (!loaded_) return {false, "failed0"};
    if (entry_point_missing) return {false, "failed1"};
    if (process_list_unreadable) return {false, "failed2"};
  }
  const auto found = executables_.find(process_id);
  // An ended, unknown or unopenable process gives the default result.
  if (found == executables_.end()) return {};
  if (uses_process_status && unopenable.count(process_id)) return {};
  std::string text = found->second;
  if (uses_process_status && !full_path_preferred) {
    // The folder is stripped, so "C:\\a\\b.exe" becomes "b.exe".
    const std::size_t last = text.find_last_of('\\');
    if (last != std::string::npos) text.erase(0, last + 1);
  }
  if (text.size() > ProcessFileName::kMaxLength) text.resize(ProcessFileName::kMaxLength);
  return {true, std::move(text)};
}

bool SimSound::Play(std::string_view wave, bool loop) {
  played.push_back(Played{std::string(wave), loop});
  // played keeps a copy, while playing_ points into the caller's bytes, so it is only valid while
  // they live.
  playing_ = wave.data();
  return true;
}

std::optional<std::string> SimSound::FindWaveResource(const std::string& name) {
  const auto found = resources.find(name);
  if (found == resources.end()) return std::nullopt;
  return found->second;
}

void SimSound::Stop() {
  ++stops;
  playing_ = nullptr;
}

int SimDialogs::ShowMessage(WindowId, const std::string& text, const std::string& caption,
                           unsigned flags) {
  shown.push_back(Box{text, caption, flags});
  // while_open sees the recorded box before any answer is taken.
  if (while_open) while_open(shown.back());
  if (!answers.empty()) {
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // The low four bits choose the buttons. For example, kYesNo|kIconQuestion is 0x24, which masks
  // to 0x4 and answers kIdNo.
  return (flags & 0xF) == box::kYesNo ? box::kIdNo : box::kIdOk;
}

std::optional<std::string> SimDialogs::OpenFile(WindowId, const OpenFileRequest& request) {
  file_requests.push_back(request);
  // With nothing queued the dialog counts as cancelled; a queued nullopt cancels too.
  if (file_choices.empty()) return std::nullopt;
  auto choice = file_choices.front();
  file_choices.pop_front();
  return choice;
}

void SimWindowing::ShowModal(TAdvConfigForm& form) {
  // As on the real desktop: a window already shown cannot become modal.
  if (IsVisible(form)) throw PlatformError("Cannot make a visible window modal");
  calls.push_back("ShowModal");
  visible_.insert(&form);
  form.FormShow();
  if (while_modal) while_modal(form);
  // The user closes the window, unless while_modal already did.
  if (IsVisible(form)) form.Close();
}

void SimWindowing::Show(TAdvConfigForm& form) {
  calls.push_back("Show");
  visible_.insert(&form);
  form.FormShow();
}

void SimWindowing::Hide(TAdvConfigForm& form) {
  calls.push_back("Hide");
  visible_.erase(&form);
}

void SimWindowing::BringToFront(TAdvConfigForm& form) {
  // Only recorded for a visible form.
  if (IsVisible(form)) calls.push_back("BringToFront");
}

bool SimWindowing::IsVisible(const TAdvConfigForm& form) const { return visible_.count(&form) != 0; }

void SimWindowing::Release(TAdvConfigForm& form) {
  calls.push_back("Release");
  visible_.erase(&form);
}

}  // namespace quib
