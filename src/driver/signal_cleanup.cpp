#include "driver/signal_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include "driver/pending_copies.h"

namespace cullsrc {

SignalCleanup::SignalCleanup(PendingCopies& copies) : copies_(copies) {
    sigemptyset(&watched_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) continue;
        sigaddset(&watched_, signal);
        if (wake_signal_ == 0) wake_signal_ = signal;
    }
    if (wake_signal_ == 0) return;
    pthread_sigmask(SIG_BLOCK, &watched_, &before_);
    watcher_ = std::thread([this] { watch(); });
}

void SignalCleanup::watch() {
    for (;;) {
        siginfo_t info{};
        int signal = sigwaitinfo(&watched_, &info);
        if (signal < 0) continue;  // EINTR
        // The destructor's wake-up, sent by this process itself (si_code at most 0: sent by a
        // process, not by the kernel for a terminal's Ctrl-C); any other signal, even during
        // the stop, is one to obey.
        if (stopping_.load() && info.si_code <= 0 && info.si_pid == getpid()) return;
        copies_.discard();
        // The disposition is the default one: unblocked in this thread alone, the signal ends
        // the process as if it had never been held.
        sigset_t only{};
        sigemptyset(&only);
        sigaddset(&only, signal);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise(signal);
    }
}

SignalCleanup::~SignalCleanup() {
    if (!watcher_.joinable()) return;
    stopping_.store(true);
    pthread_kill(watcher_.native_handle(), wake_signal_);
    watcher_.join();
    copies_.discard();
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace cullsrc
