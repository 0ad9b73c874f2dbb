// stallshare [--reads] [--every] [--slow MS] BACKING MOUNTPOINT: a share of BACKING on MOUNTPOINT
// (an empty folder) for a trial of the running program by hand. With --slow every call is answered
// only MS milliseconds after it came. SIGUSR1 stalls the share's file status (every look up and stat
// of a path below it waits), or with --every all its calls (opens, reads, writes and the flush of
// each close too), SIGUSR2 lets it answer again; SIGINT or SIGTERM unmounts and ends. A program
// killed or ending while a call of its is held is let go. With --reads every read of a file opened
// on the share reaches it, SIGRTMIN fails the next two reads with EIO and SIGRTMIN+1 every read from
// then on, until SIGUSR2.
#include "support/FuseShare.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <pthread.h>
#include <unistd.h>

int main(int argc, char** argv) {
    long slowMs = 0;
    bool reads = false;
    bool every = false;
    for (;;) {
        if (argc >= 2 && std::string(argv[1]) == "--reads")
            reads = true;
        else if (argc >= 2 && std::string(argv[1]) == "--every")
            every = true;
        else
            break;
        ++argv;
        --argc;
    }
    if (argc == 5 && std::string(argv[1]) == "--slow") {
        char* end = nullptr;
        slowMs = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || slowMs < 0)
            argc = 0;
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::cerr << "usage: stallshare [--reads] [--every] [--slow MS] BACKING MOUNTPOINT\n"
                     "  --slow MS answers every call MS milliseconds after it came,\n"
                     "  SIGUSR1 stalls file status below MOUNTPOINT (--every: all calls),\n"
                     "  SIGUSR2 answers again,\n"
                     "  SIGINT or SIGTERM unmounts and ends;\n"
                     "  --reads: SIGRTMIN fails the next two reads, SIGRTMIN+1 every read\n";
        return 2;
    }
    // The signals are taken here, one at a time, never by the share's threads.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM, SIGRTMIN, SIGRTMIN + 1})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    NFuseShare::CFuseShare share(argv[1], argv[2]);
    if (!share.Mounted()) {
        std::cerr << "stallshare: " << share.WhyNot() << '\n';
        return 1;
    }
    share.Slow(std::chrono::milliseconds(slowMs));
    if (reads)
        share.ReadThrough();
    std::cout << "stallshare: " << argv[1] << " on " << share.MountPoint() << ", process " << getpid();
    if (slowMs > 0)
        std::cout << ", every call answered after " << slowMs << " ms";
    std::cout << std::endl;
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            return 1;
        if (signal == SIGUSR1) {
            share.Stall(every ? NFuseShare::kEveryCall : NFuseShare::kStatusCalls);
            std::cout << "stallshare: " << (every ? "every call" : "file status") << " stalled" << std::endl;
        } else if (reads && signal == SIGRTMIN) {
            share.FailReads(2);
            std::cout << "stallshare: the next two reads fail" << std::endl;
        } else if (reads && signal == SIGRTMIN + 1) {
            share.FailReads(NFuseShare::CFuseShare::kEveryRead);
            std::cout << "stallshare: every read fails" << std::endl;
        } else if (signal == SIGUSR2) {
            share.Answer();
            std::cout << "stallshare: answering" << std::endl;
        } else if (signal == SIGINT || signal == SIGTERM) {
            std::cout << "stallshare: unmounting" << std::endl;
            return 0;
        }
    }
}
