// engine/platform/process_signals.cpp — signal dispositions of the game process.
#include "engine/platform/process_signals.h"

#include <signal.h>

#include <atomic>

namespace ostrel {

namespace {

std::atomic<int> gTerminationSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnTerminationSignal(int sig) {
    int expected = 0;
    if (!gTerminationSignal.compare_exchange_strong(expected, sig) && expected == sig) {
        // Asked twice: the orderly shutdown is stuck or too slow for whoever is asking.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
}

}  // namespace

void InstallProcessSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

bool TerminationRequested() { return gTerminationSignal.load(std::memory_order_relaxed) != 0; }

int TerminationSignal() { return gTerminationSignal.load(std::memory_order_relaxed); }

}  // namespace ostrel
