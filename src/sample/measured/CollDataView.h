// The measured data of a sample: the point table, the collected-data header and record, the
// penetrometer with its blank correction, and reading measured points from text.
#pragma once
// What a view that draws a sample's collected data while a run delivers it is told.
class CT2CollectedData;

class CCollDataView {
public:
    virtual ~CCollDataView() = default;
    virtual void OnCollectedDataChanged(CT2CollectedData& data) = 0;
    // The data go away; the view lets go of them.
    virtual void OnCollectedDataDeleted(CT2CollectedData& /*data*/) {}
};
