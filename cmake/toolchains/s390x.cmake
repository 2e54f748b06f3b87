# IBM Z, the big-endian target.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SINTOVERDA_TRIPLE s390x-linux-gnu)
set(SINTOVERDA_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
