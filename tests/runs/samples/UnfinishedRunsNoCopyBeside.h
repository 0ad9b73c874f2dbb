#pragma once
// A run whose copy of its sample cannot be made beside the file keeps it in the program folder; the
// tests of that path, on a bare file system and in the running program, refuse the copy's write in
// one way so that they all stand for the same full disk or folder the operator may not write into.
#include "runs/samples/UnfinishedRuns.h"

#include <functional>
#include <string>
#include <utility>

namespace NUnfinishedRunsTests {

// Refuses the copy's write beside the sample (below `data`), and shows every step to `also` first.
inline CUnfinishedRuns::TStepHook NoCopyBeside(const std::string& data, std::function<void()> also = {}) {
    return [data, also = std::move(also)](const char* step, const std::string& path) {
        if (also)
            also();
        return std::string(step) != "copy" || path.rfind(data + "/", 0) != 0;
    };
}

// No copy can be made beside the samples below the folder while it lives.
class CNoCopyBeside {
public:
    explicit CNoCopyBeside(const std::string& data) {
        CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(data));
    }
    ~CNoCopyBeside() { CUnfinishedRuns::SetStepHookForTest({}); }
    CNoCopyBeside(const CNoCopyBeside&) = delete;
    CNoCopyBeside& operator=(const CNoCopyBeside&) = delete;
};

} // namespace NUnfinishedRunsTests
