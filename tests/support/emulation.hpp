// Whether the tests run under qemu-user, where death tests cannot run.

#pragma once

namespace cifre::test_support {

// The tests run under qemu-user, for a Linux machine of another kind, where a death test never
// ends: the child that GoogleTest forks spins in the emulator, and its other style runs the test
// program again, which this machine cannot do by itself.
inline constexpr bool under_qemu = CIFRE_UNDER_QEMU != 0;
inline constexpr const char* no_death_tests_under_qemu =
    "a death test never ends under qemu-user: its forked child spins in the emulator";

}  // namespace cifre::test_support
