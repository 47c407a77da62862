// The real desktop's smaller services.
#include "platform/win32/Win32Desktop.h"

#include <windows.h>

#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <vector>

#include "capture/DateStamp.h"
#include "platform/win32/Win32Handles.h"

namespace quib {

using namespace win32;

// SND_MEMORY makes the string's bytes the wave image itself; with SND_ASYNC the call returns at
// once, so those bytes must stay in place while the sound plays. SND_NODEFAULT plays nothing when
// the image cannot be played.
bool Win32Sound::Play(std::string_view wave, bool loop) {
  const UINT flags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY | (loop ? SND_LOOP : 0);
  return sndPlaySoundA(wave.data(), flags) != 0;
}

// A null sound stops whatever sound is playing.
void Win32Sound::Stop() { sndPlaySoundA(nullptr, SND_MEMORY); }

std::optional<std::string> Win32Sound::FindWaveResource(const std::string& name) {
  HMODULE module = ThisModule();
  // Looks for a resource of type "WAVE" under that name in this module.
  HRSRC found = FindResourceA(module, name.c_str(), "WAVE");
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  // The resource bytes are copied into the string; resource memory needs no freeing.
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

int Win32Dialogs::ShowMessage(WindowId owner, const std::string& text, const std::string& caption,
                             unsigned flags) {
  // Flags are passed straight to MessageBoxA; the result is the ID of the button pressed.
  return MessageBoxA(ToHwnd(owner), text.c_str(), caption.c_str(), flags);
}

std::optional<std::string> Win32Dialogs::OpenFile(WindowId owner, const OpenFileRequest& request) {
  std::string filter = request.filter;
  // Turns "Text|*.txt|All|*.*" into the NUL-separated pairs the dialog takes.
  for (char& c : filter)
    if (c == '|') c = '\0';
  filter.push_back('\0');
  // Two extra NULs mark the end of the filter list.
  filter.push_back('\0');
  std::vector<char> file(MAX_PATH * 4, '\0');
  // At most size - 1 characters are copied, so the buffer always keeps a terminating NUL.
  request.file_name.copy(file.data(), file.size() - 1);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = ToHwnd(owner);
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = request.initial_dir.empty() ? nullptr : request.initial_dir.c_str();
  dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  // The dialog wants the default extension without its dot.
  const std::string extension =
      request.default_ext.starts_with('.') ? request.default_ext.substr(1) : request.default_ext;
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  const struct {
    unsigned option;
    DWORD flag;
  } flags[] = {{open_option::kHideReadOnly, OFN_HIDEREADONLY},
               {open_option::kPathMustExist, OFN_PATHMUSTEXIST},
               {open_option::kFileMustExist, OFN_FILEMUSTEXIST},
               {open_option::kEnableSizing, OFN_ENABLESIZING},
               {open_option::kDontAddToRecent, OFN_DONTADDTORECENT}};
  // OFN_EXPLORER is always set; each requested option adds its flag.
  dialog.Flags = OFN_EXPLORER;
  for (const auto& [option, flag] : flags)
    if (request.options & option) dialog.Flags |= flag;
  // A cancelled dialog gives nullopt, as does a failed one.
  if (!GetOpenFileNameA(&dialog)) return std::nullopt;
  // The chosen path, up to the first NUL.
  return std::string(file.data());
}

LocalTime Win32Clock::Now() {
  SYSTEMTIME time{};
  GetLocalTime(&time);
  return LocalTime{time.wYear, time.wMonth,  time.wDay,          time.wHour,
                   time.wMinute, time.wSecond, time.wMilliseconds, time.wDayOfWeek};
}

RegionalSettings Win32Clock::Regional() {
  auto info = [](LCTYPE type, const std::string& fallback) {
    char buffer[256] = {};
    // Designators and separators may be empty; only a failed query falls back.
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
    // The length counts the terminating NUL, so "AM" gives 3 and keeps 2 characters; an empty
    // value gives 1 and an empty string, and only 0, a failed call, takes the fallback.
    return length > 0 ? std::string(buffer, length - 1) : fallback;
  };
  RegionalSettings settings;
  for (int month = 0; month < 12; ++month) {
    // The fallback is the default value that RegionalSettings already holds.
    settings.long_month_names[month] =
        info(LOCALE_SMONTHNAME1 + month, settings.long_month_names[month]);
    settings.short_month_names[month] =
        info(LOCALE_SABBREVMONTHNAME1 + month, settings.short_month_names[month]);
  }
  for (int day = 0; day < 7; ++day) {
    // The locale counts from Monday; our index 0 is Sunday.
    const int locale_day = (day + 6) % 7;
    settings.long_day_names[day] =
        info(LOCALE_SDAYNAME1 + locale_day, settings.long_day_names[day]);
    settings.short_day_names[day] =
        info(LOCALE_SABBREVDAYNAME1 + locale_day, settings.short_day_names[day]);
  }
  // LOCALE_S1159 is the morning designator and LOCALE_S2359 the afternoon one.
  settings.am_designator = info(LOCALE_S1159, "AM");
  settings.pm_designator = info(LOCALE_S2359, "PM");
  settings.date_separator = info(LOCALE_SDATE, settings.date_separator);
  settings.time_separator = info(LOCALE_STIME, settings.time_separator);
  // The locale's pictures use another notation ("h:mm:ss tt"): translate them.
  if (const std::string picture = info(LOCALE_SSHORTDATE, ""); !picture.empty())
    settings.short_date_format = LocalePictureToFormat(picture);
  if (const std::string picture = info(LOCALE_STIMEFORMAT, ""); !picture.empty())
    settings.long_time_format = LocalePictureToFormat(picture);
  return settings;
}

void Win32Shell::Open(const std::string& path) {
  // Opens the path with the "open" verb, that is, with the program registered for it.
  ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

Win32Windowing::Win32Windowing() = default;
Win32Windowing::~Win32Windowing() = default;

Win32ConfigWindow& Win32Windowing::WindowOf(TAdvConfigForm& form) {
  // The map's operator[] adds an empty entry on first use, and the window is made in it only then:
  // one window per form, made on first need.
  std::unique_ptr<Win32ConfigWindow>& window = windows_[&form];
  if (!window) window = std::make_unique<Win32ConfigWindow>(form);
  return *window;
}

// Looks up without making a window.
Win32ConfigWindow* Win32Windowing::Existing(const TAdvConfigForm& form) const {
  const auto found = windows_.find(&form);
  return found == windows_.end() ? nullptr : found->second.get();
}

void Win32Windowing::ShowModal(TAdvConfigForm& form) { WindowOf(form).ShowModal(); }
void Win32Windowing::Show(TAdvConfigForm& form) { WindowOf(form).Show(); }

void Win32Windowing::Hide(TAdvConfigForm& form) {
  // Hiding or raising a form that has no window does nothing.
  if (Win32ConfigWindow* window = Existing(form)) window->Hide();
}

void Win32Windowing::BringToFront(TAdvConfigForm& form) {
  if (Win32ConfigWindow* window = Existing(form)) window->BringToFront();
}

bool Win32Windowing::IsVisible(const TAdvConfigForm& form) const {
  const Win32ConfigWindow* window = Existing(form);
  return window && window->shown();
}

WindowId Win32Windowing::Handle(const TAdvConfigForm& form) const {
  const Win32ConfigWindow* window = Existing(form);
  // An empty WindowId when the form has no window.
  return window ? FromHwnd(window->hwnd()) : WindowId{};
}

// Erasing the entry destroys the form's window object.
void Win32Windowing::Release(TAdvConfigForm& form) { windows_.erase(&form); }

}  // namespace quib
