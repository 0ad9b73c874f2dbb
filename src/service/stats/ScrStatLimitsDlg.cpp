// The limits dialog of the statistics items.

#include "service/stats/ScrStatLimitsDlg.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"

namespace {

// Lets the operator edit the four bounds of one statistic in a modal form. The constructor builds
// a box, a number and a message field per bound and ties the last two to the box; Run shows the
// form and copies the messages back on OK. The entry is held by reference and must outlive the
// dialog.
constexpr double kStatLimitMagnitude = 999999.999999999;

} // namespace

CScrStatLimitsDlg::CScrStatLimitsDlg(CWnd* parent, SScrStatEntry& entry, int width, int decimals)
    : CMessageFormDlg(parent, kTemplate), m_entry(entry), m_messages(entry.message) {
    const SNumberFormat format{width, decimals, NUMBER_FIXED};
    for (int k = 0; k < SScrStatEntry::LIMIT_COUNT; ++k) {
        // Three consecutive control numbers per bound: k = 2 gives 1643 for the box, 1644 for the
        // value and 1645 for the message.
        const int id = kFirstControl + 3 * k;
        auto* box = new CMMCheckField(id, &m_entry.on[static_cast<std::size_t>(k)]);
        auto* value = new CMMNumericEditField<double>(id + 1, &m_entry.limit[static_cast<std::size_t>(k)],
                                                      format, format);
        value->SetLimits(-kStatLimitMagnitude, kStatLimitMagnitude);
        auto* message = new CMMTextEditField(id + 2, &m_messages[static_cast<std::size_t>(k)]);
        AddField(box);
        AddField(value);
        AddField(message);
        box->EnableWhenChecked(value, true);
        box->EnableWhenChecked(message, true);
    }
}

bool CScrStatLimitsDlg::Run() {
    if (!RunModal())
        return false;
    m_entry.message = m_messages;
    return true;
}
