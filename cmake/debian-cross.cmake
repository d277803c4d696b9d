# Cross build for a Linux machine of another kind with Debian's cross compilers, whose programs
# run here under qemu-user (qemu-user-static), which finds the machine's libraries where Debian
# puts them. Included by a toolchain file that sets `cifre_cross_processor`, the GNU triplet
# `cifre_cross_triplet` and qemu's name for the processor, `cifre_cross_qemu`.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cifre_cross_processor})

set(CMAKE_C_COMPILER ${cifre_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cifre_cross_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${cifre_cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${cifre_cross_qemu}-static -L /usr/${cifre_cross_triplet})
