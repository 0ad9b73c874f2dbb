#pragma once
// The scaling of one graph axis: automatic or between a fixed minimum and maximum, linear or
// logarithmic. The limits keep the formatter of the value they bound.
#include "core/data/DataContainer.h"
#include "core/units/FormattedNumeric.h"

class CGraphAxisSubEditor;
class CMMBaseView;

enum ELogLinearAxis : WORD {
    AXIS_LINEAR = 0,
    AXIS_LOGARITHMIC = 1,
};

class CGraphAxisOptions : public CDataContainer {
public:
    // Automatic, with the general axis formatter.
    CGraphAxisOptions();
    // Automatic, with the formatter and value of the quantity the axis shows.
    explicit CGraphAxisOptions(const TFormattedNumeric<double>& descriptor);
    CGraphAxisOptions(const CGraphAxisOptions& other);
    CGraphAxisOptions& operator=(const CGraphAxisOptions& other);

    // Limits, scaling and kind, with the limits' formatters.
    void Assign(const CGraphAxisOptions& other);

    // Automatic, the limits at their formatters' ends, linear.
    void Clear() override;
    std::size_t GetSize() const override { return 21; }
    BYTE GetVersion() const override { return 2; }

    static const TFormatter<double>& AxisFormatter();

    // A sub-editor of these options on the view (which owns it), remembered in editor. Control ids
    // are relative to baseId; the linear/logarithmic pair only with withAxisKind.
    CGraphAxisSubEditor* CreateEditor(CMMBaseView* view, int baseId, bool withAxisKind);

    WORD autoScale = 1;
    TFormattedNumeric<double> minimum;
    TFormattedNumeric<double> maximum;
    WORD axisKind = AXIS_LINEAR;
    CGraphAxisSubEditor* editor = nullptr;
    DWORD defaultFlag = 0;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
