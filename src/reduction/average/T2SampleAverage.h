#pragma once
// Up to four analysed samples combined into one new sample whose intrusion and extrusion curves
// are the mean of theirs, on the pressures of the first usable one; each mass (the sample's, the
// assembly's filled with mercury, the empty penetrometer's) and the penetrometer volume is the mean
// of the same quantity of the sources, so the densities are those the mean masses give, and the
// mercury temperature is the mean of the sources' recorded ones. The averaged volumes are the
// sources' corrected volumes: the new sample applies no blank or compressibility correction of its
// own and does not level them again, and its notes say which corrections the sources had. The new sample's
// ID is the next sample number, which also names its file; it opens untitled for the operator to
// save, and keeps that ID whatever name the file is saved under.
#include "core/numeric/InterpTable.h"
#include "core/storage/FileSpec.h"
#include "forms/views/MMFormDialog.h"

#include <array>
#include <memory>

class CIntrusionData;
class CMMButtonField;
class CMMTextEditField;
class CT2Sample;
class CT2PreparedData;

class CT2SampleAverage : public CMMFormDialog {
public:
    static constexpr UINT kTemplateId = 19076;
    static constexpr int kRows = 4;
    static constexpr int kTextControl = 200;
    static constexpr int kBrowseControl = 210;
    static constexpr int kClearControl = 220;
    static constexpr UINT kIdsBrowseTitle = 19053;
    static constexpr UINT kIdsNotCreated = 1397;
    static constexpr UINT kIdsNothingAveraged = 20060;
    // The note of an averaged sample: the sources and the corrections their volumes carry.
    static constexpr UINT kIdsAveragedNote = 5200;
    static constexpr UINT kIdsAveragedNoteSource = 5201;

    explicit CT2SampleAverage(CWnd* parent = nullptr);
    ~CT2SampleAverage() override;

    bool RunModal();

    // OK: runs the averaging; true when the dialog may close.
    bool CanCloseWithOK() override;
    BOOL OnInitDialog() override;

    void SetSource(int row, const CFileSpec& spec);
    const CFileSpec& GetSource(int row) const { return m_sources[row]; }
    bool HasSource() const;

    // The means of the usable sources' masses and penetrometer volume.
    struct SMeans {
        double sampleMass = 0;
        double tareMass = 0;
        double grossMass = 0;
        // The assembly filled with mercury, as weighed for the analysis.
        double assemblyMass = 0;
        // The empty penetrometer's own mass.
        double penMass = 0;
        double penVolume = 0;
        // The mean of the recorded mercury temperatures, over the sources that recorded one.
        double temperature = 0;
        int temperatures = 0;
    };

    // Fills the target with the averaged sets; true when at least one set was written. The means
    // of the masses and the penetrometer volume are left in the dialog.
    bool Average(CIntrusionData& target);
    void SetScale(double scale) { m_scale = scale; }
    const SMeans& GetMeans() const { return m_means; }
    double GetMeanSampleMass() const { return m_means.sampleMass; }
    double GetMeanAssemblyMass() const { return m_means.assemblyMass; }
    double GetMeanPenVolume() const { return m_means.penVolume; }
    // What the new sample's notes say of its sources: their names and the corrections their
    // volumes carry.
    CStr GetSourcesNote() const;

private:
    struct SSourceData {
        std::shared_ptr<CT2PreparedData> prepared;
        CInterpTable volume{1};
        CInterpTable time{1};
        double mass = 0;
        // The source's name and the text of the corrections its reduction applied.
        CStr name;
        CStr corrections;
    };
    // The pressure range every usable source covers in the set, in the set's direction.
    struct SRange {
        double start = 0;
        double end = 0;
    };

    INT OnBrowse(zEvent* event);
    INT OnClear(zEvent* event);
    void UpdateOkButton();
    // OK waits for other sources after a failure, and the keyboard goes to the sources.
    void HoldAfterFailure();
    CFileSpec ChooseTarget() const;
    int GetFirstSource() const;
    bool PrepareSources();
    WORD GetCommonSetCount() const;
    bool BuildSetTables(WORD set, SRange& range);
    bool AddAveragedPoint(CIntrusionData& target, double pressure, WORD index);
    bool MakeAveragedSample(const CFileSpec& target);
    void AddToMeans(const CT2PreparedData& prepared);
    void TakeMeans(CT2Sample& sample, const CFileSpec& target) const;
    void TakeSourceCorrections(CT2Sample& sample) const;

    std::array<CFileSpec, kRows> m_sources;
    std::array<CStr, kRows> m_sourceTexts;
    std::array<CMMTextEditField*, kRows> m_textFields{};
    std::array<CMMButtonField*, kRows> m_browseFields{};
    std::array<SSourceData, kRows> m_data;
    int m_reference = -1;
    double m_scale = 1.0;
    SMeans m_means;
    // The last OK made a sample that a window took.
    bool m_made = false;
    // The last OK failed with the sources as they are: OK waits for another choice.
    bool m_failed = false;
};

// Command 8000 of the main menu.
void RunSampleAveraging();
