#pragma once
// The penetrometer a sample is analysed in: its constant (stem reading to volume), masses, volumes
// and mercury head, and the blank correction the reduction applies, with the blank run copied in so
// that the sample no longer depends on the blank's file. A child subset of the collected data, or a
// stand-alone ".PEN" document.
#include "core/catalogue/BaseRequest.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/FileSpec.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/measured/IntrusionData.h"

#include <memory>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

inline constexpr WORD kPenetrometerFileType = 628;

enum ECorrectionType : WORD {
    CORRECTION_BLANK_RUN = 0,
    CORRECTION_CALCULATED = 1,
    CORRECTION_NONE = 2,
};

// What the blank correction takes from a blank sample.
struct SBlankSample {
    const CIntrusionData* points = nullptr;
    double sampleMass = 0;
    CStr description;
    // The blank's report parameters allow the volume to run against the pressure.
    bool reversalsAllowed = true;
};

// A blank sample opened from its file. The sample document, which knows the sample information,
// installs the opener the program uses; until then only the points are known.
class IBlankSampleFile {
public:
    virtual ~IBlankSampleFile() = default;
    virtual SBlankSample GetBlank() const = 0;
};
using BlankSampleOpener = std::unique_ptr<IBlankSampleFile> (*)(const CFileSpec& spec);

// What a stand-alone penetrometer file tells, once written (the calibration's Store, the
// penetrometer window's Save), to the sample windows that listen under the hub key
// {kPenetrometerFileType, kPenetrometerWrittenKey}: the file and what it now holds.
inline constexpr DWORD kPenetrometerWrittenNotice = 21;
inline constexpr const WCHAR* kPenetrometerWrittenKey = u":penetrometer written";
class CPenetrometerWritten : public CBaseRequest {
public:
    CPenetrometerWritten(const CFileSpec& written, const CStr& penetrometer, double penVolume, double penMass)
        : CBaseRequest(kPenetrometerWrittenNotice, 0, 0), file(written), name(penetrometer),
          volume(penVolume), assemblyMass(penMass) {}

    CFileSpec file;
    CStr name;
    double volume;
    double assemblyMass;
};

class CT2PenetrometerProp : public CCoordSubset {
public:
    // The penetrometer of a sample's collected data.
    explicit CT2PenetrometerProp(CCoordSubset* parent);
    // A stand-alone penetrometer document.
    CT2PenetrometerProp(Hub* hub, const CFileSpec& spec, int mode);
    // Unbound, without a file.
    explicit CT2PenetrometerProp(Hub* hub);

    WORD GetSubsetType() const override { return kPenetrometerFileType; }
    CStr GetText() const override { return m_name; }
    void SetText(const CStr& text) override { m_name = text; }
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    // A protected copy is not written: it answers false and tells the operator why.
    bool WriteSubset(CSubsetFile* file) override;
    // The full editor (19017) as a page of the window.
    bool OpenEditor(HWND parent) override;
    // A window of its own, only while the editor's template is there.
    CContainer* OpenEditorFrame() override;

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 3; }

    bool IsWriteProtected() const { return m_writeProtected != 0; }
    // The holder that wrote the file (a run) let it go: asked anew whether these properties may be
    // written, they read what that holder left in the file, and the editors on them show it.
    void FollowLetGo(CSubsetFile* file);
    const CIntrusionData& GetBlankCurve() const { return m_blankCurve; }
    CIntrusionData& GetBlankCurve() { return m_blankCurve; }

    // Opens the blank sample's file and takes its curve; false (properties unchanged) when the file
    // is no sample or holds no usable intrusion point.
    bool LoadBlankCorrection(const CFileSpec& spec, bool showMessages);
    // The curve from a blank sample already at hand.
    bool LoadBlankCorrection(const SBlankSample& blank, const CFileSpec& spec, bool showMessages);
    static BlankSampleOpener SetBlankSampleOpener(BlankSampleOpener opener);

    CStr m_name;
    DPenConstant m_constant;
    DAssemblyMass m_assemblyMass;
    DPenVolume m_penVolume;
    DPenStemVolume m_stemVolume;
    DPenHeadPress m_headPressure;
    WORD m_correctionType = CORRECTION_NONE;
    CStr m_blankDescription;
    CFileSpec m_blankFile;
    WORD m_volumesNotPerGram = 1;

    HG_SAMPLE_REPORT_RECORD_HOOKS;

private:
    void CheckWriteAccess();
    // Tells the listening sample windows what the stand-alone file now holds.
    void AnnounceWritten(const CFileSpec& spec);
    void ClearBlank();
    bool IsOwnSubsetKey(const CHubKey& key) const;

    CIntrusionData m_blankCurve;
    BYTE m_writeProtected = 0;
};

// The text of a correction type (blank run, calculated, none); empty for another value.
CStr CorrectionTypeText(WORD type);

std::unique_ptr<CCoordSubset> CreateT2PenetrometerPropDocument(const CFileSpec& spec, int mode);
bool RegisterT2PenetrometerPropFactory();
