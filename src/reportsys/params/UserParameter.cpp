// User parameters: the named values a lab adds to its reports, and their list.
// Free of windows, like the rest of this library.

#include "reportsys/params/UserParameter.h"

#include "core/data/ByteStream.h"
#include "reportsys/model/ReportStrings.h"

#include <istream>
#include <ostream>
#include <string>

CUserParameter::CUserParameter() {
    Reset();
}

CUserParameter::CUserParameter(const CUserParameter& other)
    : CDataContainer(other), m_name(other.m_name), m_value(other.m_value), m_hidden(other.m_hidden) {}

CUserParameter& CUserParameter::operator=(const CUserParameter& other) {
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    m_name = other.m_name;
    m_value = other.m_value;
    m_hidden = other.m_hidden;
    return *this;
}

void CUserParameter::Reset() {
    m_name = CStr(kIdsUserParameterName);
    m_value = 0;
    m_hidden = 1;
}

// Reads into locals first, so a record that breaks off leaves the parameter's fields as they were.
WORD CUserParameter::ReadBody(std::istream& is) {
    CStr name;
    if (GetVersionByte() >= 2)
        name.Read(is);
    else
        name.ReadNarrow(is, kOldNameBytes);
    double value = 0;
    WORD hidden = 0;
    // The result of reading the name is not looked at above, so the stream's state is tested here
    // before the value is read.
    if (!is || !NStream::Read(is, value) || !NStream::Read(is, hidden))
        return 0;
    m_name = name;
    m_value = value;
    m_hidden = hidden;
    return 1;
}

// The order must match ReadBody. GetSize counts 8 bytes for the value, 2 for the flag and 1 for
// the version, so a field added here has to be added in both.
WORD CUserParameter::WriteBody(std::ostream& os) {
    m_name.Write(os);
    NStream::Write(os, m_value);
    NStream::Write(os, m_hidden);
    return os ? 1 : 0;
}

void CUserParameterList::Reset() {
    for (WORD i = 0; i < GetCount(); ++i) {
        CUserParameter& entry = (*this)[i];
        // Restores the plain name before the number is appended; without it a second call would
        // give "name 1 1".
        entry.Reset();
        const std::string number = " " + std::to_string(i + 1);
        entry.m_name += CStr(std::u16string(number.begin(), number.end()));
    }
}

CUserParameter& CUserParameterList::Entry(WORD index) {
    // Indexes past the end share one object, so a change made through the reference shows at the
    // next such index.
    return index < GetCount() ? (*this)[index] : m_default;
}
