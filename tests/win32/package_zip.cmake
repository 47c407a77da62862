# Checks the zip a Windows user unpacks: the installable folder's files inside a QuibVault
# folder, and nothing else (no data or settings file a run left behind).
#   cmake -D ZIP=<the zip> -D WITH_QVTOOL=<0|1> -P package_zip.cmake
cmake_policy(VERSION 3.25)

set(expected QuibVault.dll QuibVaultNormal.ico QuibVaultUrl.ico readme.html default.wav)
if(WITH_QVTOOL)
  list(APPEND expected qvtool.exe)
endif()
list(TRANSFORM expected PREPEND QuibVault/)
list(SORT expected)

if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "No package at ${ZIP}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${ZIP}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot list ${ZIP}: ${error}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
list(REMOVE_ITEM entries "")
list(FILTER entries EXCLUDE REGEX "/$")  # a folder's own entry, if the packer wrote one
list(SORT entries)

if(NOT entries STREQUAL expected)
  list(JOIN entries "\n  " held)
  list(JOIN expected "\n  " wanted)
  message(FATAL_ERROR "${ZIP} holds\n  ${held}\nbut should hold\n  ${wanted}")
endif()
list(JOIN entries ", " held)
message(STATUS "The package holds ${held}")
