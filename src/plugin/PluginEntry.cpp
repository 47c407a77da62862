// Start-up, shutdown, descriptive values, configuration and readme.
#include "plugin/PluginEntry.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "plugin/Plugin.h"
#include "store/SettingsFile.h"
#include "store/SmartListView.h"

namespace quib {
namespace {

struct KeyAnswer {
  std::string_view key;
  std::string_view answer;
};

constexpr KeyAnswer kDescriptiveValues[] = {
    {"displayname", "QuibVault"},
    {"versionstring", QUIB_VERSION},
    {"releasedatestring", "Sept 25th, 2009"},
    {"author", kAuthorName},
    {"updateurl", ""},
    {"homepageurl", "https://quibvault.example.org/"},
    {"shortdescription", "Tracks all text copied to clipboard for search and retrieval."},
    {"longdescription",
     "QuibVault monitors the clipboard and keeps track of all text items copied to it.  "
     "Activate the plugin to search past items and quickly recopy to clipboard."},
    {"advconfigstring", "Configuration"},
    {"readmestring", "View Readme"},
    {"iconfilename", "QuibVaultNormal.ico"},
    {"regexstr", ""},
    {"regexfilterstr", ""},
    {"keywordstr", ""},
    {"scorestr", "1000"},
    {"aliasstr", "qv"},
};

/// What the host is told once at a start-up whose plug-in path does not fit the folder
/// buffer.
std::string UnusableFolderMessage() {
  return "The plug-in's path is longer than " + std::to_string(kPluginFolderSize - 1) +
         " characters: QuibVault starts with the default settings, keeps this session's quibs "
         "in memory only and saves nothing.";
}

void StartUp(PluginValues& plugin, bool path_fits) {
  const std::string folder = plugin.Folder();
  // Without a usable folder there are no files: no paths, not even left from an earlier
  // start-up, so that nothing is read or written anywhere.
  plugin.normal_icon_path = path_fits ? folder + "QuibVaultNormal.ico" : "";
  plugin.link_icon_path = path_fits ? folder + "QuibVaultUrl.ico" : "";
  plugin.data_file_path = path_fits ? folder + "quibvault_data.dat" : "";
  plugin.data_file_unread = false;
  if (!AdvConfigForm) throw std::logic_error("The configuration window does not exist");
  TAdvConfigForm& form = *AdvConfigForm;
  form.SuppressCapture = false;
  if (!path_fits) {
    // Recording works as after a first start-up, with an empty list and no sound file.
    ApplyDefaultSettings(form, std::string());
    plugin.host.ReportError(UnusableFolderMessage());
    return;
  }
  (void)LoadSettings(form, folder);
  // A data file is made where there is none: the list as it is, with its exact texts (a
  // start-up in another folder keeps what this session recorded).
  if (!form.desktop().files.FileExists(plugin.data_file_path))
    (void)SaveDataFileWithBackup(form.lvwClipboard, plugin.data_file_path);
  plugin.data_file_unread = true;
  const ExactTextsLoad exact = form.lvwClipboard.LoadFromFile(plugin.data_file_path);
  plugin.data_file_unread = false;
  // Every entry is there either way; only the damaged file's texts are lost, said once.
  if (exact.state == ExactTextsState::kDamaged) plugin.host.ReportError(DamagedExactTextsMessage(plugin.data_file_path));
}

/// Message boxes nobody sees: a shutdown asks no questions.
class SilentDialogs final : public Dialogs {
 public:
  int ShowMessage(WindowId, const std::string&, const std::string&, unsigned) override {
    return box::kIdOk;
  }
  std::optional<std::string> OpenFile(WindowId, const OpenFileRequest&) override {
    return std::nullopt;
  }
};

/// A data file that start-up could not read (held by another program, say) still holds
/// the stored list: saving this session over it would move that list to ".bak", and the
/// next shutdown would drop it. Read it now and keep its entries before this session's.
void KeepTheUnreadStoredList(TSmartListView& list, const std::string& path) {
  SilentDialogs silent;
  TSmartListView stored(list.files(), silent);
  stored.LoadFromFile(path);  // still unreadable: the save below fails the same way
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TListItem& entry = std::as_const(list).Item(i);
    if (const auto older = stored.IndexOfText(entry.Caption, entry.Exact)) stored.Delete(*older);
    stored.Add() = entry;
  }
  list.SwapRows(stored);
}

void ShutDown(const PluginValues& plugin) {
  AdvConfigForm->ClipboardMonitor().SetEnabled(false);
  // Without a start-up there is no data file path, and nothing to write over.
  if (!plugin.data_file_path.empty()) {
    if (plugin.data_file_unread) KeepTheUnreadStoredList(AdvConfigForm->lvwClipboard, plugin.data_file_path);
    (void)SaveDataFileWithBackup(AdvConfigForm->lvwClipboard, plugin.data_file_path);
  }
  delete AdvConfigForm;
  AdvConfigForm = nullptr;
}

}  // namespace
}  // namespace quib

using quib::Plugin;

extern "C" {

std::int32_t QUIB_CDECL PluginFunc_DoInit(const char* plugin_file, std::int32_t host_data,
                                          std::intptr_t, std::intptr_t, std::intptr_t,
                                          quib::HostCallback callback) {
  quib::PluginValues& plugin = Plugin();
  plugin.host.Connect(host_data, callback);
  plugin.folder = quib::PluginFolderFrom(plugin_file);
  const bool path_fits = quib::FitsPluginFolder(plugin_file);
  try {
    quib::StartUp(plugin, path_fits);
  } catch (...) {
    plugin.host.ReportError("PluginStart");
  }
  return 1;
}

std::int32_t QUIB_CDECL PluginFunc_DoShutDown() {
  if (!AdvConfigForm) return 1;
  try {
    quib::ShutDown(Plugin());
  } catch (...) {
    Plugin().host.ReportError("PluginShutdown");
  }
  return 1;
}

std::int32_t QUIB_CDECL PluginFunc_GetStrVal(const char* key, char* destination, std::int32_t) {
  if (!key || !destination) return 0;
  for (const auto& [known, answer] : quib::kDescriptiveValues) {
    if (known != key) continue;
    std::memcpy(destination, answer.data(), answer.size());
    destination[answer.size()] = '\0';
    return 1;
  }
  return 0;
}

std::int32_t QUIB_CDECL PluginFunc_SetStrVal(const char* key, void* value) {
  if (key && std::string_view(key) == "notifysearchcallback")
    Plugin().host.SetSearchNotify(reinterpret_cast<quib::SearchNotifyCallback>(value));
  return 0;
}

std::int32_t QUIB_CDECL PluginFunc_SupportCheck(const char* interface_name, std::int32_t) {
  return interface_name && std::string_view(interface_name) == "vorpapi" ? 1 : 0;
}

std::int32_t QUIB_CDECL PluginFunc_SetState(std::int32_t) { return 1; }

std::int32_t QUIB_CDECL PluginFunc_DoAdvConfig() {
  try {
    quib::EnsureForm();
    // Already open (shown without blocking by a search command, say): it comes to the front.
    if (AdvConfigForm->Visible())
      AdvConfigForm->BringToFront();
    else
      AdvConfigForm->ShowModal();
  } catch (...) {
    Plugin().host.ReportError("FormShow");
  }
  return 1;
}

std::int32_t QUIB_CDECL PluginFunc_DoShowReadMe() {
  try {
    quib::PluginValues& plugin = Plugin();
    if (plugin.desktop && !plugin.Folder().empty())
      plugin.desktop->shell.Open(plugin.Folder() + "\\readme.html");
  } catch (...) {
    // A failure of the shell is ignored.
  }
  return 1;
}

}  // extern "C"
