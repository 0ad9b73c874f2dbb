#pragma once
// A hub client that is also a stored data container with a subset type.
#include "core/catalogue/BaseMMI.h"
#include "core/storage/SubsetFileLinks.h"

class CFileMMI : public CBaseMMI, public CSubsetItem {
public:
    explicit CFileMMI(Hub* hub) : CBaseMMI(hub) {}

    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    WORD GetSubsetType() const override = 0;
};
