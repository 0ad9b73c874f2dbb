#pragma once
// The own file selector lists its folder on threads and fills its list at a later tick of the form
// when they take longer than the form's grace, as they do on a busy machine. A test that reads or
// chooses the listed files waits for that first.
#include "HangLimit.h"
#include "forms/files/FileSelector.h"
#include "platform/window/SimulatedInput.h"

#include <chrono>
#include <thread>

namespace NSelectorRead {

// Lets the form run until its folder has been read, or only a hang could have kept it.
inline void WaitUntilRead(const CFileSelector& selector) {
    const NHangLimit::CDeadline deadline;
    while (selector.IsReadingFolder() && !deadline.Passed()) {
        NPlatform::ProcessUiEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace NSelectorRead
