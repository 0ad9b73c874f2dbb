/*
 * Joins the record's stream handling to the header's fields, turning the header's bool results
 * into the record's WORD.
 */
#include "udr/models/DFTModelSpec.h"

CDFTModelSpec& CDFTModelSpec::operator=(const CDFTModelSpecBase& header) {
    CDFTModelSpecBase::operator=(header);
    return *this;
}

CDFTModelSpec& CDFTModelSpec::operator=(const CDFTModelSpec& other) {
    // Neither assignment touches m_editor; the target keeps its own.
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    CDFTModelSpecBase::operator=(other);
    return *this;
}

WORD CDFTModelSpec::ReadBody(std::istream& is) {
    return CDFTModelSpecBase::Read(is, GetVersionByte()) ? 1 : 0;
}

WORD CDFTModelSpec::WriteBody(std::ostream& os) {
    return CDFTModelSpecBase::Write(os) ? 1 : 0;
}
