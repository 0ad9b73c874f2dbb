#pragma once
// The common base of every sample-like document: its status, stored as file attribute 3 and answered
// to the other holders of the file, its header attributes, log and numbering control.
#include "core/data/ReportDest.h"
#include "core/runtime/DateTime.h"
#include "core/storage/CoordSubset.h"
#include "sample/ident/NewSampleIDControl.h"

#include <ctime>
#include <functional>
#include <memory>

class CollectedDataBase;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CSampleInformationBase;
class CSampleLog;

// The analysis status of a sample, tested as bits.
enum ESampleStatus : WORD {
    SAMPLE_SERVICE_TEST = 1,
    SAMPLE_ANALYSING = 2,
    SAMPLE_ENTERED_DATA = 4,
    SAMPLE_NO_DATA = 8,
    SAMPLE_LOW_PRESSURE_DATA = 16,
    SAMPLE_HIGH_PRESSURE_DATA = 32,
    SAMPLE_LEGACY_LOW_PRESSURE = 256,
    SAMPLE_LEGACY_HIGH_PRESSURE = 512,
};

// Hub requests a sample sends and answers.
enum ESampleRequest : DWORD {
    SAMPLE_REQUEST_OPEN_FULL = 2,   // may I open the file in mode 5 or 8?
    SAMPLE_REQUEST_SAVED = 3,       // the sample file was saved
    SAMPLE_REQUEST_STATUS = 4,      // what is the status?
    SAMPLE_REQUEST_SET_STATUS = 5,  // set this status
    SAMPLE_REQUEST_STATUS_SET = 10, // the status changed
    SAMPLE_REQUEST_OPEN_EDIT = 11,  // may I open the file in mode 4 or 11?
};

// File attributes the sample writes.
enum ESampleAttribute : WORD {
    SAMPLE_ATTR_FORMAT = 1,
    SAMPLE_ATTR_KIND = 2,
    SAMPLE_ATTR_STATUS = 3,
    SAMPLE_ATTR_IDENT = 4,
    SAMPLE_ATTR_METHOD = 9,
};

// Told after every saved sample, newest observer first.
class CSampleBaseEvtNotify {
public:
    CSampleBaseEvtNotify();
    virtual ~CSampleBaseEvtNotify();
    CSampleBaseEvtNotify(const CSampleBaseEvtNotify&) = delete;
    CSampleBaseEvtNotify& operator=(const CSampleBaseEvtNotify&) = delete;

    virtual void OnSampleSaved(const CFileSpec& sampleSpec, const CFileSpec& writtenSpec) = 0;

    static void NotifyAll(const CFileSpec& sampleSpec, const CFileSpec& writtenSpec);

private:
    CSampleBaseEvtNotify* m_next = nullptr;
};

// Sends a finished report to its destination (screen, printer with copies, or a file) and answers
// whether it was shown, printed or written. The report frame, which lives above the sample
// documents, installs the sender; without one a report is built, dropped and counted as not sent.
using SampleReportSender = std::function<bool(std::unique_ptr<CReportModel> model,
                                              const CReportDest& destination, const CFileSpec& source)>;
SampleReportSender SetSampleReportSender(SampleReportSender sender);
// A destination by number, as the sample's own report commands name it: 0 the screen, 1 the printer
// (one copy), 2 a report file beside the source under its name, which is also the path a report
// shown on the screen is saved under by default.
CReportDest MakeSampleReportDestination(int destination, const CFileSpec& source);

class CSampleBase : public CCoordSubset {
public:
    enum EOpenState : int { OPEN_REFUSED = 2, OPEN_OK = 5 };
    enum ERefusal : int { REFUSED_NONE = 0, REFUSED_FULL = 2, REFUSED_EDIT = 3 };

    // Opens or shares the file in the mode; a refused open is remembered with its reason.
    CSampleBase(Hub* hub, const CFileSpec& spec, int mode);
    // Restores attribute 3 when the status changed and was not saved.
    ~CSampleBase() override;

    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    // The run that held the file let it go, or a copy was put over it (a run's data let go): the
    // parts the run held are read again; the others keep what the operator typed.
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    void ReportFileError() override;
    bool WriteToFile(const CFileSpec& spec) override;
    bool FlushIfExclusive() override;
    void OnBound(CSubsetFile* file) override;
    bool WriteSubset(CSubsetFile* file) override;
    CStr GetText() const override;
    void SetText(const CStr& text) override;
    int GetNameSuffixIndex() const;

    virtual CSampleInformationBase* GetSampleInfo() = 0;
    virtual const CSampleInformationBase* GetSampleInfo() const = 0;
    virtual CollectedDataBase* GetCollectedData() = 0;
    virtual const CollectedDataBase* GetCollectedData() const = 0;
    // Writes only what an analysis changes.
    virtual bool WriteRunData(CSubsetFile* file) = 0;
    virtual bool ImportFromFile(const CFileSpec& /*spec*/, int /*mode*/) { return false; }
    virtual bool CanReport() const { return true; }
    virtual int CountSelectedReports() const { return 0; }
    virtual void SetStatus(WORD status);
    // Fills the model with the sample's report pages; the base adds nothing.
    virtual void BuildReport(CReportModel& /*model*/) {}
    // The summary items of the sample's summary report; the base adds nothing.
    virtual void AddSummaryItems(CReportTypeData& /*reportType*/, CReportModel& /*model*/, int /*option*/) {}
    // The numbering control stored in a file, for new samples made from it.
    virtual void MakeIdControlForFile(NewSampleIDControl& result, const CFileSpec& templateSpec,
                                      const CFileSpec& spec);
    // The summary report, titled with the file name, to the destination.
    void SendSummaryReport(int destination, int option);
    // The same to a destination as the operator chose it: printer copies, file type and folder.
    void SendSummaryReport(const CReportDest& destination, int option);

    void Clear() override { SetDefaults(); }
    virtual void SetDefaults();
    std::size_t GetSize() const override { return 1; }

    WORD GetStatus() const { return m_status; }
    WORD GetSavedStatus() const { return m_savedStatus; }
    // The status bits, or those stored in the file, meet the mask.
    bool MatchesStatusMask(WORD mask) const;
    // Attribute 3 of the file as a status, with the legacy reading of old files.
    WORD GetStoredStatus() const;

    int GetOpenState() const { return m_openState; }
    int GetRefusalReason() const { return m_refusal; }
    bool IsOpenRefused() const { return m_openState != OPEN_OK && m_openState != 4; }
    // Lets a holder in mode 4 accept later holders in modes 5 and 8.
    void SetSharedAccess(bool shared) { m_sharedAccess = shared ? 1 : 0; }
    bool HasSharedAccess() const { return m_sharedAccess != 0; }

    std::shared_ptr<CSampleLog> GetSampleLog() const { return m_log; }
    void AddLogEntry(const CDateTime& stamp, const CStr& text);
    // A new log bound to the sample's file; true when it is bound.
    bool CreateSampleLog();

    NewSampleIDControl& GetIdControl() { return m_idControl; }
    const NewSampleIDControl& GetIdControl() const { return m_idControl; }
    // Replaces "$" in identification texts 1-3 with the text, or with the formatted sequence.
    void ApplyGeneratedID(const CStr& text);
    // The sample's number in the identification texts a method gave it; a Sample ID without "$"
    // gives way to the number.
    void ApplyMethodGeneratedID();
    // A sample ID from the numbering control; with advance set the sequence moves on first and the
    // sample is saved in place so that the number is not given twice.
    CStr AssignSampleID(bool advance, const CStr& text);
    // The method text becomes "(default method)" and the numbering follows the default sample's file.
    void ResetIdFromDefault();
    // The method text names the method file applied: "(default method)" for the default sample's.
    void TakeMethodText(const CFileSpec& spec);
    // The mask and sequence of another control, selected for this sample's file.
    void CopyIdSequence(const NewSampleIDControl& other);
    // Applies a method or template file to a new sample: its parts, its method text and numbering.
    bool ApplyMethodFile(const CFileSpec& spec, bool ownSequence);
    // The catalogue accepts the program named by attribute 8; otherwise a line naming the file is
    // appended to the text.
    bool IsFileManaged(CStr& text) const;
    // A section title of the report text, below the anchor item (or unanchored).
    static CReportDataItemBase* AddSectionTitle(UINT stringId, CReportTypeData& reportType,
                                                const CStr& itemName, CReportDataItemBase* anchor);

    // Forwarders into the collected data's header.
    const CDateTime* GetDate1() const;
    const CDateTime* GetDate2() const;
    CStr GetPositionLetter() const;
    WORD GetDoneFlag() const;
    void SetDate1FromTime(std::time_t time);
    void SetDate2FromTime(std::time_t time);
    void SetHeaderWord1(WORD value);
    void SetPositionCode(BYTE code);
    void SetHeaderText3(const CStr& text);
    void MarkDone();

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
    // Attributes 1, 2, 4 and 9, and 3 in the modes that own the status.
    virtual void WriteHeaderAttributes(CSubsetFile& file);
    virtual CStr GetKindTag() const;
    // A save in place has put the status on disk: nothing to put back at the end.
    void ForgetSavedStatus() { m_savedStatus = 0; }
    bool IsRoot() const { return GetParent() == nullptr; }

private:
    void WriteStatusAttribute(CSubsetFile& file, WORD status);
    // Takes a status another holder ordered through the hub.
    void TakeOrderedStatus(WORD status);
    // A save of the own file while a run writes it is refused, with one message saying why.
    bool RefuseWhileRunHolds();
    int AnswerOpenRequest(int asked, int baseAnswer) const;

    WORD m_status = 0;
    WORD m_savedStatus = 0;
    int m_openState = OPEN_OK;
    int m_refusal = REFUSED_NONE;
    BYTE m_sharedAccess = 0;
    NewSampleIDControl m_idControl;
    std::shared_ptr<CSampleLog> m_log;
};

// Gives the spec a free sample file name from the template's ID template, numbered by the numbering
// sample (advanced and saved while the name is taken); either missing stands for the general default
// object. Answers the numbering sample's sequence number.
DWORD OpenSubsetFile(CFileSpec& spec, CSampleBase* numbering, CSampleBase* templateSample);
// The same with the default object of the file type as both.
DWORD OpenDocumentFile(CFileSpec& spec, WORD fileType);
// Whether a file name (name and extension, without folder) is taken in the spec's folder.
using TTakenSampleName = std::function<bool(const CStr& fileName)>;
// As above, with taken saying which names the folder holds in place of a look at each file: the
// caller read the folder's names on a thread of its own, which a share that does not answer may
// hold without holding the caller.
DWORD OpenSubsetFile(CFileSpec& spec, CSampleBase* numbering, CSampleBase* templateSample,
                     const TTakenSampleName& taken);
DWORD OpenDocumentFile(CFileSpec& spec, WORD fileType, const TTakenSampleName& taken);
// Reports a sample and deletes it, whatever happens.
void ReportSampleFile(std::unique_ptr<CSampleBase> sample, int destination, bool checkOptions);
// Opens the file as whatever document it holds and reports it when it is a sample.
void OpenSampleFileAndApply(const CFileSpec& spec, int destination, bool checkOptions);
// The same to a destination chosen by the user. Answers false when no report was sent; with failure
// given, the reason why (empty when the output itself failed, which has told the user) is stored
// there instead of being shown, so that a batch can name every failure in one message.
bool ReportSampleFile(std::unique_ptr<CSampleBase> sample, const CReportDest& destination, bool checkOptions,
                      CStr* failure = nullptr);
bool OpenSampleFileAndApply(const CFileSpec& spec, const CReportDest& destination, bool checkOptions,
                            CStr* failure = nullptr);

// The integer at the start of a text, as the profile reads do: digits up to the first other one.
int LeadingInteger(const CStr& text);
