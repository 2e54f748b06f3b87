# 32-bit x86 (floating point on the x87).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SINTOVERDA_TRIPLE i686-linux-gnu)
set(SINTOVERDA_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
