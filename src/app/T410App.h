#pragma once
// The application of this instrument model: the family "T410" and its file types, the main frame
// with this model's commands, the units dialog, and the start of the instrument units.
#include "app/BaseApp.h"
#include "forms/views/UnitSelDlg.h"

class CT410App : public CBaseApp {
public:
    static constexpr UINT kUnitsForm = 30048;
    static constexpr short kAbsTempInternalUnit = 53;
    static constexpr UINT kSampleAveragingCommand = 8000;

    explicit CT410App(const SAppOptions& options = {});

    // The sample documents' default sample; without them start-up loads no default subsets.
    CCoordSubset* CreateDefaultSample(CFileManager& catalogue, const CFileSpec& spec, int mode) override;
    bool HasDefaultSubsets() const override { return static_cast<bool>(m_createDefaultSample); }
    void RegisterFileFamilies() override;
    CMainFrameBase* CreateMainFrame() override;
    CFileSubsystem* CreateFileSubsystem() override;
    void SetUpMainFrame(CMainFrameBase* frame) override;
    // Posts the start of the units, which runs once the loop delivers it.
    void ScheduleUnitStart() override;

private:
    // The porosimetry documents, their report flags and their batch exporter.
    void RegisterDocumentKinds(CMainFrameBase& frame);

    CUnitsCommand m_unitsCommand;
    std::function<void()> m_registerDocuments;
    std::function<CCoordSubset*(CFileManager&, const CFileSpec&, int)> m_createDefaultSample;
    std::function<CWnd*(CMainFrameBase&, int)> m_applicationHook;
};
