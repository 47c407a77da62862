# The reference host on a plugin that exports only its start-up and shutdown: it names every
# entry point it lacks, calls none of the plugin's functions and ends with its own status 1,
# not with a fault.
#   cmake -D EMULATOR=<wine> -D HOST=<qvhost.exe> -D PLUGIN_DIR=<folder of the partial DLL>
#         -P missing_exports.cmake
cmake_policy(VERSION 3.25)

# What the partial plugin exports (tests/win32/partial_plugin.def) and the rest of the entry
# points, each of which the host needs (host/PluginExports.h).
set(present _PluginFunc_DoInit _PluginFunc_DoShutDown)
set(missing
  _PluginFunc_GetStrVal _PluginFunc_SetStrVal _PluginFunc_SupportCheck _PluginFunc_SetState
  _PluginFunc_DoAdvConfig _PluginFunc_DoShowReadMe _PluginFunc_Inform_SearchBegins
  _PluginFunc_Inform_RegexSearchMatch _PluginFunc_Inform_SearchEnds _PluginFunc_Ask_WantFeature
  _PluginFunc_Ask_SearchState _PluginFunc_Ask_IsAnyResultAvailable
  _PluginFunc_Ask_HowManyItemResultsAreReady _PluginFunc_Request_LockResults
  _PluginFunc_Request_ItemResultByIndex _PluginFunc_Request_TextResultCharp
  _PluginFunc_Do_AdjustResultScore _PluginFunc_Inform_WindowIsHiding
  _PluginFunc_Inform_WindowIsUnHiding _PluginFunc_Allow_ProcessTrigger)

if(NOT EXISTS "${PLUGIN_DIR}/QuibVault.dll")
  message(FATAL_ERROR "No partial plugin at ${PLUGIN_DIR}/QuibVault.dll")
endif()
string(REPLACE "/" "\\" plugin_dir_windows "Z:${PLUGIN_DIR}")
execute_process(COMMAND ${EMULATOR} ${HOST} ${plugin_dir_windows}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
  TIMEOUT 60)
message(STATUS "qvhost's status: ${status}\n--- output\n${out}--- errors\n${err}---")

set(faults)
if(NOT status STREQUAL "1")
  list(APPEND faults "the status is ${status}, not 1")
endif()
# NOTE: Wine reports an unhandled exception on standard error ("Unhandled page fault on read
# access to 00000000 ..."), whatever WINEDEBUG says.
if(err MATCHES "[Uu]nhandled|page fault")
  list(APPEND faults "qvhost crashed")
endif()
foreach(name IN LISTS missing)
  if(NOT err MATCHES "does not export ${name}\n")
    list(APPEND faults "${name} is not named as missing")
  endif()
endforeach()
foreach(name IN LISTS present)
  if(err MATCHES "does not export ${name}\n")
    list(APPEND faults "${name} is named as missing, but the plugin exports it")
  endif()
endforeach()
if(out MATCHES "DoInit:|DoShutDown:")
  list(APPEND faults "qvhost called into a plugin it cannot use")
endif()

if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "On a plugin that lacks exports:\n  ${listed}")
endif()
list(LENGTH missing count)
message(STATUS "qvhost named the ${count} missing exports and ended with status 1")
