#pragma once
// The fields the porosimetry information pages share: the novice material and penetrometer parts,
// the sample and assembly masses, the user parameters and the log and import buttons. Each button
// acts on the sample the information belongs to.
#include "platform/runtime/WinTypes.h"

class CMMButtonField;
class CMMIEditor;
class CSubEditor;
class CT2SampleInfo;
class CT2Sample;

namespace NInfoEditorParts {

// The penetrometer (combo 1107, button 1108, blank text 1101) and the material (combo 1105, button
// 1106) of the sample, where the form has them.
void AddNoviceParts(CMMIEditor& form, CT2Sample& sample);
// Masks 0 register no mode mask.
void AddMassFields(CMMIEditor& form, CT2SampleInfo& info, WORD assemblyMask);
CSubEditor* AddUserParameterFields(CMMIEditor& form, CT2SampleInfo& info);
void ShowUserParameters(CMMIEditor& form, CT2SampleInfo& info);
CMMButtonField* AddButton(CMMIEditor& form, int controlId, WORD mask);
// The operator's note; the form is marked modified when one was added.
void RunLogEntry(CMMIEditor& form, CT2Sample* sample);
// Reads the sample from a chosen sample file; all or nothing. The form's window shows it again and
// is marked modified after a good read.
void RunImport(CMMIEditor& form, CT2Sample* sample);

} // namespace NInfoEditorParts
