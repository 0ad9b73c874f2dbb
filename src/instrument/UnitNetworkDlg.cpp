/*
 * Edits two IPv4 addresses as eight numeric fields, each bound to its own element of m_octets, and
 * turns four of them back into dotted text. Elements 0 to 3 are the first address and 4 to 7 the
 * second, in the order of kOctetControls.
 */
#include "instrument/UnitNetworkDlg.h"

#include "forms/fields/MMNumericEditField.h"

#include <boost/format.hpp>

namespace {

constexpr SNumberFormat kWholeNumber{0, 0, NUMBER_FIXED};

} // namespace

CUnitNetworkDlg::CUnitNetworkDlg(CWnd* parent, const BYTE* address1, const BYTE* address2, int unit)
    : CMMFormDialog(parent, kTemplate), m_unit(static_cast<unsigned short>(unit)) {
    for (std::size_t i = 0; i < 4; ++i) {
        // Octets are widened from BYTE so that the formatter prints numbers, not characters.
        m_octets[i] = address1[i];
        m_octets[i + 4] = address2[i];
    }
    for (std::size_t i = 0; i < kOctetControls.size(); ++i) {
        auto* field = new CMMNumericEditField<unsigned short>(kOctetControls[i], &m_octets[i], kWholeNumber,
                                                              kWholeNumber);
        field->SetLimits(0, 255);
        AddField(field);
    }
    auto* unitField =
        new CMMNumericEditField<unsigned short>(kUnitControl, &m_unit, kWholeNumber, kWholeNumber);
    unitField->SetLimits(1, 4);
    AddField(unitField);
}

CUnitNetworkDlg::~CUnitNetworkDlg() = default;

CStr CUnitNetworkDlg::GetAddressText(int address) const {
    // Any number other than 2 gives the first address.
    const std::size_t first = address == 2 ? 4 : 0;
    return CStr(FormatFromText(u"%1%.%2%.%3%.%4%") % m_octets[first] % m_octets[first + 1] %
                m_octets[first + 2] % m_octets[first + 3]);
}
