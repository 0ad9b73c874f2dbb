#pragma once
// The unit as its event log sees it: the serial number, the unit number, the Hardware folder, the
// state file and the unit's INI section, all from the unit's configuration.
#include "app/instlog/InstLogBase.h"
#include "instrument/InstConfigBase.h"

#include <memory>

class CInstLogUnit : public NInstLog::IUnitConfig {
public:
    explicit CInstLogUnit(std::shared_ptr<CInstConfigBase> config) : m_config(std::move(config)) {}

    CStr GetSerial() const override { return m_config->GetSerial(); }
    CFileSpec GetHardwareFolder() const override { return m_config->GetHardwareFolder(); }
    void ReadUnitString(const CStr& key, CStr& out, const CStr& defaultText) const override {
        m_config->ReadUnitString(key, out, defaultText);
    }
    void WriteUnitString(const CStr& key, const CStr& value) const override {
        m_config->WriteUnitString(key, value);
    }
    CFileSpec GetStateFileSpec() const override { return m_config->GetStateFileSpec(); }
    int GetUnitNumber() const override { return m_config->GetUnitNumber(); }

private:
    std::shared_ptr<CInstConfigBase> m_config;
};
