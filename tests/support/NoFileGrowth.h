#pragma once
// For a forked child that must see its writes fail: while it holds, no file of the process may grow
// (a file-size limit of 0, with SIGXFSZ ignored so that a write fails with EFBIG instead of ending
// the process). Lift(), or the end of its scope, puts the limit and the signal's action back.
#include <csignal>
#include <sys/resource.h>

class CNoFileGrowth {
public:
    CNoFileGrowth() {
        m_previousAction = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit none = m_before;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~CNoFileGrowth() { Lift(); }
    CNoFileGrowth(const CNoFileGrowth&) = delete;
    CNoFileGrowth& operator=(const CNoFileGrowth&) = delete;

    void Lift() {
        if (m_lifted)
            return;
        m_lifted = true;
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        ::signal(SIGXFSZ, m_previousAction);
    }

private:
    rlimit m_before{};
    sighandler_t m_previousAction = SIG_DFL;
    bool m_lifted = false;
};
