#pragma once
// The change hub: the switchboard through which the open copies of a document learn of each other.
// Every client registers under a key {kind, name} with a status, asks the other holders of the key
// before it takes a mode, tells them when it changed, and may ask one of them for its unsaved copy.
#include "core/storage/SubsetFileLinks.h"

#include <set>
#include <string>
#include <vector>

class CBaseMMI;
class CBaseRequest;

// The statuses a client holds a key in (also the modes asked for).
enum EHubStatus : int {
    HUB_NONE = 0,             // no entry
    HUB_SUBSET = 1,           // subset key registered by Bind
    HUB_PASSIVE = 2,          // skipped by Notify and QueryAll
    HUB_READ = 3,             // read access
    HUB_EXCLUSIVE = 4,        // exclusive editing
    HUB_SPC_DATA = 7,         // keeping a sample's SPC values (only their subset and attribute 7 are
                              // written, into a file others may hold); the collected-data write request
    HUB_WRITE = 9,            // write access
    HUB_EDIT_DETACHED = 10,   // editing whose result is not written back to this file
    HUB_EDIT_WRITE = 11,      // editing with write access
    HUB_ATTRIBUTES_ONLY = 512 // the catalogue reading a file's attributes
};

// The answers of OnQuery and of the hub's walks.
enum EHubAnswer : int {
    HUB_REFUSE = 0,
    HUB_ACCEPT = 1,
    HUB_NO_OBJECTION = 2,
};

class Hub : public ISubsetFileHub {
public:
    Hub() = default;
    // Clients that outlive the hub are cut loose from it rather than left pointing at it.
    ~Hub() override;
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // The key {kind, name}, after every other holder was asked with an access request for the mode;
    // the empty key for mode 0 and on a refusal (an existing entry then keeps its status). A client
    // that already holds the key takes the mode as its new status.
    CHubKey Register(CBaseMMI* client, int kind, const CStr& name, int mode);
    // Removes the client's first entry for the key.
    void Unregister(CBaseMMI* client, const CHubKey& key);
    void RemoveClient(CBaseMMI* client);
    // 0 when the client has no entry for the key.
    int GetStatus(const CBaseMMI* client, const CHubKey& key) const;
    bool IsRegistered(CBaseMMI* client, const CHubKey& key) override;
    bool IsRegistered(const CBaseMMI* client, const CHubKey& key) const;
    bool SetStatus(CBaseMMI* client, const CHubKey& key, int status) override;
    // The key when any client holds it, else the empty key.
    CHubKey FindKey(int kind, const CStr& name) const;
    void CollectKeys(const CBaseMMI* client, std::vector<CHubKey>& keys) const;

    // Tells every other active holder of the key; false when the caller holds no entry for it.
    virtual bool Notify(CBaseMMI* client, const CHubKey& key, CBaseRequest& event);
    // Tells every active holder of the key what the hub itself learnt of it (no holder sent it).
    void NotifyHolders(const CHubKey& key, CBaseRequest& event);
    // QueryAll for a holder of the key, else a refusal.
    virtual int Query(CBaseMMI* client, const CHubKey& key, CBaseRequest& request);
    // Asks every other active holder of the key in registration order: a refusal ends the walk with
    // 0; otherwise 1 when any accepted, else 2.
    virtual int QueryAll(CBaseMMI* client, const CHubKey& key, CBaseRequest& request);

    int RequestSubsetData(const CSubsetItem& asker, WORD type, const CStr& path, std::string& data) override;

    static const CHubKey& EmptyKey();

    // A client other than this one holds the key in that status.
    bool IsHeldByOther(const CBaseMMI* client, const CHubKey& key, int status) const;

private:
    friend class CBaseMMI;

    struct SEntry {
        CHubKey key;
        int status = HUB_NONE;
        CBaseMMI* client = nullptr;
    };

    // The other clients to ask about a key, taken before the first is asked: an answer may change
    // the list, and a client that left meanwhile is not asked.
    std::vector<CBaseMMI*> OtherActiveHolders(const CBaseMMI* client, const CHubKey& key) const;
    bool IsActiveHolder(const CBaseMMI* client, const CHubKey& key) const;
    SEntry* FindEntry(const CBaseMMI* client, const CHubKey& key);
    const SEntry* FindEntry(const CBaseMMI* client, const CHubKey& key) const;

    void Attach(CBaseMMI* client) { m_attached.insert(client); }
    void Detach(CBaseMMI* client) { m_attached.erase(client); }

    std::vector<SEntry> m_entries;
    // Every client made on this hub, entries or not.
    std::set<CBaseMMI*> m_attached;
};
