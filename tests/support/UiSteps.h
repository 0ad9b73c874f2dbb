#pragma once
// Steps of the offscreen tests over windows: letting the UI settle after an action, saving a
// window's picture for a person to look at, and picking windows of one kind.
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace NUiSteps {

// What the UI posted, the messages, and what those posted in turn.
inline void Settle() {
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    NPlatform::ProcessUiEvents();
}

// Saved in the working folder under the name given.
inline void Snapshot(CWnd& window, const std::string& name) {
    NPlatform::ProcessUiEvents();
    const std::filesystem::path path = std::filesystem::current_path() / name;
    std::filesystem::remove(path);
    EXPECT_TRUE(window.SaveImage(path.string())) << name;
}

// The windows of the kind among the ones given, in their order (a frame's own windows, say).
template <class Kind> std::vector<Kind*> WindowsOfKind(const std::vector<CWnd*>& windows) {
    std::vector<Kind*> found;
    for (CWnd* window : windows) {
        if (auto* one = dynamic_cast<Kind*>(window))
            found.push_back(one);
    }
    return found;
}

} // namespace NUiSteps
