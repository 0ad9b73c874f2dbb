#pragma once
// The unit's network settings: the four octets of each of the two addresses the unit reported,
// and the unit's number (shown only). The caller sends what the operator accepted.
#include "core/text/Str.h"
#include "forms/views/MMFormDialog.h"

#include <array>

template <class T> class CMMNumericEditField;

class CUnitNetworkDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1161;
    static constexpr int kUnitControl = 1257;
    static constexpr std::array<int, 8> kOctetControls{1260, 1261, 1263, 1264, 1265, 1266, 1267, 1270};

    CUnitNetworkDlg(CWnd* parent, const BYTE* address1, const BYTE* address2, int unit);
    ~CUnitNetworkDlg() override;

    // "%d.%d.%d.%d" of address 1 or 2 as the dialog holds it.
    CStr GetAddressText(int address) const;

private:
    std::array<unsigned short, 8> m_octets{};
    unsigned short m_unit;
};
