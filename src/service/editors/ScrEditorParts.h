#pragma once
// Pieces the service test's forms share: the file-name prefix field, the mode the holders of the
// test's file report (which decides the mode masks and whether the step list may change), and the
// identification fields of the sample information.
#include "forms/fields/MMTextEditField.h"

#include <vector>

class CFileSpec;
class CWnd;

class CMMIEditor;
class CPartFileCombo;
class CScrSampleInfo;
class CScrSegmentSubset;
class CSubEditor;

// The prefix of generated test file names, which the information record keeps without a setter of
// its own for a field: shown from the record, written back through it.
// The text the field binds exists before the field's own base binds to it.
struct SScrPrefixText {
    CStr prefixText;
};

class CScrPrefixField : private SScrPrefixText, public CMMTextEditField {
public:
    CScrPrefixField(int controlId, CScrSampleInfo* info, int limit);

    void Refresh() override;
    int CommitChange() override;

private:
    CScrSampleInfo* m_info;
};

namespace NScrEditorParts {
// The status the test is in while it holds no data: only then do its steps change.
constexpr unsigned short kStatusNoData = 8;
// Mode masks of the forms' fields.
constexpr unsigned short kNameMask = 3;
constexpr unsigned short kSectionsImportMask = 4;
constexpr unsigned short kImportMask = 7;

// Asks the holders of the editor's file for the status, applies it to the mode masks (every field
// stays disabled in a read-only window) and answers whether the step list may be edited.
bool ApplyStatus(CMMIEditor& editor, unsigned short& status);
// Texts 1012 and 1043 with their labels 1000 and 1031 and the prefix 504; 1066 and 1056 hidden.
void AddIdentFields(CMMIEditor& editor, CScrSampleInfo& info, int prefixLimit, unsigned short prefixMask);
// Shows the labels of the identification texts; call after the fields are attached.
void ShowIdentLabels(CMMIEditor& editor, const CScrSampleInfo& info);

// The variant's file mask of a kind: base "*.SVT" gives "*.SVT-067" for variant 1.
CStr VariantMask(const char16_t* base, int variant);
// The file selector on its record in the service-test folder, starting with the first mask as the
// file name; false when the operator cancelled.
bool ChooseFile(CWnd* parent, int record, unsigned title, unsigned caption, const std::vector<CStr>& masks,
                CFileSpec& chosen);
// Message 2062 for a test, or a part of one, that could not be written.
void ShowWriteFailed(CWnd* parent);
// A combo (mode mask 3) over the part's stand-alone files of the service-test folder, the variant's
// form of the base mask; a chosen file is read through the snapshot-guarded import, so that a
// failing read shows its error and changes nothing. Null when the form lacks the control.
CPartFileCombo* AddPartFileCombo(CSubEditor& owner, CMMIEditor& editor, CScrSegmentSubset& part,
                                 int controlId, const char16_t* baseMask);
} // namespace NScrEditorParts
