#pragma once
// The editors of the two recording steps: the recording's name, one check box per offered
// variable, and the record start's interval (template 30037) or the store step's six operator
// texts (template 30038). While the editor is open an existing step's own definition is taken out
// of the list's collector, so that a changed selection is checked against the other steps only;
// OK puts it back under the new values, cancel puts it back as it was. Opened for viewing, OK
// stays disabled like every other step editor's, so nothing reaches the step or the collector.
#include "scripts/editors/ScrStepEditor.h"
#include "scripts/steps/ScrAnlStep.h"

#include <array>
#include <vector>

class CScrAnlRecordData;
class CScrAnlRecordStart;
class CScrAnlStoreRecording;

class CScrAnlRecordingEdit : public CScrStepEditor {
public:
    static constexpr int kName = 1040;
    static constexpr int kFirstCheck = 1050; // list position i: 1050 + i
    static constexpr UINT kNoVariable = 30236;
    static constexpr UINT kConflict = 30237;

    CScrAnlRecordingEdit(CWnd* parent, UINT templateId, CScrAnlStep& step, CScrAnlRecordData& data,
                         CScrRecordCollector& collector, bool isNew, bool editable);

protected:
    bool Accept() override;
    void OnCancelled() override;
    short& Selected(int position) { return m_selection[static_cast<std::size_t>(position)]; }

private:
    CScrAnlStep& m_recordingStep;
    CScrAnlRecordData& m_data;
    CScrRecordCollector& m_collector;
    bool m_isNew;
    CStr m_name;
    std::vector<short> m_selection;
};

class CScrAnlRecordStartEdit : public CScrAnlRecordingEdit {
public:
    static constexpr UINT kTemplateId = 30037;
    static constexpr int kInterval = 1041;

    CScrAnlRecordStartEdit(CWnd* parent, CScrAnlRecordStart& step, CScrRecordCollector& collector, bool isNew,
                           bool editable = true);
};

class CScrAnlStoreRecordingEdit : public CScrAnlRecordingEdit {
public:
    static constexpr UINT kTemplateId = 30038;
    // The text boxes, the variable whose text each holds, its label and the check box enabling it.
    struct STextControl {
        int control;
        int variable;
        int label;
    };
    static constexpr std::array<STextControl, 6> kTexts = {{
        {1080, 21, 1090},
        {1081, 22, 1091},
        {1082, 24, 1092},
        {1083, 23, 1093},
        {1084, 19, 1094},
        {1085, 20, 1095},
    }};

    CScrAnlStoreRecordingEdit(CWnd* parent, CScrAnlStoreRecording& step, CScrRecordCollector& collector,
                              bool isNew, bool editable = true);

protected:
    void UpdateEnables() override;
    bool Accept() override;

private:
    CScrAnlStoreRecording& m_store;
    std::array<CStr, 6> m_texts;
};
