#pragma once
// The editor of a service test's graph item: its title and show-if rule, which records it plots,
// points and lines, the horizontal axis (record time, time since the first record or a variable)
// and for each axis its variable, range and scale. Cancel puts the item back as it was.
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptItemEditor.h"

#include <array>
#include <vector>

class CScrRptGraphEditor : public CScrRptItemEditor {
public:
    static constexpr UINT kTemplate = 1127;
    enum EControl : int {
        kShowPoints = 1667,
        kShowLines = 1710,
        kAutoFirst = 1720,
        kMinimumFirst = 1730,
        kMaximumFirst = 1750,
        kSlotFirst = 1760,
        kScaleFirst = 1770,
    };
    static constexpr int kSlots = CScrRptGraph::kSlots;

    // The recording (may be null) limits the variables offered to its own.
    CScrRptGraphEditor(CWnd* parent, CScrRptGraph& item, const CScrRecording* recording);

protected:
    void UpdateEnables() override;
    bool Accept() override;

private:
    // The entries before the variables in a slot's list: two times for slot 0, none for 2-6.
    static int LeadingEntries(int slot) { return slot == 0 ? 2 : (slot == 1 ? 0 : 1); }
    void AddSlotChoices(int slot);

    CScrRptGraph& m_item;
    short m_showPoints;
    short m_showLines;
    std::array<int, kSlots> m_choices{};
    std::array<short, kSlots> m_auto{};
    std::array<double, kSlots> m_minimum{};
    std::array<double, kSlots> m_maximum{};
    std::array<unsigned short, kSlots> m_linear{};
};
