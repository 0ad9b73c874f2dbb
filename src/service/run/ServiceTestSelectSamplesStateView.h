#pragma once
// The page of the test choice: page 1130 (a service or degas test: the test file's row and the
// report destination dialog) or page 1221 (user diagnostics: the template, the new test's name,
// the operator's text, what the template says and the report destination). Every change of its
// error state or of the choice re-evaluates the wizard's Next button.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/views/MMFormView.h"

#include <memory>

class CAnalysisSamplesSubEditor;
class CFileSelectComboField;
class CMMStaticField;
class CMMTextEditField;
class CServiceTestSamplesData;
class CServiceTestSelectSamplesState;
class CWizzardView;
struct zEvent;

class CServiceTestSelectSamplesStateView : public CMMFormView {
public:
    static constexpr UINT kServicePage = 1130;
    static constexpr UINT kUserDiagPage = 1221;
    static constexpr int kDestButton = 1460;
    static constexpr int kTemplateCombo = 1668;
    static constexpr int kNewNameStatic = 1141;
    static constexpr int kOperatorEdit = 1043;
    static constexpr int kNoteEdit = 1117;
    static constexpr int kTestValueEdit = 1670;
    static constexpr int kConfirmStatic = 1669;
    static constexpr int kOperatorLimit = 41;
    static constexpr int kTemplateFolderEntry = 5;

    // Built in the host's frame on the page of the wizard's kind; on page 1221 the template the
    // combo shows is taken at once.
    CServiceTestSelectSamplesStateView(CServiceTestSelectSamplesState* state, CWizzardView* host);
    ~CServiceTestSelectSamplesStateView() override;
    // The state goes before the view.
    void ForgetState() { m_state = nullptr; }

    UINT GetPageId() const { return m_pageId; }
    CFileSelectComboField* GetTemplateCombo() const { return m_templateCombo; }
    // The combo's current template (empty for none).
    CFileSpec GetComboTemplate() const;
    // A template was chosen in the combo (also at page creation).
    void OnTemplateSelected();
    // The template's facts, the new test's name and the Next button for a chosen template.
    void ShowTemplate(const CFileSpec& chosen);
    // The sub-editor refreshed; the operator's text committed into the loaded test.
    void CommitOperatorText();
    // Next is enabled with no field errors and a test loaded (1130) or a template chosen (1221).
    void UpdateNext();
    // The report destination dialog on the wizard's destination (button 1460 of page 1130).
    void EditDestination();

    void RefreshAll() override;
    void OnFieldError(CMMField* field) override;
    void OnFieldErrorCleared(CMMField* field) override;

private:
    INT OnDestButton(zEvent* event);
    void SetStaticText(int id, const CStr& text);

    CStr m_templatePath;
    CServiceTestSelectSamplesState* m_state;
    CAnalysisSamplesSubEditor* m_samplesEditor = nullptr;
    CFileSelectComboField* m_templateCombo = nullptr;
    std::shared_ptr<CServiceTestSamplesData> m_samples;
    UINT m_pageId;
    CMMTextEditField* m_operatorField = nullptr;
    CMMStaticField* m_newNameField = nullptr;
};
