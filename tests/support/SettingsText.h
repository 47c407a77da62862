// The settings file a test or a benchmark prepares: the identification and this build's
// version, then the seven settings, as the plugin writes them.
#pragma once

#include <string>

namespace quib::test {

/// The "[Information]" section a settings file begins with; identification other than
/// "QuibVault" makes a file the plugin refuses.
inline std::string SettingsHeader(const std::string& identification = "QuibVault") {
  return "[Information]\r\nFile Identification=" + identification + "\r\nVersion=" QUIB_VERSION "\r\n";
}

/// The seven settings, each as the file holds it; the defaults record nothing until started
/// (recording switched off is "1"), keep 100 entries of 1000 bytes, and play no sound.
struct SettingsText {
  std::string recording_stopped = "0";
  std::string max_number = "100";
  std::string max_length = "1000";
  std::string copy_and_paste = "0";
  std::string play_sound = "0";
  std::string wave_file = {};
  std::string date_format = "12";

  /// The whole file.
  std::string File() const {
    return SettingsHeader() + "[Settings]\r\nQuib.Vault.IsEnabled=" + recording_stopped +
           "\r\nQuib.MaxNumber=" + max_number + "\r\nQuib.MaxLength=" + max_length +
           "\r\nQuib.Use.CopyAndPaste=" + copy_and_paste + "\r\nQuib.Sound.Play=" + play_sound +
           "\r\nQuib.Sound.WavFile=" + wave_file + "\r\nQuib.Date.Format=" + date_format + "\r\n";
  }
};

}  // namespace quib::test
