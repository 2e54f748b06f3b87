# 64-bit ARM: Raspberry Pi 3, 4 and 5 with a 64-bit system, ARM servers and laptops.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SINTOVERDA_TRIPLE aarch64-linux-gnu)
set(SINTOVERDA_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
