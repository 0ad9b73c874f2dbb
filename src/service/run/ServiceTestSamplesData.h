#pragma once
// The one test of a service-test run: a samples data of one slot whose files are service-test
// files of the unit's script variant. Its browse is the test-file choice (a new name makes a new
// test at once), and it keeps a test only when the test file was read whole, so that a run never
// writes its recording over a file it could not read.
#include "runs/samples/AnalysisSamplesData.h"

class CScrSample;

class CServiceTestSamplesData : public CAnalysisSamplesData {
public:
    // The message id of a document that could not be made or opened, and of a test file that
    // should exist and does not.
    static constexpr UINT kIdsNotOpened = 1397;
    static constexpr UINT kIdsFileMissing = 1407;
    static constexpr UINT kIdsBrowseCaption = 2080;
    // Told to the main frame whenever the choice changed.
    static constexpr UINT kSelectionChangedMessage = 1425;
    // The folder the tests are chosen from.
    static constexpr int kTestFolderEntry = 3;
    static constexpr int kOpenModeRead = 3;
    static constexpr int kOpenModeEdit = 4;
    // A test that cannot be chosen in its status; the question before a finished test runs again,
    // what its log then says, and a copy that could not be made.
    static constexpr UINT kIdsStatusNotAccepted = 1518;
    static constexpr UINT kIdsRunAgain = 7627;
    static constexpr UINT kIdsEarlierRunKept = 7628;
    static constexpr UINT kIdsCopyFailed = 7629;
    static constexpr int kMaxKeptCopies = 10000;
    // What the logs say of a test's recorded data let go unsaved (the test's path, then why).
    static constexpr UINT kIdsUnsavedLetGo = 7633;
    // The same when the file could not be put back (the test's path, why not saved, why not put
    // back).
    static constexpr UINT kIdsUnsavedLetGoNotPutBack = 7635;

    // subsetType: the wizard's subset type; variant: the unit's script variant.
    CServiceTestSamplesData(WORD subsetType, int variant);
    // Records held unsaved are saved once more, or let go (the file then holds what it held before
    // the test), while the test's own words for it are still there.
    ~CServiceTestSamplesData() override;

    int GetVariant() const { return m_variant; }
    WORD GetSubsetType() const { return m_subsetType; }
    // The test file type of the variant ("*.SVT" or "*.SVT-067").
    WORD GetTestFileType() const;
    CStr GetTestMask() const;

    // The file choice of the slot; true when a test now stands in it.
    bool SelectFile(UINT slot);
    // Puts the file into the slot without a dialog (what SelectFile does once a file is chosen);
    // a file that does not exist yet is made as a new test at once. A test that ran before (ended,
    // or left running by a dropped run) and is held nowhere else is offered for another run, as the
    // finished run's Repeat does: on Yes the file as it is is copied beside it ("-Copy" and a count)
    // and then its recorded data are cleared; without the copy nothing is cleared.
    bool TakeFile(UINT slot, const CFileSpec& spec);
    // The slot's test released and the test in its own file (own) opened in its place; false, told,
    // with the slot empty, when that file does not open.
    bool TakeOwnFileAgain(UINT slot, const CFileSpec& own, int openMode);
    // The test of slot 0; null when none is loaded.
    std::shared_ptr<CScrSample> GetTest() const;

    // CAnalysisSamplesData: the test file's own type whatever fileType says.
    void OpenSample(UINT i, const CFileSpec& spec, int openMode, bool requireExisting,
                    WORD fileType) override;
    bool BrowseSamples(UINT i, bool allowSeveral) override;

protected:
    // A test's words: its recorded data that could not be saved were let go, and whether the file
    // keeps what it held before the test.
    void TellLetGo(UINT i, const CFileSpec& own, const SLetGo& what) override;
    // What the file reports of each failed save goes to the program's log: a test that fails on
    // every block of a days-long run shows no box per block, and its run tells of the failure once.
    bool WriteRunSample(CSampleBase& sample) override;

private:
    // The question of a test that ran before; kept gets the name of the copy.
    bool AskToRunAgain(UINT slot, const CFileSpec& spec, CFileSpec& kept);
    // The first free "<name>-Copy<n>" beside the test; empty when none is left.
    static CFileSpec KeptCopyName(const CFileSpec& spec);
    static bool KeepCopy(const CFileSpec& spec, const CFileSpec& kept);
    // The slot's test emptied for the run and written; false (told, the slot emptied) when it
    // could not be written.
    bool ClearForNewRun(UINT slot, const CFileSpec& kept);

    WORD m_subsetType;
    int m_variant;
};
