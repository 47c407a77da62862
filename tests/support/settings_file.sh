# The settings file a test script prepares, as tests/support/SettingsText.h does for the
# programs: the identification and this project's version, then the seven settings. Sourced.
#   quib_settings_file FILE [KEY=VALUE...]   (KEY: a setting's name after "Quib.", e.g.
#                                             MaxNumber=9999 Use.CopyAndPaste=1)

quib_project_version() {
  sed -n 's/^project(QuibVault VERSION \([0-9.]*\).*/\1/p' \
    "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt"
}

quib_settings_file() {
  local file=$1 setting
  shift
  local -A value=([Vault.IsEnabled]=0 [MaxNumber]=100 [MaxLength]=1000 [Use.CopyAndPaste]=0
    [Sound.Play]=0 [Sound.WavFile]= [Date.Format]=12)
  for setting in "$@"; do value[${setting%%=*}]=${setting#*=}; done
  {
    printf '%s\r\n' "[Information]" "File Identification=QuibVault" "Version=$(quib_project_version)" "[Settings]"
    for setting in Vault.IsEnabled MaxNumber MaxLength Use.CopyAndPaste Sound.Play Sound.WavFile Date.Format; do
      printf 'Quib.%s=%s\r\n' "$setting" "${value[$setting]}"
    done
  } >"$file"
}
