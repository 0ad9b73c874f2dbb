#pragma once
// An observer of a unit's configuration: told when the information dialog opens and closes and
// when the busy state changes. It keeps the configuration alive while it exists.
#include "platform/runtime/WinTypes.h"

#include <memory>

class CInstConfigBase;
class CMMFormDialog;

class CInstConfigData {
public:
    explicit CInstConfigData(std::shared_ptr<CInstConfigBase> config);
    virtual ~CInstConfigData();
    CInstConfigData(const CInstConfigData&) = delete;
    CInstConfigData& operator=(const CInstConfigData&) = delete;

    // Joins the configuration's list once.
    void Attach();
    void Detach();
    bool IsAttached() const { return m_attached != 0; }
    CInstConfigBase* GetConfig() const { return m_config.get(); }

    // Before the dialog runs: an observer may add its own fields to it.
    virtual void OnInfoDialogOpen(CMMFormDialog& /*dialog*/) {}
    virtual void OnInfoDialogOk() {}
    virtual void OnInfoDialogCancel() {}
    virtual void OnBusyChanged(bool /*busy*/) {}

private:
    WORD m_attached = 0;
    std::shared_ptr<CInstConfigBase> m_config;
};
