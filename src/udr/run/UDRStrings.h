#pragma once
// String identifiers of the user-defined report run.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsNoScientificPackages = 1770;
inline constexpr UINT kIdsScriptOutputSuffix = 3071;
inline constexpr UINT kIdsScriptCancelled = 3072;
inline constexpr UINT kIdsScriptsStillRunning = 3073;
inline constexpr UINT kIdsScriptNotApproved = 3077;
inline constexpr UINT kIdsPythonStartFailed = 3078; // %1% the reason
inline constexpr UINT kIdsHiddenFormatting = 3079;  // %1% how many

// Posted to a script's wait window when the script has ended.
inline constexpr UINT kMsgScriptDone = 0x8000 + 0x171;
// The wait window and the approval question.
inline constexpr UINT kIddScriptWait = 1358;
inline constexpr int kIdcScriptWaitTitle = 2630;
inline constexpr UINT kIddScriptApproval = 1359;
inline constexpr int kIdcApprovalName = 2631;
inline constexpr int kIdcApprovalFile = 2632;
inline constexpr int kIdcApprovalText = 2633;
inline constexpr int kIdcApprovalWarning = 2634;
