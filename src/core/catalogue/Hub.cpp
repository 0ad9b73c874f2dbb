/*
 * Keeps a flat list of entries, each tying a client to a key and a status, and carries questions
 * and notices between the clients whose keys are equal. Register puts its question through
 * QueryAll before it writes an entry. The walks share one pattern: OtherActiveHolders copies the
 * matching clients, then IsActiveHolder checks each again just before its call, because OnQuery
 * and OnNotify run client code that may change the list meanwhile.
 */
#include "core/catalogue/Hub.h"

#include "core/catalogue/BaseMMI.h"
#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/DataRequest.h"

#include <algorithm>

Hub::~Hub() {
    // Walks m_attached rather than m_entries, so that a client holding no key is reached too.
    for (CBaseMMI* client : m_attached)
        client->m_hub = nullptr;
}

const CHubKey& Hub::EmptyKey() {
    static const CHubKey empty;
    return empty;
}

CHubKey Hub::Register(CBaseMMI* client, int kind, const CStr& name, int mode) {
    if (mode == HUB_NONE)
        return EmptyKey();
    CHubKey key{kind, name};
    CBaseRequest request(REQUEST_ACCESS, static_cast<DWORD>(mode), 0);
    // Only a refusal stops the registration. With no other active holder the walk yields
    // HUB_NO_OBJECTION, so the first client to ask for a key gets it.
    if (QueryAll(client, key, request) == HUB_REFUSE)
        return EmptyKey();
    // Looked up after the query, not before: an OnQuery handler may have changed m_entries, which
    // would leave an earlier pointer dangling.
    if (SEntry* entry = FindEntry(client, key))
        entry->status = mode;
    else
        m_entries.push_back({key, mode, client});
    return key;
}

void Hub::Unregister(CBaseMMI* client, const CHubKey& key) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& entry) {
        return entry.client == client && entry.key == key;
    });
    if (found != m_entries.end())
        m_entries.erase(found);
}

void Hub::RemoveClient(CBaseMMI* client) {
    // m_attached is left alone, so the destructor still reaches a client whose entries were
    // removed here.
    std::erase_if(m_entries, [client](const SEntry& entry) { return entry.client == client; });
}

int Hub::GetStatus(const CBaseMMI* client, const CHubKey& key) const {
    const SEntry* entry = FindEntry(client, key);
    return entry ? entry->status : HUB_NONE;
}

bool Hub::IsRegistered(CBaseMMI* client, const CHubKey& key) {
    return FindEntry(client, key) != nullptr;
}

bool Hub::IsRegistered(const CBaseMMI* client, const CHubKey& key) const {
    return FindEntry(client, key) != nullptr;
}

// Unlike Register, this asks no other holder. Setting HUB_PASSIVE takes the client out of the
// walks while its entry stays.
bool Hub::SetStatus(CBaseMMI* client, const CHubKey& key, int status) {
    SEntry* entry = FindEntry(client, key);
    if (!entry)
        return false;
    entry->status = status;
    return true;
}

CHubKey Hub::FindKey(int kind, const CStr& name) const {
    const CHubKey key{kind, name};
    // Passive entries count here, so a key can be found although no walk would call anyone for it.
    const bool held = std::any_of(m_entries.begin(), m_entries.end(),
                                  [&](const SEntry& entry) { return entry.key == key; });
    return held ? key : EmptyKey();
}

void Hub::CollectKeys(const CBaseMMI* client, std::vector<CHubKey>& keys) const {
    for (const SEntry& entry : m_entries) {
        if (entry.client == client)
            keys.push_back(entry.key);
    }
}

bool Hub::Notify(CBaseMMI* client, const CHubKey& key, CBaseRequest& event) {
    if (!FindEntry(client, key))
        return false;
    for (CBaseMMI* other : OtherActiveHolders(client, key)) {
        if (IsActiveHolder(other, key))
            other->OnNotify(key, event);
    }
    return true;
}

void Hub::NotifyHolders(const CHubKey& key, CBaseRequest& event) {
    for (CBaseMMI* holder : OtherActiveHolders(nullptr, key)) {
        if (IsActiveHolder(holder, key))
            holder->OnNotify(key, event);
    }
}

int Hub::Query(CBaseMMI* client, const CHubKey& key, CBaseRequest& request) {
    return FindEntry(client, key) ? QueryAll(client, key, request) : HUB_REFUSE;
}

int Hub::QueryAll(CBaseMMI* client, const CHubKey& key, CBaseRequest& request) {
    // Answers of 2, 1, 2 give HUB_ACCEPT; answers of 1, 0 give HUB_REFUSE and later holders are
    // not asked. The same request object goes to each holder in turn.
    int result = HUB_NO_OBJECTION;
    for (CBaseMMI* other : OtherActiveHolders(client, key)) {
        if (!IsActiveHolder(other, key))
            continue;
        const int answer = other->OnQuery(key, request);
        if (answer == HUB_REFUSE)
            return HUB_REFUSE;
        if (answer == HUB_ACCEPT)
            result = HUB_ACCEPT;
    }
    return result;
}

int Hub::RequestSubsetData(const CSubsetItem& asker, WORD type, const CStr& path, std::string& data) {
    const CHubKey key = FindKey(type, path);
    // Nobody holds the file, so there is no one to ask and data keeps what the caller put in it.
    if (key.IsEmpty())
        return HUB_NO_OBJECTION;
    // The asker is one of the holders when it is a hub client; it is not asked itself.
    auto* client = dynamic_cast<CBaseMMI*>(const_cast<CSubsetItem*>(&asker));
    CDataRequest request;
    const int answer = QueryAll(client, key, request);
    // Only an acceptance overwrites data; on the other answers the caller's string is unchanged.
    if (answer == HUB_ACCEPT)
        data = request.GetAnswer();
    return answer;
}

bool Hub::IsHeldByOther(const CBaseMMI* client, const CHubKey& key, int status) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const SEntry& entry) {
        return entry.client != client && entry.status == status && entry.key == key;
    });
}

std::vector<CBaseMMI*> Hub::OtherActiveHolders(const CBaseMMI* client, const CHubKey& key) const {
    std::vector<CBaseMMI*> holders;
    for (const SEntry& entry : m_entries) {
        if (entry.client != client && entry.status != HUB_PASSIVE && entry.key == key)
            holders.push_back(entry.client);
    }
    return holders;
}

bool Hub::IsActiveHolder(const CBaseMMI* client, const CHubKey& key) const {
    // The pointer is compared but not dereferenced, so the walks may pass a client destroyed since
    // their copy was made, provided its entries were removed.
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const SEntry& entry) {
        return entry.client == client && entry.status != HUB_PASSIVE && entry.key == key;
    });
}

Hub::SEntry* Hub::FindEntry(const CBaseMMI* client, const CHubKey& key) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& entry) {
        return entry.client == client && entry.key == key;
    });
    // Points into the vector, so it is valid only until an entry is added or erased.
    return found == m_entries.end() ? nullptr : &*found;
}

const Hub::SEntry* Hub::FindEntry(const CBaseMMI* client, const CHubKey& key) const {
    return const_cast<Hub*>(this)->FindEntry(client, key);
}
