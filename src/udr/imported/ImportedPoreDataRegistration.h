#pragma once
// Imported pore data joined to the rest of the program: every report options record holds a list
// of imported sets, and the graph item and the interactive pages reach them through the access
// registered here.
#include "hgreports/interactive/ImportedPoreDataAccess.h"

class CImportedPoreDataAccess : public IImportedPoreDataAccess {
public:
    int GetDataSetCount(const CDataContainer& sets) const override;
    bool PasteImportedPoreData(CDataContainer& sets, CWnd* parent) override;
    bool EditWithDialog(CDataContainer& sets, CWnd* parent) override;
    CStr GetDataSetName(const CDataContainer& sets, int index) const override;
    // Sizes in the active unit of the small lengths; the cumulative curve grows from the largest
    // pore size, as an intrusion curve does.
    bool AddToGraphColumns(const CDataContainer& sets, int index, CRSGraphCurveData& curve, int plotKind,
                           bool derivative) const override;
};

// Installs the report options' list factory and the access; the program calls it once at start.
// Answers nothing: both stay to the end of the process.
void InstallImportedPoreData();
