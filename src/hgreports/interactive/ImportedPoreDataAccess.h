#pragma once
// What the interactive editors need of the imported pore-size distributions that a sample's
// report options hold (CT2ReportOptions::GetImportedSets). The subsystem that owns them registers
// its implementation at start-up; until one is registered the editors offer the commands greyed
// and count no imported sets.
#include "core/text/Str.h"

class CDataContainer;
class CRSGraphCurveData;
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
    // The name of distribution index (empty outside the sets).
    virtual CStr GetDataSetName(const CDataContainer& /*sets*/, int /*index*/) const { return CStr(); }
    // Fills the curve's x and y columns with distribution index as plot kind plotKind (0
    // cumulative, 1 incremental, 2 per diameter, 3 per log diameter), the sizes in the active unit
    // of the small lengths; derivative is the report parameters' smoothing option. False (the
    // columns left empty) when the distribution or the kind gives nothing.
    virtual bool AddToGraphColumns(const CDataContainer& /*sets*/, int /*index*/,
                                   CRSGraphCurveData& /*curve*/, int /*plotKind*/,
                                   bool /*derivative*/) const {
        return false;
    }
};

// Answers the previous registration; null removes it.
IImportedPoreDataAccess* SetImportedPoreDataAccess(IImportedPoreDataAccess* access);
IImportedPoreDataAccess* GetImportedPoreDataAccess();
