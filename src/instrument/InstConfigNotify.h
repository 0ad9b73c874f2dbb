#pragma once
// An observer of a unit's manual-control flag; it registers itself when made and keeps the
// configuration alive while it exists.
#include <memory>

class CInstConfigBase;

class CInstConfigNotify {
public:
    explicit CInstConfigNotify(std::shared_ptr<CInstConfigBase> config);
    virtual ~CInstConfigNotify();
    CInstConfigNotify(const CInstConfigNotify&) = delete;
    CInstConfigNotify& operator=(const CInstConfigNotify&) = delete;

    CInstConfigBase* GetConfig() const { return m_config.get(); }

    virtual void OnManualControl(bool /*on*/) {}

private:
    std::shared_ptr<CInstConfigBase> m_config;
};
