#pragma once
// The sample status as the editors of a sample learn it from the holders of its file, and the mode
// masks it decides: a field registered with a mask is disabled while the status shares a bit with
// it. A read-only window keeps every field disabled whatever the status says.
#include "platform/runtime/WinTypes.h"

class CBaseRequest;
class CMMIEditor;
struct CHubKey;
class Hub;

namespace NSampleStatusMode {
// Mode masks of the sample editors.
constexpr WORD kMethodComboMask = 39;
constexpr WORD kAssemblyMassMask = 10;
constexpr WORD kBasicAssemblyMassMask = 14;
constexpr WORD kDataTypeMask = 50;
constexpr WORD kImportMask = 54;
} // namespace NSampleStatusMode

// Asks the holders of the editor's file for the status (request kind 4); false when none answered.
bool QuerySampleStatus(CMMIEditor& editor, WORD& status);
// The same through the given hub (the one the editor registered its file with); false without one.
bool QuerySampleStatus(CMMIEditor& editor, Hub* hub, WORD& status);
// Asks the holders to set the status (request kind 5); true when one accepted.
bool RequestSampleStatus(CMMIEditor& editor, WORD status);
// The status a notice (request kind 10 on the editor's file) announces; false for any other event.
bool IsStatusNotice(CMMIEditor& editor, const CHubKey& key, const CBaseRequest& event, WORD& status);
// The editor's mode masks with the status, or all fields disabled in a read-only window.
void ApplySampleMode(CMMIEditor& editor, WORD status);
