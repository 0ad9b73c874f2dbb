#pragma once
// A step the live-view tests share: the rig's frame destroyed with every view in it, as when an
// operator closes the window, and the messages that follow handled.
#include "support/ViewFrameRig.h"

namespace NServiceTest {

inline void DestroyRigFrame(NViewFrameTest::CFrameRig& rig) {
    rig.frame->DestroyWindow();
    rig.frame = nullptr;
    rig.Pump();
}

} // namespace NServiceTest
