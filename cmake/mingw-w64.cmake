# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread).
# TRAWL_WINDOWS_PREFIX: the folder scripts/build-qt-windows.sh prints, holding qt/ and googletest/.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRAWL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRAWL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRAWL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TRAWL_MINGW_TRIPLE}-windres)

# Try-compiles and Qt's own configure run in fresh projects: they see these through the environment.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRAWL_WINDOWS_PREFIX)
if(NOT TRAWL_WINDOWS_PREFIX AND DEFINED ENV{TRAWL_WINDOWS_PREFIX})
  set(TRAWL_WINDOWS_PREFIX "$ENV{TRAWL_WINDOWS_PREFIX}")
endif()

# GoogleTest's config sits under a root of its own: only CMAKE_FIND_ROOT_PATH finds it in ONLY mode.
set(CMAKE_FIND_ROOT_PATH /usr/${TRAWL_MINGW_TRIPLE})
if(TRAWL_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${TRAWL_WINDOWS_PREFIX}/qt" "${TRAWL_WINDOWS_PREFIX}/googletest")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc and uic come from Debian's own Qt of the same version.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr)
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
  execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE _trawl_multiarch
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT _trawl_multiarch)
    set(_trawl_multiarch x86_64-linux-gnu)
  endif()
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${_trawl_multiarch}/cmake)
endif()
set(QT_HOST_PATH "${QT_HOST_PATH}" CACHE PATH "Prefix of the build machine's Qt")
# Its other tools (lrelease) sit in Debian's Qt folder, not on PATH.
list(APPEND CMAKE_PROGRAM_PATH "${QT_HOST_PATH}/lib/qt6/bin")
set(QT_HOST_PATH_CMAKE_DIR "${QT_HOST_PATH_CMAKE_DIR}" CACHE PATH "CMake folder of the build machine's Qt")

# Tests run under Wine, in a prefix of the tree's own, finding Qt's and MinGW's DLLs.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll OUTPUT_VARIABLE _trawl_stdcxx
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  get_filename_component(_trawl_gcc_dlls "${_trawl_stdcxx}" DIRECTORY)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix"
      "${TRAWL_WINDOWS_PREFIX}/qt/bin" "${_trawl_gcc_dlls}" "/usr/${TRAWL_MINGW_TRIPLE}/lib" "--")
endif()
