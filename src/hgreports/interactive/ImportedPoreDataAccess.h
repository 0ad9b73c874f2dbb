#pragma once
// What the interactive editors need of the imported pore-size distributions that a sample's
// report options hold (CT2ReportOptions::GetImportedSets). The subsystem that owns them registers
// its implementation at start-up; until one is registered the editors offer the commands greyed
// and count no imported sets.
class CDataContainer;
class CWnd;

class IImportedPoreDataAccess {
public:
    virtual ~IImportedPoreDataAccess() = default;
    // How many distributions the sets hold.
    virtual int GetDataSetCount(const CDataContainer& sets) const = 0;
    // Pastes distributions from the clipboard into the sets; true when any was added.
    virtual bool PasteImportedPoreData(CDataContainer& sets, CWnd* parent) = 0;
    // The sets' editing dialog; true when the user changed them.
    virtual bool EditWithDialog(CDataContainer& sets, CWnd* parent) = 0;
};

// Answers the previous registration; null removes it.
IImportedPoreDataAccess* SetImportedPoreDataAccess(IImportedPoreDataAccess* access);
IImportedPoreDataAccess* GetImportedPoreDataAccess();
