# 32-bit ARM with hardware floating point: Raspberry Pi OS 32-bit.
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(SINTOVERDA_TRIPLE arm-linux-gnueabihf)
set(SINTOVERDA_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
