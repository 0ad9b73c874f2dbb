/*
 * Exercises how a Hub settles which clients may hold a file or a subset in which mode: a
 * registration is put to the clients already holding the same key, and their answers decide
 * whether it is granted. Scripted clients play the holders. They give a preset answer and record
 * what they were asked or told, so the tests check both the outcome and who was consulted. Kind 0
 * keys the file itself, kSample and kMethod a subset under the same path. The last tests put a
 * document bound through the real catalogue in the holder's place.
 */
#include "CatalogueTestSupport.h"

#include "core/catalogue/DataRequest.h"

#include <memory>

using namespace NCatalogueTest;

namespace {

const CStr kPath = Text("/data/a.smp");

CHubKey FileKey() {
    return CHubKey{0, kPath};
}

TEST(HubTest, KeysThatOnlyCollateAlikeNameDifferentFiles) {
    Hub hub;
    CScriptedClient holder(&hub);
    CScriptedClient other(&hub);
    // The first two spell the same visible name, once with the single code point U+00E9 and once
    // as e plus the combining accent U+0301. The third hides a zero-width space. A comparison by
    // collation may call them equal, although they are different file names.
    const CStr composed(u"/data/Caf\u00e9.smp");
    const CStr decomposed(u"/data/Cafe\u0301.smp");
    const CStr zeroWidth(u"/data/Caf\u200b\u00e9.smp");
    ASSERT_FALSE(hub.Register(&holder, 0, composed, HUB_EXCLUSIVE).IsEmpty());
    EXPECT_TRUE(hub.FindKey(0, decomposed).IsEmpty());
    EXPECT_TRUE(hub.FindKey(0, zeroWidth).IsEmpty());
    EXPECT_FALSE(hub.IsRegistered(&holder, CHubKey{0, decomposed}));
    // Nobody holds the other files, so nobody is asked about them.
    holder.answer = HUB_REFUSE;
    // If the hub took this for the composed name, the holder would be asked, refuse, and the
    // returned key would be empty.
    EXPECT_FALSE(hub.Register(&other, 0, decomposed, HUB_EXCLUSIVE).IsEmpty());
    EXPECT_FALSE(hub.Register(&other, 0, zeroWidth, HUB_EXCLUSIVE).IsEmpty());
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_FALSE((CHubKey{0, composed} == CHubKey{0, decomposed}));
    EXPECT_TRUE((CHubKey{0, composed} == CHubKey{0, CStr(u"/data/Caf\u00e9.smp")}));
}

TEST(HubTest, ModeZeroRegistersNothing) {
    Hub hub;
    CScriptedClient client(&hub);
    EXPECT_TRUE(hub.Register(&client, 0, kPath, 0).IsEmpty());
    // An empty key is also what a refusal returns, so the entry itself is checked too.
    EXPECT_FALSE(hub.IsRegistered(&client, FileKey()));
    EXPECT_TRUE(hub.FindKey(0, kPath).IsEmpty());
}

TEST(HubTest, ARefusalReturnsTheEmptyKeyAndLeavesTheEntryAlone) {
    Hub hub;
    CScriptedClient holder(&hub);
    CScriptedClient asker(&hub);
    ASSERT_EQ(hub.Register(&holder, 0, kPath, HUB_EXCLUSIVE), FileKey());
    // An exclusive entry does not keep a reader out by itself; the holder's answer decides, and
    // its default one does not refuse.
    ASSERT_EQ(hub.Register(&asker, 0, kPath, HUB_READ), FileKey());

    holder.answer = HUB_REFUSE;
    EXPECT_TRUE(hub.Register(&asker, 0, kPath, HUB_WRITE).IsEmpty());
    EXPECT_EQ(hub.GetStatus(&asker, FileKey()), HUB_READ);
    // The holder was asked once for the granted HUB_READ and once for the refused HUB_WRITE. Its
    // own registration asked nobody.
    ASSERT_EQ(holder.queried.size(), 2u);
    EXPECT_EQ(holder.queried.back().second, static_cast<DWORD>(HUB_WRITE));

    // The asker above already had an entry to keep; a refused newcomer must not gain one.
    CScriptedClient newcomer(&hub);
    EXPECT_TRUE(hub.Register(&newcomer, 0, kPath, HUB_READ).IsEmpty());
    EXPECT_FALSE(hub.IsRegistered(&newcomer, FileKey()));
}

TEST(HubTest, RegisteringAgainUpdatesTheStatus) {
    Hub hub;
    CScriptedClient client(&hub);
    hub.Register(&client, 0, kPath, HUB_READ);
    // The same client and key again: the mode is replaced in place, and the client is not asked
    // about its own entry.
    hub.Register(&client, 0, kPath, HUB_EDIT_WRITE);
    std::vector<CHubKey> keys;
    hub.CollectKeys(&client, keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(hub.GetStatus(&client, FileKey()), HUB_EDIT_WRITE);
    EXPECT_TRUE(client.queried.empty()) << "nobody else holds the key";
}

TEST(HubTest, KeysDifferByKindAndName) {
    Hub hub;
    CScriptedClient client(&hub);
    hub.Register(&client, 0, kPath, HUB_READ);
    hub.Register(&client, kSample, kPath, HUB_SUBSET);
    hub.Register(&client, 0, Text("/data/b.smp"), HUB_WRITE);
    EXPECT_EQ(hub.GetStatus(&client, FileKey()), HUB_READ);
    EXPECT_EQ(hub.GetStatus(&client, CHubKey{kSample, kPath}), HUB_SUBSET);
    EXPECT_EQ(hub.GetStatus(&client, CHubKey{kMethod, kPath}), HUB_NONE);
    EXPECT_EQ(hub.FindKey(kSample, kPath), (CHubKey{kSample, kPath}));
    EXPECT_TRUE(hub.FindKey(kMethod, kPath).IsEmpty());

    // Removes the file key only; the subset key with the same path stays until RemoveClient drops
    // the rest.
    hub.Unregister(&client, FileKey());
    EXPECT_FALSE(hub.IsRegistered(&client, FileKey()));
    EXPECT_TRUE(hub.IsRegistered(&client, CHubKey{kSample, kPath}));
    hub.RemoveClient(&client);
    std::vector<CHubKey> keys;
    hub.CollectKeys(&client, keys);
    EXPECT_TRUE(keys.empty());
}

TEST(HubTest, SetStatusNeedsAnEntry) {
    Hub hub;
    CScriptedClient client(&hub);
    // Without an entry the call fails instead of creating one; only Register adds a client.
    EXPECT_FALSE(hub.SetStatus(&client, FileKey(), HUB_WRITE));
    hub.Register(&client, 0, kPath, HUB_READ);
    EXPECT_TRUE(hub.SetStatus(&client, FileKey(), HUB_WRITE));
    EXPECT_EQ(hub.GetStatus(&client, FileKey()), HUB_WRITE);
}

TEST(HubTest, NotifyReachesTheOtherActiveHoldersOnly) {
    Hub hub;
    CScriptedClient sender(&hub), active(&hub), passive(&hub), elsewhere(&hub), outsider(&hub);
    hub.Register(&sender, 0, kPath, HUB_EXCLUSIVE);
    hub.Register(&active, 0, kPath, HUB_READ);
    hub.Register(&passive, 0, kPath, HUB_PASSIVE);
    hub.Register(&elsewhere, 0, Text("/data/b.smp"), HUB_READ);
    CBaseRequest event(7, 0, 0);

    EXPECT_TRUE(hub.Notify(&sender, FileKey(), event));
    EXPECT_EQ(active.notified.size(), 1u);
    EXPECT_TRUE(sender.notified.empty());
    EXPECT_TRUE(passive.notified.empty());
    EXPECT_TRUE(elsewhere.notified.empty());

    EXPECT_FALSE(hub.Notify(&outsider, FileKey(), event));
    // The count is still the one from the sender's notification above.
    EXPECT_EQ(active.notified.size(), 1u) << "a client without an entry reaches nobody";
}

struct SWalkCase {
    std::vector<int> answers;
    int expected;
    std::size_t asked; // how many were asked before the walk ended
};

class HubQueryWalkTest : public ::testing::TestWithParam<SWalkCase> {};

TEST_P(HubQueryWalkTest, CombinesTheAnswersInRegistrationOrder) {
    const SWalkCase& c = GetParam();
    Hub hub;
    CScriptedClient asker(&hub);
    // The hub is given plain pointers, so each client lives in its own allocation and keeps its
    // address when the vector grows.
    std::vector<std::unique_ptr<CScriptedClient>> holders;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        holders.push_back(std::make_unique<CScriptedClient>(&hub));
        ASSERT_FALSE(hub.Register(holders.back().get(), 0, kPath, HUB_READ).IsEmpty());
    }
    // Registering a holder asks those before it. The answers are therefore set only once all are
    // in, or a 0 would block the next registration, and the records are cleared so that only the
    // walk below is counted.
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        holders[i]->answer = c.answers[i];
        holders[i]->queried.clear();
    }

    CBaseRequest request(REQUEST_ACCESS, HUB_WRITE, 0);
    // The asker holds no entry here; unlike Query, QueryAll does not require one.
    EXPECT_EQ(hub.QueryAll(&asker, FileKey(), request), c.expected);
    std::size_t asked = 0;
    for (auto& holder : holders)
        asked += holder->queried.size();
    EXPECT_EQ(asked, c.asked);
}

// A 0 ends the walk with a refusal, even after an acceptance: {1, 0, 1} stops after two holders. A
// 1 turns the result into an acceptance but the walk goes on, so {2, 1, 2} asks all three. A 2, or
// an unknown answer such as 7, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, HubQueryWalkTest,
    ::testing::Values(SWalkCase{{}, HUB_NO_OBJECTION, 0}, SWalkCase{{2, 2}, HUB_NO_OBJECTION, 2},
                      SWalkCase{{2, 1, 2}, HUB_ACCEPT, 3}, SWalkCase{{1, 0, 1}, HUB_REFUSE, 2},
                      SWalkCase{{0, 1}, HUB_REFUSE, 1}, SWalkCase{{7, 2}, HUB_NO_OBJECTION, 2}));

TEST(HubTest, PassiveHoldersAreNotAsked) {
    Hub hub;
    // The passive client would refuse, so asking it by mistake would show in the result as well as
    // in its record.
    CScriptedClient asker(&hub), passive(&hub, HUB_REFUSE);
    hub.Register(&passive, 0, kPath, HUB_PASSIVE);
    CBaseRequest request(REQUEST_ACCESS, HUB_EXCLUSIVE, 0);
    EXPECT_EQ(hub.QueryAll(&asker, FileKey(), request), HUB_NO_OBJECTION);
    EXPECT_TRUE(passive.queried.empty());
}

TEST(HubTest, QueryNeedsTheAskerToHoldTheKey) {
    Hub hub;
    CScriptedClient asker(&hub), holder(&hub, HUB_ACCEPT);
    hub.Register(&holder, 0, kPath, HUB_READ);
    CBaseRequest request(REQUEST_ACCESS, HUB_READ, 0);
    // The holder would accept, so this refusal comes from the asker's missing entry.
    EXPECT_EQ(hub.Query(&asker, FileKey(), request), HUB_REFUSE);
    hub.Register(&asker, 0, kPath, HUB_READ);
    EXPECT_EQ(hub.Query(&asker, FileKey(), request), HUB_ACCEPT);
}

TEST(HubTest, AClientThatLeavesDuringAWalkIsNotAsked) {
    Hub hub;
    CScriptedClient asker(&hub);
    auto first = std::make_unique<CScriptedClient>(&hub);
    auto second = std::make_unique<CScriptedClient>(&hub, HUB_REFUSE);
    hub.Register(first.get(), 0, kPath, HUB_READ);
    hub.Register(second.get(), 0, kPath, HUB_READ);
    // The second client is destroyed while the first is being asked. The walk must notice that it
    // has gone before reaching it, or it would call a dead object; its refusal would also change
    // the result.
    first->onQuery = [&] { second.reset(); };
    CBaseRequest request(REQUEST_ACCESS, HUB_READ, 0);
    EXPECT_EQ(hub.QueryAll(&asker, FileKey(), request), HUB_NO_OBJECTION);
}

TEST(HubTest, ADestroyedClientLeavesTheHub) {
    Hub hub;
    auto client = std::make_unique<CScriptedClient>(&hub);
    hub.Register(client.get(), 0, kPath, HUB_READ);
    // Destroying the client must take its entries along, or the hub would keep a dangling pointer.
    client.reset();
    EXPECT_TRUE(hub.FindKey(0, kPath).IsEmpty());
}

TEST(HubTest, AClientMayOutliveItsHub) {
    auto hub = std::make_unique<Hub>();
    CScriptedClient client(hub.get());
    hub->Register(&client, 0, kPath, HUB_READ);
    // The hub goes first and must clear the client's pointer to it, because the client is
    // destroyed only at the end of the test.
    hub.reset();
    EXPECT_EQ(client.GetHub(), nullptr);
}

// A data request finds the holders of the subset key and leaves the asker out.
class CAnsweringClient : public CScriptedClient {
public:
    CAnsweringClient(Hub* hub, std::string data)
        : CScriptedClient(hub, HUB_ACCEPT), m_data(std::move(data)) {}
    // Registering a second holder also sends an access request here; only a data request gets the
    // text. The base call is made for its record, and its answer is dropped.
    int OnQuery(const CHubKey& key, CBaseRequest& request) override {
        CScriptedClient::OnQuery(key, request);
        auto* dataRequest = dynamic_cast<CDataRequest*>(&request);
        if (!dataRequest)
            return HUB_NO_OBJECTION;
        dataRequest->StartAnswer() << m_data;
        return HUB_ACCEPT;
    }

private:
    std::string m_data;
};

TEST(HubTest, RequestSubsetDataAsksTheOtherHoldersOfTheSubset) {
    Hub hub;
    CPayloadItem plainItem(kSample, {});
    std::string data;
    EXPECT_EQ(hub.RequestSubsetData(plainItem, kSample, kPath, data), HUB_NO_OBJECTION) << "nobody holds it";

    CAnsweringClient longer(&hub, "a longer first answer");
    CAnsweringClient shorter(&hub, "second");
    hub.Register(&longer, kSample, kPath, HUB_SUBSET);
    hub.Register(&shorter, kSample, kPath, HUB_SUBSET);
    // Both holders are asked in turn, since an acceptance does not end the walk, and the later
    // answer replaces the earlier one.
    EXPECT_EQ(hub.RequestSubsetData(plainItem, kSample, kPath, data), HUB_ACCEPT);
    EXPECT_EQ(data, "second") << "the stream holds one answer, not the tail of an earlier one";
    ASSERT_FALSE(longer.queried.empty());
    EXPECT_EQ(longer.queried.back().first, (CHubKey{kSample, kPath}));
}

// The hub cases of a data object that edits its file exclusively, through the real catalogue.
class HubObjectTest : public CCatalogueTest {};

TEST_F(HubObjectTest, AnExclusiveEditorRefusesMode4AcceptsMode3AndDoesNotObjectToMode9) {
    MakeFile("a.smp", {{kSample, "disk"}});
    CTestDoc editor(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    ASSERT_TRUE(editor.IsBound());
    const CHubKey fileKey = editor.GetFileKey();

    struct SCase {
        int mode;
        int answer;
    };
    for (const SCase& c : {SCase{HUB_EXCLUSIVE, HUB_REFUSE}, SCase{HUB_READ, HUB_ACCEPT},
                           SCase{HUB_WRITE, HUB_NO_OBJECTION}}) {
        CBaseRequest request(REQUEST_ACCESS, static_cast<DWORD>(c.mode), 0);
        EXPECT_EQ(editor.OnQuery(fileKey, request), c.answer) << "mode " << c.mode;
    }

    CScriptedClient other(&catalogue);
    // The same three answers seen through the catalogue: only the refusal yields an empty key,
    // while acceptance and no objection both grant the mode.
    EXPECT_TRUE(catalogue.Register(&other, 0, fileKey.name, HUB_EXCLUSIVE).IsEmpty());
    EXPECT_EQ(catalogue.Register(&other, 0, fileKey.name, HUB_READ), fileKey);
    EXPECT_EQ(catalogue.Register(&other, 0, fileKey.name, HUB_WRITE), fileKey);
}

TEST_F(HubObjectTest, AReaderAcceptsASecondExclusiveEditor) {
    MakeFile("a.smp", {{kSample, "disk"}});
    CTestDoc reader(&catalogue, Spec("a.smp"), HUB_READ, kSample);
    CBaseRequest request(REQUEST_ACCESS, HUB_EXCLUSIVE, 0);
    EXPECT_EQ(reader.OnQuery(reader.GetFileKey(), request), HUB_ACCEPT);
    CDataRequest data;
    // A data request for the file key is not a question of access, so the reader that accepted
    // above stays neutral.
    EXPECT_EQ(reader.OnQuery(reader.GetFileKey(), data), HUB_NO_OBJECTION);
}

TEST_F(HubObjectTest, AnUnboundObjectHasNoObjection) {
    CTestDoc unbound(&catalogue, kSample);
    CBaseRequest request(REQUEST_ACCESS, HUB_EXCLUSIVE, 0);
    // An object bound to no file has no stake in whichever key it is asked about, even for
    // exclusive access.
    EXPECT_EQ(unbound.OnQuery(CHubKey{0, Text("/x")}, request), HUB_NO_OBJECTION);
}

} // namespace
