// stallshare BACKING MOUNTPOINT: a share of BACKING on MOUNTPOINT (an empty folder) for a trial of
// the running program by hand. SIGUSR1 stalls the share's file status (every look up and stat of a
// path below it waits), SIGUSR2 lets it answer again; SIGINT or SIGTERM unmounts and ends.
#include "support/FuseShare.h"

#include <csignal>
#include <iostream>

#include <pthread.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: stallshare BACKING MOUNTPOINT\n"
                     "  SIGUSR1 stalls file status below MOUNTPOINT, SIGUSR2 answers again,\n"
                     "  SIGINT or SIGTERM unmounts and ends\n";
        return 2;
    }
    // The signals are taken here, one at a time, never by the share's threads.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    NFuseShare::CFuseShare share(argv[1], argv[2]);
    if (!share.Mounted()) {
        std::cerr << "stallshare: " << share.WhyNot() << '\n';
        return 1;
    }
    std::cout << "stallshare: " << argv[1] << " on " << share.MountPoint() << ", process " << getpid()
              << std::endl;
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            return 1;
        if (signal == SIGUSR1) {
            share.Stall(NFuseShare::kStatusCalls);
            std::cout << "stallshare: file status stalled" << std::endl;
        } else if (signal == SIGUSR2) {
            share.Answer();
            std::cout << "stallshare: answering" << std::endl;
        } else {
            std::cout << "stallshare: unmounting" << std::endl;
            return 0;
        }
    }
}
