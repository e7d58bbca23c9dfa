#pragma once
// A run interrupted by SIGINT, SIGTERM or SIGHUP while it writes copies removes its temporary
// files before it ends.
//
// Nothing runs in a signal handler: while the cleanup lives, the signals are blocked in every
// thread of the run and one watcher thread waits for them with sigwaitinfo. The watcher then
// runs as ordinary code: it takes the copies' lock (so no worker is halfway through making a
// temporary file), removes every temporary file, and lets the signal end the process as it
// would have. So nothing needs to be async-signal-safe, and no global state is needed to reach
// the copies from a handler: the watcher holds a reference to them.

#include <atomic>
#include <csignal>
#include <thread>

namespace cullsrc {

class PendingCopies;

class SignalCleanup {
public:
    // Made before any other thread of the run, which inherits the blocked signals. A signal
    // that is ignored, or has a handler of its own, is left as it is.
    explicit SignalCleanup(PendingCopies& copies);
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;
    // Stops the watcher, removes what is left of the temporary files, and unblocks the
    // signals: one that came meanwhile then ends the process, with nothing left behind.
    ~SignalCleanup();

private:
    void watch();

    PendingCopies& copies_;
    sigset_t watched_{};
    sigset_t before_{};
    int wake_signal_ = 0;  // one of the watched signals, sent to the watcher to stop it
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};

}  // namespace cullsrc
