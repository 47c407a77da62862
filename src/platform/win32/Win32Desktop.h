// The real desktop: each service translated to the Win32 calls behind it.
#pragma once

#include <map>
#include <memory>

#include "platform/desktop.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32ConfigWindow.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Processes.h"

namespace quib {

// Declares only the overrides of Sound; Play takes the wave as a string_view and a flag for
// looping.
class Win32Sound final : public Sound {
 public:
  bool Play(std::string_view wave, bool loop) override;
  void Stop() override;
  std::optional<std::string> FindWaveResource(const std::string& name) override;
};

class Win32Dialogs final : public Dialogs {
 public:
  int ShowMessage(WindowId owner, const std::string& text, const std::string& caption,
                 unsigned flags) override;
  std::optional<std::string> OpenFile(WindowId owner, const OpenFileRequest& request) override;
};

class Win32Clock final : public Clock {
 public:
  LocalTime Now() override;
  RegionalSettings Regional() override;
};

class Win32Shell final : public Shell {
 public:
  void Open(const std::string& path) override;
};

/// Gives each form a real window, made when it is first shown.
class Win32Windowing final : public Windowing {
 public:
  // The constructor and the overriding destructor are defined out of line.
  Win32Windowing();
  ~Win32Windowing() override;
  void ShowModal(TAdvConfigForm& form) override;
  void Show(TAdvConfigForm& form) override;
  void Hide(TAdvConfigForm& form) override;
  void BringToFront(TAdvConfigForm& form) override;
  bool IsVisible(const TAdvConfigForm& form) const override;
  /// No window until the form is first shown.
  WindowId Handle(const TAdvConfigForm& form) const override;
  void Release(TAdvConfigForm& form) override;

 private:
  // WindowOf returns a reference, so unlike Existing it has no empty result. Existing returns a
  // pointer and is const, so the const members IsVisible and Handle can call it.
  Win32ConfigWindow& WindowOf(TAdvConfigForm& form);
  Win32ConfigWindow* Existing(const TAdvConfigForm& form) const;
  // Keyed by each form's address. Each entry owns its window object, which is destroyed when the
  // entry is erased or the map goes.
  std::map<const TAdvConfigForm*, std::unique_ptr<Win32ConfigWindow>> windows_;
};

// Holds one object of each Win32 service, created and destroyed together with this struct.
struct Win32Desktop {
  Win32Clipboard clipboard;
  Win32Processes processes;
  Win32Sound sound;
  Win32Dialogs dialogs;
  Win32Files files;
  Win32Clock clock;
  Win32Shell shell;
  Win32Windowing windowing;

  Desktop desktop() {
    // The single clipboard member is passed for both of Desktop's first two slots.
    return Desktop{clipboard, clipboard, processes, sound, dialogs, files, clock, shell, windowing};
  }
};

}  // namespace quib
