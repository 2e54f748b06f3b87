# 64-bit Windows, cross-built with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix): the -posix
# compilers, whose C++ runtime has std::thread and std::mutex (the -win32 ones have neither).
#
# What was learnt building and running under wine 8 (Debian 12):
# - Linked without -static, the programs need libstdc++-6, libgcc_s_seh-1 and libwinpthread-1 DLLs;
#   wine then ends them silently with status 53. So every executable is linked -static: it
#   imports only KERNEL32 and msvcrt.
# - The executables run here through wine (CMAKE_CROSSCOMPILING_EMULATOR), which also lets
#   gtest_discover_tests list the tests. scripts/test-windows sets the wine prefix up first.
# - The PE header carries the link time unless --no-insert-timestamp; source paths in the binary
#   are mapped to "." (see CMakeLists.txt), so the same sources give the same file anywhere.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

find_program(SINTOVERDA_WINE_PATH wine)
if(SINTOVERDA_WINE_PATH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SINTOVERDA_WINE_PATH})
endif()
