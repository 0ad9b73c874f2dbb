#pragma once
// What the script engine module offers the interpreter thread. Everything that calls the embedded
// interpreter lives in that module (libhgpyengine), which brings the interpreter's library with
// it; the program loads it on the interpreter thread before the first job, so a start that runs
// no script never loads the interpreter at all. Plain C++: no interpreter type crosses here.
#include <string>

class CUDRScript;

struct SPyEngineCalls {
    // Starts the interpreter on the calling thread and puts the lab's own module folders
    // (under homeUtf8) in front of the module path. Empty when it started, the reason otherwise;
    // packages tells whether scipy and numpy import, packageError keeps an import that failed
    // with something else than a missing module.
    std::string (*startInterpreter)(const std::string& homeUtf8, bool& packages, std::string& packageError);
    // The interpreter's identity of the calling thread.
    unsigned long (*threadIdent)();
    // Gives up the interpreter lock; the answer is what takeLock needs to take it back.
    void* (*releaseLock)();
    void (*takeLock)(void* saved);
    // With the lock held: forgets the pending error.
    void (*clearError)();
    // With the lock held: forgets the pending error and an interrupt waiting for the thread.
    void (*clearPending)(unsigned long threadIdent);
    // From any other thread: takes the lock and answers the state dropLock needs.
    int (*ensureLock)();
    void (*dropLock)(int state);
    // With the lock held: a KeyboardInterrupt raised in the thread at its next instruction.
    void (*raiseInterrupt)(unsigned long threadIdent);
    // The run of one report script in the stored module's source; see CUDRScript.
    bool (*runReportScript)(CUDRScript& job, const std::string& storedModule);
};

// The module's one exported entry, and its file beside the program.
#define HGUDR_PY_ENGINE_ENTRY "HgPyEngineCalls"
constexpr const char* kPyEngineModuleFile = "libhgpyengine.so";
using TPyEngineEntry = const SPyEngineCalls* (*)();
