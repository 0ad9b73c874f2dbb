#pragma once
// The process's one application object and its event loop: the user-interface thread's
// posted messages, timers and idle processing all run in it.
#include <memory>

namespace NPlatform {

class CAppHost {
public:
    // argc must outlive the host: the toolkit keeps a reference to it.
    explicit CAppHost(int& argc, char** argv);
    ~CAppHost();
    CAppHost(const CAppHost&) = delete;
    CAppHost& operator=(const CAppHost&) = delete;

    // Runs the event loop until Quit; answers the code given to Quit.
    int Run();
    // Ends Run with `code`. Posted like any message, so it also holds when called before Run
    // or from another thread.
    static void Quit(int code);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

} // namespace NPlatform
