// The editor of a service test's histogram item.

#include "service/report/ScrRptHistogramEditor.h"

#include "core/catalogue/ScriptFamily.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/ServiceStrings.h"

#include <algorithm>
#include <limits>

namespace {

// Edits a histogram item through copies held in members: the fields are bound to those members and
// Accept passes them to the item's SetRange and SetSlot. In m_choices 0 stands for none and a
// variable's entry is its place among the offered ones plus one. AddSlotChoices and Accept both
// depend on that shift.
constexpr SNumberFormat kWholeNumber{0, 0, NUMBER_FIXED};
constexpr SNumberFormat kBound{0, 6, NUMBER_SIGNIFICANT};

} // namespace

CScrRptHistogramEditor::CScrRptHistogramEditor(CWnd* parent, CScrRptHistogram& item,
                                               const CScrRecording* recording)
    : CScrRptItemEditor(parent, kTemplate, item, recording), m_item(item), m_linear(item.IsLinear() ? 1 : 0),
      m_bins(item.GetBins()), m_low(item.GetLow()), m_high(item.GetHigh()) {
    AddRadio(kLogarithmic, kLinear, m_linear);
    auto* bins = new CMMNumericEditField<unsigned short>(kBins, &m_bins, kWholeNumber, kWholeNumber);
    // This is the only limit on the bin count here, as SetRange stores whatever it is given.
    bins->SetLimits(10, 1024);
    AddField(bins);
    const double huge = std::numeric_limits<float>::max();
    auto* low = new CMMNumericEditField<double>(kLow, &m_low, kBound, kBound);
    low->SetLimits(-huge, huge);
    AddField(low);
    auto* high = new CMMNumericEditField<double>(kHigh, &m_high, kBound, kBound);
    high->SetLimits(-huge, huge);
    AddField(high);
    for (int s = 0; s < CScrRptHistogram::kSlots; ++s)
        AddSlotChoices(s);
}

void CScrRptHistogramEditor::AddSlotChoices(int slot) {
    int& choice = m_choices[slot];
    const auto found =
        std::find(OfferedVariables().begin(), OfferedVariables().end(), m_item.GetVariable(slot));
    const bool shown = (slot == 0 || m_item.IsSlotOn(slot)) && found != OfferedVariables().end();
    // The variable at place 3 becomes entry 4. Slot 0 can also get the none value, when its
    // variable is not offered, though its list has no such entry.
    choice = shown ? 1 + static_cast<int>(found - OfferedVariables().begin()) : kChoiceNone;
    auto* combo = new CMMComboBoxTypedField<int>(kSlotFirst + slot, &choice);
    if (slot > 0)
        combo->AddItem(CStr(kIdsScrChoiceNone), kChoiceNone, choice == kChoiceNone);
    AddVariableItems(*combo, 1, choice);
    AddField(combo);
}

bool CScrRptHistogramEditor::Accept() {
    StoreTitle();
    m_item.SetRange(m_linear != 0, m_low, m_high, m_bins);
    for (int s = 0; s < CScrRptHistogram::kSlots; ++s) {
        const int choice = m_choices[s];
        // For the none entry this wraps round to the largest size_t, so it never names a place in
        // the list.
        const std::size_t place = static_cast<std::size_t>(choice - 1);
        if (choice == kChoiceNone || place >= OfferedVariables().size()) {
            // Slot 0 keeps its variable when nothing was chosen; the others go off.
            m_item.SetSlot(s, false, m_item.GetVariable(s));
            continue;
        }
        m_item.SetSlot(s, true, OfferedVariables()[place]);
    }
    return true;
}
