/*
 * Ties a unit to its stored diagnostic texts. An entry object owns the data bound to the unit's
 * file and opens the dialog on it; the installed factory makes such an entry from the unit's
 * configuration.
 */
#include "service/package/ProblemDiagnosticEntries.h"

#include "core/catalogue/FileManager.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "service/package/ProblemDiagnosticData.h"
#include "service/package/ProblemDiagnosticDlg.h"

namespace {

class CUnitProblemDiagnostic : public IUnitProblemDiagnostic {
public:
    explicit CUnitProblemDiagnostic(const CFileSpec& file) : m_data(GetFileCatalogue(), file) {}

    // Data that could not be bound answers false here and in WriteToFile, without a file access
    // being tried.
    bool ReadFromFile() override { return m_data.IsBound() && m_data.ReadFromFile(CFileSpec::NullSpec(), 0); }
    bool WriteToFile() override { return m_data.IsBound() && m_data.WriteToFile(CFileSpec::NullSpec()); }
    bool ShowDialog(CInstrumentSystemBase& unit) override {
        return ShowProblemDiagnosticDialog(m_data, unit, unit.GetSharedLog()) == 1;
    }
    CProblemDiagnosticData& Data() { return m_data; }

private:
    CProblemDiagnosticData m_data;
};

} // namespace

// Gives null for a unit without a configuration or without a path for this file.
std::unique_ptr<IUnitProblemDiagnostic>
CProblemDiagnosticEntries::MakeProblemDiagnostic(CInstrumentSystemBase& unit) {
    const auto config = unit.GetConfig();
    if (!config || config->GetProbDiagFileSpec().GetPath().IsEmpty())
        return nullptr;
    const CFileSpec& file = config->GetProbDiagFileSpec();
    // Asked before the entry is made, because its constructor opens the file and the answer could
    // differ afterwards.
    const bool existed = file.FileExists();
    auto entry = std::make_unique<CUnitProblemDiagnostic>(file);
    // A new unit's file is made at once, holding the empty texts.
    if (!existed && entry->Data().IsBound())
        entry->WriteToFile();
    return entry;
}

CProblemDiagnosticData* GetProblemDiagnosticData(IUnitProblemDiagnostic* entry) {
    // The cast also turns a null entry into null.
    auto* unitEntry = dynamic_cast<CUnitProblemDiagnostic*>(entry);
    return unitEntry ? &unitEntry->Data() : nullptr;
}

void InstallProblemDiagnosticPackage() {
    // Static because only its address is handed over, so it has to live on after this call.
    static CProblemDiagnosticEntries entries;
    CInstrumentSystemBase::SetServiceEntries(&entries);
}
