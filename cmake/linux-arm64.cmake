# 64-bit Arm Linux, where `char` is unsigned (g++-aarch64-linux-gnu, qemu-user-static).
set(cifre_cross_processor aarch64)
set(cifre_cross_triplet aarch64-linux-gnu)
set(cifre_cross_qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
