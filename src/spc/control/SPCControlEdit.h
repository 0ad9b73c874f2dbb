#pragma once
// The editor of a control-chart report (form 1141): the report base's settings, the x-axis type,
// and one button per chart slot that opens the chart's editor, with the chosen variables' names
// beside them. OK needs a chart with a variable and a sample file (or folder mode).
#include "forms/views/MessageFormDlg.h"

#include <array>

class CMMStaticField;
class CSPCControl;
class CSPCReportSubEdit;
struct zEvent;

class CSPCControlEdit : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1141;
    static constexpr int kFirstAxisButton = 1332;
    static constexpr int kLastAxisButton = 1336;
    static constexpr std::array<int, 3> kChartButtons{1271, 1285, 1301};
    static constexpr std::array<int, 3> kChartNames{1317, 1321, 1324};
    static constexpr int kHidden = 1343;
    static constexpr UINT kIdsNoVariable = 2643;
    static constexpr UINT kIdsNoSample = 2644;

    CSPCControlEdit(CWnd* parent, CSPCControl* report);

    bool AttachFields() override;
    bool CanCloseWithOK() override;
    // The destination as it was when the editor opened.
    bool CanCancel() override;

    // Opens the editor of the chart in the slot and shows the names again.
    void EditChart(std::size_t slot);

private:
    void ShowNames();
    INT OnAxisType(zEvent* event);

    CSPCControl* m_report;
    CSPCReportSubEdit* m_base = nullptr;
    WORD m_axisType = 0;
    std::array<CMMStaticField*, 3> m_names{};
};
