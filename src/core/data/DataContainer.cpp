#include "core/data/DataContainer.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>
#include <sstream>

WORD CBaseDataContainer::Read(std::istream& is) {
    const WORD result = ReadBody(is);
    if (result != 0 && is)
        return result;
    Clear();
    return 0;
}

WORD CBaseDataContainer::Write(std::ostream& os) {
    const WORD result = WriteBody(os);
    return os ? result : 0;
}

CDataContainer::CDataContainer(const CDataContainer& other)
    : CBaseDataContainer(other), m_version(other.m_version) {}

CDataContainer& CDataContainer::operator=(const CDataContainer& other) {
    if (this == &other)
        return *this;
    // One PopSnapshot after another, so that a class watching its undo points sees each go.
    while (HasSnapshot())
        PopSnapshot();
    CBaseDataContainer::operator=(other);
    m_version = other.m_version;
    return *this;
}

WORD CDataContainer::FailRead() {
    Clear();
    return 0;
}

WORD CDataContainer::Read(std::istream& is) {
    m_version = 0;
    if (!NStream::Read(is, m_version) || m_version == 0)
        return FailRead();
    if (m_version > GetVersion() && !AcceptVersion(m_version))
        return FailRead();
    const WORD result = ReadBody(is);
    // A body reader that reports success on a failed stream has read garbage.
    if (result == 0 || !is)
        return FailRead();
    return result;
}

WORD CDataContainer::Write(std::ostream& os) {
    m_version = GetVersion();
    if (!NStream::Write(os, m_version))
        return 0;
    const WORD result = WriteBody(os);
    return os ? result : 0;
}

WORD CDataContainer::ReadBody(std::istream& /*is*/) {
    return 0;
}

WORD CDataContainer::WriteBody(std::ostream& /*os*/) {
    return 0;
}

bool CDataContainer::PushSnapshot() {
    std::ostringstream image(std::ios::binary);
    const bool written = Write(image) != 0;
    // The whole written image is kept rather than GetSize bytes of it: a size that is off by some
    // bytes must not cut the undo point short or read past the image.
    m_snapshots.push_back(std::move(image).str());
    return written;
}

WORD CDataContainer::RestoreSnapshot() {
    if (m_snapshots.empty())
        return 0;
    std::istringstream image(m_snapshots.back(), std::ios::binary);
    return Read(image);
}

void CDataContainer::ClearSnapshots() {
    m_snapshots.clear();
}

void CDataContainer::PopSnapshot() {
    if (!m_snapshots.empty())
        m_snapshots.pop_back();
}

CReportDataItemBase* CDataContainer::AddSummaryReportItems(CReportTypeData* /*reportType*/,
                                                           CReportModel* /*model*/, int /*options*/,
                                                           CReportDataItemBase* after) {
    return after;
}

CReportDataItemBase* CDataContainer::AddReportItems(CReportTypeData* /*reportType*/, CReportModel* /*model*/,
                                                    CReportDataItemBase* after) {
    return after;
}
