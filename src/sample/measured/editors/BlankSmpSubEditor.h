#pragma once
// The blank correction inside the full penetrometer editor: the correction type (2322 blank run,
// 2323 calculated, 2324 none), button 2325 that takes the blank curve from a sample file, and
// static 2326 with the description of the blank in use. The button and the description belong to
// the blank run and are enabled only while it is chosen.
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

class CFileSpec;
class CMMBaseView;
class CT2PenetrometerProp;
struct zEvent;

class CBlankSmpSubEditor : public CSubEditor {
public:
    static constexpr int kBlankRun = 2322;
    static constexpr int kCalculated = 2323;
    static constexpr int kNone = 2324;
    static constexpr int kChooseBlank = 2325;
    static constexpr int kDescription = 2326;
    static constexpr int kDescriptionLabel = 2327;

    // A stored type outside the three is taken as the blank run.
    CBlankSmpSubEditor(CMMBaseView* host, CT2PenetrometerProp* properties);

    void Refresh() override;
    // Takes the blank curve from the sample file; on success the description and the host show it
    // and the host is marked modified. A file that cannot be used changes nothing.
    bool LoadBlank(const CFileSpec& spec);
    // The sample-file selector; false when the operator cancelled.
    static bool ChooseBlankFile(CFileSpec& chosen);

private:
    INT OnTypeChanged(zEvent* event);
    INT OnChooseClicked(zEvent* event);
    void UpdateEnables();

    CT2PenetrometerProp* m_properties;
};
