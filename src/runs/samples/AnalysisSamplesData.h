#pragma once
// The samples chosen for the ports of one analysis station, one slot per port. Each slot keeps the
// sample file's path, the open sample document and small per-slot words that the selection forms,
// the prompts of a run and the run states read and write. The data opens, creates, releases and
// re-opens the documents of its slots, offers the browse that fills several slots at once, and
// streams the chosen paths so that a wizard can save and restore its selection.
//
// A slot is active when it is below the slot count and, in single-slot mode, is the selected slot;
// every per-slot operation ignores an inactive slot (setters do nothing, getters answer the
// neutral value).
#include "core/data/DataContainer.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/WinTypes.h"
#include "runs/samples/UnfinishedRuns.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CContainer;
class CDocumentWindow;
namespace NInstLog {
class CInstLogBase;
}
class CSampleBase;
class Hub;
struct CHubKey;
struct SRunPort;

class CAnalysisSamplesData : public CDataContainer {
public:
    // Per-slot state words written by the run states and the run monitor.
    enum ESlotState : WORD {
        SLOT_RESET = 0,
        SLOT_RUNNING = 1,
        SLOT_HELD = 2,
        SLOT_STOPPED = 3,
        SLOT_ENDED = 4,
        SLOT_DONE = 5,
    };

    // clearMask: status bits of a sample that clear the samples flag when it is put in a slot.
    // acceptMask: status bits a file must have to be put in a slot by a file choice.
    CAnalysisSamplesData(WORD fileType, UINT slotCount, DWORD clearMask, DWORD acceptMask);
    // Releases the samples (closing editor windows that show them).
    ~CAnalysisSamplesData() override;
    CAnalysisSamplesData(const CAnalysisSamplesData&) = delete;
    CAnalysisSamplesData& operator=(const CAnalysisSamplesData&) = delete;

    void Clear() override;
    std::size_t GetSize() const override;

    // Empty in the base; the porosimetry data keeps it.
    virtual void SetContextValue(BYTE /*value*/) {}
    // Asks every editor window that shows a slot's file to close now; false at the first refusal.
    virtual bool CloseSampleEditors();
    // Opens or creates the document of a slot; fileType 0 picks the type from the file.
    virtual void OpenSample(UINT i, const CFileSpec& spec, int openMode, bool requireExisting, WORD fileType);
    // The file selector from slot i on; several files only when allowed, from slot 0, with more
    // than one slot.
    virtual bool BrowseSamples(UINT i, bool allowSeveral);
    // False (message 2604) when another slot already has the file.
    virtual bool CheckNotDuplicate(UINT i, const CFileSpec& spec);

    UINT GetSampleCount() const { return m_slotCount; }
    bool IsActiveSlot(UINT i) const;
    std::weak_ptr<CSampleBase> GetEntry(UINT i) const;
    std::shared_ptr<CSampleBase> GetSample(UINT i) const { return GetEntry(i).lock(); }
    UINT CountLoadedSamples() const;
    const CFileSpec& GetSlotFile(UINT i) const;
    // The active slots that name a file, as ports (slot 0 is port 1) with their files.
    std::vector<SRunPort> GetRunPorts() const;

    WORD GetSampleState(UINT i) const;
    void SetSampleState(UINT i, WORD state);
    // Whether some active slot's state word equals the value.
    bool AnySlotInState(WORD state) const;

    // A reference to the slot's check word; for an inactive slot a shared dummy set to 0.
    WORD& GetCheckWord(UINT i);
    void SetCheckWord(UINT i, WORD value);
    bool IsSlotChecked(UINT i) const;
    UINT GetSelectedSlot() const { return m_selectedSlot; }
    bool IsSingleSlot() const { return m_singleSlot != 0; }

    bool IsPlaced(UINT i) const;
    void ClearPlaced(UINT i);

    void SetEntry(UINT i, std::shared_ptr<CSampleBase> document);
    // Every active slot's stored file; whether at least one document is now held.
    bool OpenSamples(int openMode);
    // A slot whose run data are not saved keeps its document (see SaveRunSample).
    void ReleaseSample(UINT i);
    // 0 when no slot held a document.
    int ReleaseSamples();

    // The editor window that shows slot i's file; null for an inactive slot or none.
    CDocumentWindow* FindSampleWindow(UINT i) const;
    void OpenSampleEditor(UINT i);
    // False when an editor window shows the file and refuses to close now.
    bool CloseFileWindow(const CFileSpec& spec);

    // Puts a chosen file into a slot: checks duplicates and the status against the accept mask,
    // opens it for editing, applies its generated identifier and writes it.
    bool SetSlotFile(UINT i, const CFileSpec& spec);

    WORD GetSamplesFlag() const { return m_samplesFlag; }
    void SetSamplesFlag(WORD flag) { m_samplesFlag = flag; }
    const CStr& GetContextName() const { return m_contextName; }
    void SetContextName(const CStr& name) { m_contextName = name; }
    std::set<CStr>& GetAttributeColumns() { return m_attributeColumns; }
    WORD GetFileType() const { return m_fileType; }
    DWORD GetClearMask() const { return m_clearMask; }
    DWORD GetAcceptMask() const { return m_acceptMask; }

    // The status a file choice is checked with: attribute 3 of the file, 8 when it has none.
    static DWORD ReadStatusAttribute(const CFileSpec& spec);

    // --- the data a run could not save ---
    // The run takes the slot's sample: the file its path names now, what the file holds (kept in
    // the program and, for an end nobody answers, noted in the program folder) and the status the
    // sample has.
    void NoteRunStart(UINT i);
    // Where a run tells what became of its data (the unit's event log; empty: nowhere). These data
    // may outlive the unit: the views that show them go later.
    void SetEventLog(std::weak_ptr<NInstLog::CInstLogBase> log) { m_eventLog = std::move(log); }
    // The last save found another file under the path than the one the run took (one moved over
    // it). A path that could not be looked at names no other file: it is a failed save.
    bool IsFileReplaced(UINT i) const;
    // One save of the slot's sample in its own file, without a box. A replaced file is not
    // written, nor one whose path cannot be looked at now (a share out of reach for a moment): the
    // next save tries again. A sample whose save failed stays held, with its data, through every
    // release until a save succeeds or its data are let go (LetGoUnsaved).
    bool SaveRunSample(UINT i);
    bool IsUnsaved(UINT i) const;
    bool AnyUnsaved() const;
    // Why the slot's data are not in its file.
    CStr GetUnsavedReason(UINT i) const;
    // One line per unsaved sample: its file, its port and why; empty when all are saved.
    CStr DescribeUnsaved() const;
    // The whole sample saved under another name (it moves there); false, told, when it failed. The
    // sample's own file then holds what it held before the run. The sample's own name saves it
    // there, in place: the run's data are then the file's.
    bool SaveUnsavedAs(UINT i, const CFileSpec& spec);
    // How unsaved data came to be let go: the operator answered, or nobody could be asked (the
    // program closed by the system, the unit gone). The next start tells of the latter.
    enum class ELetGo { Asked, Unasked };
    // The slot's unsaved data go: the file, where it is still the one the run took, gets back what
    // it held before the run (every point and its status), the application log and the unit's
    // event log say what went, and the document is released. A file that cannot be put back now
    // is told and put back at the next start.
    void LetGoUnsaved(UINT i, ELetGo how = ELetGo::Asked);
    // What shows a sample's parts lets go of them before the sample goes with its unsaved data
    // (empty: nothing to do).
    void SetBeforeLetGo(std::function<void()> hook) { m_beforeLetGo = std::move(hook); }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
    // True, with one message saying why, for a sample a run could not save its data into: one
    // opened damaged (shown read-only) or held for reading only. A run must not take it, since
    // its data would be lost and every save would fail again.
    static bool RefuseUnwritable(const CSampleBase& sample);
    // The message id saying why the sample cannot be written; 0 when it can.
    static UINT UnwritableReason(const CSampleBase& sample);
    // Every unsaved sample saved once more, and let go where that fails.
    void SaveOrLetGoUnsaved();
    // What went of a slot's run, told once its file was put back or not.
    struct SLetGo {
        // The run's points the file does not hold.
        UINT points = 0;
        // Why the data were not saved.
        CStr unsavedReason;
        // 0 when the file holds again what it held before the run; otherwise why it does not
        // (CUnfinishedRuns::PutBack).
        int putBackError = 0;
    };
    // The application log and the unit's event log say what of the slot's run went unsaved.
    virtual void TellLetGo(UINT i, const CFileSpec& own, const SLetGo& what);
    // One save of a run's sample in its own file, without a box: the file's own report of a failed
    // save is held back (the run tells of it).
    virtual bool WriteRunSample(CSampleBase& sample);
    // The unit's event log, while it is there.
    std::shared_ptr<NInstLog::CInstLogBase> GetEventLog() const { return m_eventLog.lock(); }

private:
    bool HasAnyDocument() const;
    // The document of the file in the mode, of the given type (0: by the file's application);
    // empty when what was made is no sample.
    std::shared_ptr<CSampleBase> MakeSample(const CFileSpec& spec, int openMode, WORD fileType) const;
    // The container behind the editor window that shows the spec, when one does.
    static CContainer* FindEditor(const CFileSpec& spec);
    // False, with a message saying what to do, when a window the operator opened on the file
    // keeps it from the selection.
    bool MayTakeFromWindow(const CFileSpec& spec) const;
    // The slot's file, where it is still the one the run took, gets back what it held before the
    // run; told when it cannot now (the next start tries again). The document no longer writes
    // the file. 0, or why not (CUnfinishedRuns::PutBack).
    int PutBackFile(UINT i, const CFileSpec& own);
    // Whoever still holds the file put back (a window opened during the run) holds it as put back.
    static void FollowPutBack(const CFileSpec& own);
    static void FollowRunLetGo(Hub* hub, const CHubKey& key, CContainer* editor);
    // The run's data saved in the slot's own file after all; false, told, when that failed.
    bool SaveInPlace(UINT i);
    // Whether the spec names the file the slot's run took.
    bool IsOwnFile(UINT i, const CFileSpec& spec) const;
    // Where the unit's event log is kept; empty without one.
    std::string EventLogPath() const;
    // Without a copy of the file before the run: only the status the sample had.
    void PutBackStatus(UINT i);
    // What the slot's run measured that its file does not hold.
    UINT RunPointCount(UINT i) const;
    // The note of the slot's run in the program folder follows what became of its data.
    void NoteSaved(UINT i, bool saved);
    void ForgetRun(UINT i);

    DWORD m_clearMask;
    DWORD m_acceptMask;
    UINT m_slotCount;
    std::vector<CFileSpec> m_files;
    std::vector<std::shared_ptr<CSampleBase>> m_entries;
    std::vector<WORD> m_checkWords;
    std::vector<WORD> m_stateWords;
    std::vector<bool> m_placed;
    std::vector<DWORD> m_reserved1;
    std::vector<DWORD> m_reserved2;
    WORD m_samplesFlag = 0;
    CStr m_contextName;
    std::set<CStr> m_attributeColumns;
    WORD m_fileType;
    BYTE m_singleSlot;
    UINT m_selectedSlot = 0;

    // What a run left with a slot.
    struct SRunHold {
        // The file the run writes, as its path named it when the run took it (or, when it could not
        // be looked at then, at the first save that could).
        NPlatform::SFileIdentity identity;
        // The sample's status before the run marked it as analysing.
        WORD statusBefore = 0;
        // The copy of the file as it was before the run (CUnfinishedRuns); none when it could not
        // be made.
        CUnfinishedRuns::SCopy copy;
        // The points the sample held before the run.
        UINT pointsBefore = 0;
        // The run's note in the program folder.
        std::string notedPath;
        // The last save failed: its file error, or the file was replaced.
        bool unsaved = false;
        bool replaced = false;
        int error = 0;
    };
    std::weak_ptr<NInstLog::CInstLogBase> m_eventLog;
    std::function<void()> m_beforeLetGo;
    std::vector<SRunHold> m_runHolds;
};
