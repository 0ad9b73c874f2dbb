/*
 * Replaces parts of a service test from other files and writes parts out, keeping document and
 * window in agreement. Before a read, the current content is serialized to memory; if the read
 * fails, those bytes are read back. A single part is handled with its editor, which is refreshed
 * and marked modified, while importing all settings touches only the document and leaves the
 * window to the caller.
 */
#include "service/editors/ScrPartImport.h"

#include "core/data/DataContainer.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/editors/MMIEditor.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/editors/ScrEditorParts.h"

#include <cerrno>
#include <sstream>

namespace {

// Null for any other kind of subset, which ImportScrPart then refuses before reading.
CDataContainer* ScrLargePartOf(CScrSegmentSubset& subset) {
    if (auto* conditions = dynamic_cast<CScrAnalysisCond*>(&subset))
        return &conditions->GetScript();
    if (auto* options = dynamic_cast<CScrReportOpt*>(&subset))
        return &options->GetList();
    return nullptr;
}

void RefreshScrEditorWindow(CMMIEditor& editor) {
    // Refreshes the whole container where there is one, since other pages may show the same data.
    if (CContainer* container = editor.GetContainer())
        container->RefreshAll();
    else
        editor.RefreshAll();
}

// The information record is plain: its stored form is all of it.
class CScrInfoSnapshot {
public:
    explicit CScrInfoSnapshot(CScrSampleInfo& info) : m_info(info) {
        std::ostringstream os(std::ios::binary);
        m_info.Write(os);
        m_bytes = std::move(os).str();
    }
    void Restore() {
        std::istringstream is(m_bytes, std::ios::binary);
        m_info.Read(is);
    }

private:
    CScrSampleInfo& m_info;
    std::string m_bytes;
};

} // namespace

CScrPartSnapshot::CScrPartSnapshot(CScrSegmentSubset& subset, CDataContainer& part)
    : m_subset(subset), m_part(part), m_name(subset.GetText()) {
    std::ostringstream os(std::ios::binary);
    m_part.Write(os);
    m_bytes = std::move(os).str();
}

// The snapshot holds references, so the subset and its part must still exist here.
void CScrPartSnapshot::Restore() {
    m_subset.SetText(m_name);
    std::istringstream is(m_bytes, std::ios::binary);
    m_part.Read(is);
}

bool ImportScrPart(CMMIEditor& editor, CScrSegmentSubset& subset, const CFileSpec& spec) {
    CDataContainer* part = ScrLargePartOf(subset);
    if (!part)
        return false;
    CScrPartSnapshot before(subset, *part);
    constexpr int kScrPartReadMode = 3;
    // Either sign counts as failure: a false result or the read-failed flag.
    if (!subset.ReadFromFile(spec, kScrPartReadMode) || subset.IsReadFailed()) {
        // Fetched before the restore, so that the message reports the failed read.
        const int error = subset.GetFileError();
        before.Restore();
        RefreshScrEditorWindow(editor);
        // A failure without an error code is reported as EIO.
        PostFileErrorMessage(error != 0 ? error : EIO, spec);
        return false;
    }
    RefreshScrEditorWindow(editor);
    editor.SetModified(true);
    return true;
}

bool SaveScrPartAs(CMMIEditor& editor, CCoordSubset& subset, const CFileSpec& spec) {
    // Brings what is still only in the fields into the document before it is written.
    editor.CommitData();
    if (subset.WriteToFile(spec)) {
        // The window's document moved to the file written: the window goes with it, as after
        // File > Save As, or the next Save would write a file its title does not name.
        CContainer* container = editor.GetContainer();
        CContainer* root = container ? container->GetRoot() : nullptr;
        // Saving the conditions from a page inside a test's window fails the first comparison,
        // because that window's document is the test, so the window keeps its file.
        if (root && root->GetDataObject() == &subset && subset.GetFileSpec() == spec)
            root->FollowDocumentFile();
        return true;
    }
    NScrEditorParts::ShowWriteFailed(editor.GetWnd());
    editor.SetModified(true);
    return false;
}

bool ImportScrTestSettings(CScrSample& test, const CFileSpec& spec) {
    CScrSampleInfo* info = test.GetInfo();
    CScrAnalysisCond* conditions = test.GetConditions();
    CScrReportOpt* options = test.GetReportOptions();
    if (!info || !conditions || !options)
        return false;
    // All three snapshots are taken before the import, because it can fail after replacing some of
    // the parts.
    CScrInfoSnapshot infoBefore(*info);
    CScrPartSnapshot conditionsBefore(*conditions, conditions->GetScript());
    CScrPartSnapshot optionsBefore(*options, options->GetList());
    if (test.ImportSettings(spec, 0))
        return true;
    infoBefore.Restore();
    conditionsBefore.Restore();
    optionsBefore.Restore();
    return false;
}
