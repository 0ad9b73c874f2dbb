#pragma once
// Helpers for tests that change the program's active units or watch their changes.
#include "core/units/BaseUnits.h"
#include "core/units/BaseUnitsNotify.h"

#include <string>
#include <vector>

// Puts the program's active units back as they were when the scope ends, so that no test sees
// another test's choices.
class CActiveUnitsRestore {
public:
    CActiveUnitsRestore() : m_saved(CBaseUnits::Instance().GetActiveUnits()) {}
    ~CActiveUnitsRestore() { CBaseUnits::Instance().GetActiveUnits() = m_saved; }
    CActiveUnitsRestore(const CActiveUnitsRestore&) = delete;
    CActiveUnitsRestore& operator=(const CActiveUnitsRestore&) = delete;

private:
    CActiveUnitsArray m_saved;
};

// Records every notification it gets, tagged with its name, into a shared log.
class CRecordingObserver : public CBaseUnitsNotify {
public:
    CRecordingObserver(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}

    void OnUnitChanged(CUnitsType family, short code) override {
        m_log.push_back(m_name + ":" + std::to_string(family.GetTypeId()) + "=" + std::to_string(code));
    }
    void OnUnitsChanged() override { m_log.push_back(m_name + ":all"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};
