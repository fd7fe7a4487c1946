# 32-bit Windows through mingw-w64. The -posix compilers carry std::thread;
# -static keeps the DLL and the test programs free of mingw runtime DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZV_MINGW_PREFIX i686-w64-mingw32)

set(CMAKE_C_COMPILER ${ZV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZV_MINGW_PREFIX}-windres)

# SSE2 floating point gives the same float results as the 64-bit build.
# Wine's debug-help library reads DWARF 4, not gcc's default DWARF 5, and
# the exception back traces need it to name functions. msvcrt's malloc
# aligns to 8 bytes only, so anything aligned beyond that takes the aligned
# operator new.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -gdwarf-4")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -gdwarf-4 -faligned-new=8")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${ZV_MINGW_PREFIX} ${ZV_WIN32_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
