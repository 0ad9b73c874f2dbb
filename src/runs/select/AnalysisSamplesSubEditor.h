#pragma once
// The rows of a selection form, one per slot of the station samples: the slot's file name, the
// sample's identification text and the New, Browse, Edit and Clear buttons. The rows follow the
// editor windows in which the operator edits or creates the slots' samples: a row whose sample is
// open in a window is busy (it cannot be changed until the window closes), a sample created with
// New is put in its row once it is saved and its window closes, and a sample edited in a window is
// read again from its file when the window closes. An optional method combo (1169) makes the
// samples of all slots from a method file.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/editors/Container.h"
#include "forms/editors/SubEditor.h"
#include "sample/base/SampleBase.h"

#include <memory>
#include <set>
#include <vector>

class CAnalysisSamplesData;
class CMethodCombo;
class CMMButtonField;
class CMMTextEditField;
struct zEvent;

class CAnalysisSamplesSubEditor : public CSubEditor,
                                  public CSampleBaseEvtNotify,
                                  public CContainer::CObserver {
public:
    static constexpr int kNewButton = 550;
    static constexpr int kBrowseButton = 600;
    static constexpr int kEditButton = 650;
    static constexpr int kClearButton = 700;
    static constexpr int kNameField = 750;
    static constexpr int kTextField = 800;
    static constexpr int kMethodCombo = 1169;
    static constexpr int kTextLimit = 51;
    static constexpr int kNameChars = 54;
    // Told to the main frame whenever the selection changed.
    static constexpr UINT kSelectionChangedMessage = 1425;
    // Asked before Clear or a method choice deletes a sample file the selection made.
    static constexpr UINT kDeleteMadeSampleQuestion = 30091;

    // methodComboValue: the file type the method combo offers methods for.
    CAnalysisSamplesSubEditor(CMMBaseView* owner, std::shared_ptr<CAnalysisSamplesData> samples,
                              WORD methodComboValue);
    ~CAnalysisSamplesSubEditor() override;

    void Refresh() override;
    // Writes every row into its sample.
    virtual void Commit();

    virtual void RefreshRow(UINT i);
    virtual void CommitRow(UINT i);
    // Closes the samples' editor windows (false at the first that refuses), commits the rows and
    // writes every loaded sample (false, told, at the first that cannot be written).
    virtual bool CloseEditorsAndSave();
    virtual void ShowRow(int i, bool show);
    virtual bool CommitRowIfValid(UINT i);
    virtual void OnBrowseButton(UINT i);
    virtual void OnClearButton(UINT i);
    virtual void OnNewButton(UINT i);
    virtual void OnEditButton(UINT i);
    virtual void ClearSlot(UINT i);
    virtual void MakeSampleName(CFileSpec& spec, const CFileSpec& method);
    virtual void EnableRow(UINT i, bool hasSample, bool busy);

    void MethodChosen(const CFileSpec& method);
    void ShowSampleHeader(const CSampleBase& sample);

    // CContainer::CObserver
    void OnContainerCreated(CContainer* window) override;
    void OnContainerDestroyed(CContainer* window) override;
    void OnContainerSaved(CContainer* window) override;
    void OnContainerSavedAs(CContainer* window) override;
    void OnContainerReplaced(CContainer* oldWindow, CContainer* newWindow) override;
    // CSampleBaseEvtNotify
    void OnSampleSaved(const CFileSpec& sampleSpec, const CFileSpec& writtenSpec) override;

    const std::shared_ptr<CAnalysisSamplesData>& GetSamples() const { return m_samples; }
    UINT GetSlotCount() const;
    const CFileSpec& GetPendingNewFile(UINT i) const { return m_pendingNew[i]; }
    const CFileSpec& GetPendingSavedFile(UINT i) const { return m_pendingSaved[i]; }
    const CStr& GetRowName(UINT i) const { return m_names[i]; }
    const CStr& GetRowText(UINT i) const { return m_texts[i]; }

protected:
    // Asks the owner form to re-evaluate its errors, which re-evaluates the wizard's buttons.
    void ReevaluateView();
    void PostSelectionChanged();
    // Whether the slot's sample window (or a window on its pending new file) is open.
    bool IsRowBusy(UINT i) const;
    void Observe(CContainer* window);
    void StopObserving(CContainer* window);
    // The editor window that shows the file, or null.
    static CContainer* FindWindowOf(const CFileSpec& spec);
    // The slot's file when it may be deleted: a file this selection made from a method that still
    // holds no data, and the operator agreed.
    bool MayDeleteMadeFile(const CFileSpec& spec) const;
    void DeleteMadeFile(const CFileSpec& spec);
    CMMButtonField* RowButton(const std::vector<CMMButtonField*>& buttons, UINT i) const;
    // Puts a new sample's saved file into its row once the window that made it is gone.
    void PutSavedFile(UINT i, const CFileSpec& file);
    // Every loaded sample written to its file; false, told, at the first that cannot be.
    bool SaveChosenSamples();

    std::vector<CMMTextEditField*> m_nameFields;
    std::vector<CMMTextEditField*> m_textFields;
    std::vector<CStr> m_names;
    std::vector<CStr> m_texts;
    CMethodCombo* m_methodCombo = nullptr;
    CStr m_methodPath;
    std::vector<CMMButtonField*> m_newButtons;
    std::vector<CMMButtonField*> m_browseButtons;
    std::vector<CMMButtonField*> m_editButtons;
    std::vector<CMMButtonField*> m_clearButtons;
    std::shared_ptr<CAnalysisSamplesData> m_samples;
    std::vector<CFileSpec> m_pendingNew;
    std::vector<CFileSpec> m_pendingSaved;
    // Files made from a method by this selection in this run of the program.
    std::set<CStr> m_madeFiles;
    std::set<CContainer*> m_observed;
    // Work left for the loop's next turn is dropped once the sub-editor is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

private:
    INT OnButtonEvent(zEvent* event);
    INT OnMethodEvent(zEvent* event);
};
