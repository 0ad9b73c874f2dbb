#pragma once
// The hub client that an editor or a container embeds: it hands the hub's notices and questions
// to its owner, so that the owner needs no hub base of its own.
#include "core/catalogue/BaseMMI.h"

template <class T> class NotifyMMI : public CBaseMMI {
public:
    NotifyMMI(Hub* hub, T* owner) : CBaseMMI(hub), m_owner(owner) {}

    void OnNotify(const CHubKey& key, CBaseRequest& event) override { m_owner->OnNotify(key, event); }
    int OnQuery(const CHubKey& key, CBaseRequest& request) override { return m_owner->OnQuery(key, request); }

private:
    T* m_owner;
};
