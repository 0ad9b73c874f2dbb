#pragma once
// An object known by a name: report types are keyed by it in the model, items carry one.
#include "core/text/Str.h"

class CNamedObject {
public:
    CNamedObject() = default;
    explicit CNamedObject(const CStr& name) : m_name(name) {}
    virtual ~CNamedObject() = default;

    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }

private:
    CStr m_name;
};
