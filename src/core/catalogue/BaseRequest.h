#pragma once
// A question or a notice passed through the change hub: what is asked (access to a key or the data
// behind it), in which mode, and a sub-kind that tells derived requests apart.
#include "platform/runtime/WinTypes.h"

enum ERequestKind : DWORD {
    REQUEST_ACCESS = 0,
    REQUEST_DATA = 1,
};

class CBaseRequest {
public:
    CBaseRequest(DWORD kind, DWORD mode, DWORD subKind) : m_kind(kind), m_mode(mode), m_subKind(subKind) {}
    virtual ~CBaseRequest() = default;

    DWORD GetKind() const { return m_kind; }
    DWORD GetMode() const { return m_mode; }
    DWORD GetSubKind() const { return m_subKind; }

private:
    DWORD m_kind;
    DWORD m_mode;
    DWORD m_subKind;
};
