#pragma once
// The end of a test on a share that stopped answering: once the share answers, the threads that
// probed its folders or looked at their names end. A test waits for them before the share goes,
// and a look that never ends is a fault of the test's own.
#include "HangLimit.h"
#include "platform/runtime/FolderProbe.h"
#include "platform/window/FolderNamesLook.h"
#include "platform/window/FolderReader.h"

#include <QApplication>

#include <chrono>
#include <thread>

namespace NFolderLooksEnd {

// Waits until every probe of a folder and every look at a folder's names has ended, or only a hang
// could have kept them; answers how many looks are still running then.
inline int LooksLeftOnceEnded() {
    const NHangLimit::CDeadline deadline;
    while ((NPlatform::RunningFolderProbes() > 0 || NPlatform::RunningFolderNamesLooks() > 0) &&
           !deadline.Passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return NPlatform::RunningFolderNamesLooks();
}

// Lets the event loop run until every thread that looked at a folder has ended, or only a hang
// could have kept one: a test's share held them, and they end once it answers.
inline void FolderThreadsEnded() {
    const NHangLimit::CDeadline deadline;
    while (NPlatform::RunningFolderThreads() > 0 && !deadline.Passed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace NFolderLooksEnd
