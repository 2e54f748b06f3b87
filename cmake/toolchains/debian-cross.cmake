# Shared part of the toolchain files for Debian's cross compilers: the including file sets
# SINTOVERDA_TRIPLE (the compilers' prefix and the target's library root under /usr) and
# SINTOVERDA_QEMU (the qemu-user program that runs the target's executables on this machine).
#
# Every executable is linked -static, so qemu runs it with no target libraries installed and the
# same file runs on any Linux of that processor.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${SINTOVERDA_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SINTOVERDA_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${SINTOVERDA_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must not hand out the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${SINTOVERDA_TRIPLE}/pkgconfig:/usr/${SINTOVERDA_TRIPLE}/lib/pkgconfig)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(SINTOVERDA_QEMU_PATH ${SINTOVERDA_QEMU})
if(SINTOVERDA_QEMU_PATH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SINTOVERDA_QEMU_PATH})
endif()
