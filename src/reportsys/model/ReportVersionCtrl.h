#pragma once
// The two words written ahead of a report object's record (a class mark and a version), and the
// version found when the record was last read, so that readers can branch to older layouts.
#include "platform/runtime/WinTypes.h"

class CReportVersionCtrl {
public:
    CReportVersionCtrl(WORD mark, WORD version) : m_mark(mark), m_version(version), m_readVersion(version) {}

    WORD GetRecordMark() const { return m_mark; }
    WORD GetRecordVersion() const { return m_version; }
    WORD GetReadVersion() const { return m_readVersion; }
    void SetReadVersion(WORD version) { m_readVersion = version; }

private:
    WORD m_mark;
    WORD m_version;
    WORD m_readVersion;
};
