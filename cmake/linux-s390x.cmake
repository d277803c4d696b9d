# IBM Z Linux, a big-endian machine (g++-s390x-linux-gnu, qemu-user-static).
set(cifre_cross_processor s390x)
set(cifre_cross_triplet s390x-linux-gnu)
set(cifre_cross_qemu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
