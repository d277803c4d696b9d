# 32-bit x86 Linux, where `size_t` has 32 bits (g++-i686-linux-gnu, qemu-user-static). Its
# programs run under qemu-user too, since a kernel may be built without 32-bit support.
set(cifre_cross_processor i686)
set(cifre_cross_triplet i686-linux-gnu)
set(cifre_cross_qemu i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
