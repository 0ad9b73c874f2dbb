#pragma once
// A client of the change hub. It leaves the hub (every entry removed) when it is destroyed.
#include "core/storage/SubsetFileLinks.h"

class CBaseRequest;
class Hub;

class CBaseMMI {
public:
    explicit CBaseMMI(Hub* hub = nullptr);
    virtual ~CBaseMMI();
    CBaseMMI(const CBaseMMI&) = delete;
    CBaseMMI& operator=(const CBaseMMI&) = delete;

    // Another holder of the key changed something.
    virtual void OnNotify(const CHubKey& key, CBaseRequest& event);
    // 0 refuse, 1 accept, 2 no objection.
    virtual int OnQuery(const CHubKey& key, CBaseRequest& request);

    // Null once the hub itself is gone.
    Hub* GetHub() const { return m_hub; }

protected:
    Hub* m_hub = nullptr;

private:
    friend class Hub;
};
