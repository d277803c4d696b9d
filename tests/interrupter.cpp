// Preloaded into the program by the tests (LD_PRELOAD): interrupts it with SIGALRM every
// millisecond, through a handler installed without SA_RESTART, as a library of a host program
// might. Every read, write and wait that blocks then fails with EINTR again and again.

#include <sys/time.h>

#include <csignal>

namespace {

void note_alarm(int /*signal*/) {}

struct Interrupter {
  Interrupter() {
    struct sigaction action {};
    action.sa_handler = note_alarm;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART
    ::sigaction(SIGALRM, &action, nullptr);
    const itimerval every_millisecond{{0, 1000}, {0, 1000}};
    ::setitimer(ITIMER_REAL, &every_millisecond, nullptr);
  }
};

const Interrupter interrupter;

}  // namespace
