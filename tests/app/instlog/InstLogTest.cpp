/*
 * Checks what the event log does with an entry apart from reading it back: the category it is kept
 * under, the observers that hear it, descriptor lookup, the factory that makes a view, and the
 * expansion of a template. Entries are watched through CRecordingObserver, and view requests
 * through CCountingFactory, which makes no window. Descriptors and template remaps are registered
 * through free functions, not on one log, so a test that adds some uses a category of its own or
 * clears them afterwards.
 */
#include "InstLogTestSupport.h"
#include "app/instlog/LogTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The log is given this object's address, so a test takes it out again before it goes out of
// scope.
class CRecordingObserver : public NInstLog::CObserver {
public:
    void OnEntry(const NInstLog::SEntry& entry) override {
        categories.push_back(entry.GetCategory());
        texts.push_back(entry.text.Value());
        // Runs after the entry is recorded, so a hook that removes the observer does not lose the
        // entry. Calling an empty std::function would throw, hence the check.
        if (onEntry)
            onEntry();
    }
    std::vector<int> categories;
    std::vector<std::u16string> texts;
    std::function<void()> onEntry;
};

class CCountingFactory : public NInstLog::CViewFactory {
public:
    CWnd* CreateView(NInstLog::CInstLogBase* log, CWnd*, RECT) override {
        lastLog = log;
        ++calls;
        return nullptr;
    }
    NInstLog::CInstLogBase* lastLog = nullptr;
    int calls = 0;
};

class InstLogTest : public testing::Test {
protected:
    CInstLogHome m_home;
    SUnitLog m_log;
};

TEST_F(InstLogTest, CategoriesWithoutDescriptorAreKeptAsZero) {
    CRecordingObserver observer;
    m_log.log->AddObserver(&observer);
    for (int category : {0, 1, 2, 3, 4, 5, 6, 7, -1, 100})
        m_log.log->AddEntry(category, CDateTime(), CStr(u"t"), 1);
    // 5 is the highest category kept as it is; 6, 7, -1 and 100 all become 0.
    EXPECT_EQ(observer.categories, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0, 0, 0}));
    m_log.log->RemoveObserver(&observer);
}

TEST_F(InstLogTest, HelpersAndTheWizardInterfaceWriteTheirCategories) {
    CRecordingObserver observer;
    m_log.log->AddObserver(&observer);
    // Called through the interface to show that the wizard's way in reaches the same observers.
    IInstrumentEventLog& wizardLog = *m_log.log;
    wizardLog.AddAnalysisEntry(CDateTime(), CStr(u"a"), 0);
    m_log.log->AddCalibrationEntry(CDateTime(), CStr(u"c"), 1);
    m_log.log->AddMessageEntry(CDateTime(), CStr(u"m"), 1);
    EXPECT_EQ(observer.categories, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(observer.texts, (std::vector<std::u16string>{u"a", u"c", u"m"}));
    m_log.log->RemoveObserver(&observer);
}

TEST_F(InstLogTest, ObserversHearEachEntryOnceAndNothingAfterLeaving) {
    CRecordingObserver first;
    CRecordingObserver second;
    m_log.log->AddObserver(&first);
    // Added twice on purpose: it must still hear "one" a single time.
    m_log.log->AddObserver(&first);
    m_log.log->AddObserver(&second);
    // An observer that leaves while it is told, and takes the other with it.
    first.onEntry = [&] {
        m_log.log->RemoveObserver(&first);
        m_log.log->RemoveObserver(&second);
    };
    m_log.log->AddMessageEntry(CDateTime(), CStr(u"one"), 1);
    // Whether the second observer hears "one" depends on the order of telling, which is left open
    // here; what counts is that its total does not grow with "two".
    const std::size_t secondHeard = second.texts.size();
    m_log.log->AddMessageEntry(CDateTime(), CStr(u"two"), 1);
    EXPECT_EQ(first.texts, (std::vector<std::u16string>{u"one"}));
    EXPECT_EQ(second.texts.size(), secondHeard);
    CRecordingObserver stranger;
    // Removing an observer that was never added must do no harm.
    m_log.log->RemoveObserver(&stranger);
}

TEST_F(InstLogTest, RegistriesKeepOneDescriptorPerKey) {
    std::vector<NInstLog::EventDescPtr> before;
    m_log.log->GetEventDescs(before);
    // Building another config must add no descriptors, so the two counts agree.
    CInstLogConfig second(std::make_shared<CTestUnit>());
    std::vector<NInstLog::EventDescPtr> after;
    second.GetEventDescs(after);
    EXPECT_EQ(after.size(), before.size());
    for (int k = 0; k < CInstLogConfig::kCategoryCount; ++k) {
        const auto desc = second.FindEventDesc(k, 1);
        EXPECT_EQ(desc->number, k);
        // The text ids follow the category numbers: category 2 has text 2822.
        EXPECT_EQ(desc->textId, 2820 + k);
        EXPECT_EQ(second.GetEventKey(k), NInstLog::EventKey(k, 1));
        EXPECT_FALSE(CStr(static_cast<UINT>(desc->textId)).IsEmpty());
    }
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), [](const auto& a, const auto& b) {
        return NInstLog::EventKey(a->category, a->eventId) < NInstLog::EventKey(b->category, b->eventId);
    }));
    // An unknown number falls back to the key of category 0, id 0.
    EXPECT_EQ(second.GetEventKey(-12345), NInstLog::EventKey(0, 0));
}

TEST_F(InstLogTest, FindEventDescPicksTheHighestIdOrTheNullDescriptor) {
    // A category of its own, so that the registry's other keys do not matter.
    for (int id : {1, 3, 2})
        NInstLog::RegisterEventDesc(NInstLog::SEventDesc(4000 + id, 40, id, 0, 0, 0));
    // A later registration of a key keeps the first.
    NInstLog::RegisterEventDesc(NInstLog::SEventDesc(4999, 40, 3, 0, 0, 0));
    // An id of -1 asks for the highest one. The ids were registered as 1, 3, 2, so neither the
    // first nor the last registered passes by luck.
    EXPECT_EQ(m_log.config->FindEventDesc(40, -1)->eventId, 3);
    EXPECT_EQ(m_log.config->FindEventDesc(40, -1)->number, 4003);
    EXPECT_EQ(m_log.config->FindEventDesc(40, 2)->number, 4002);
    // Category 0 in answer to a question about 40 is how the null descriptor shows.
    EXPECT_EQ(m_log.config->FindEventDesc(40, 7)->category, 0);
    EXPECT_EQ(m_log.config->FindEventDesc(41, -1)->category, 0);
    // 39 and 41 lie on either side of the filled category; the search must not slip into a
    // neighbour.
    EXPECT_EQ(m_log.config->FindEventDesc(39, -1)->category, 0);
}

TEST_F(InstLogTest, ViewsComeFromTheFactoryOfTheirKind) {
    // Without a factory the view is null, which callers have to expect.
    EXPECT_EQ(m_log.log->CreateView(nullptr, RECT{}, 0), nullptr);
    auto factory = std::make_shared<CCountingFactory>();
    // Set under -4 and found through -1, so these negative kinds share one factory, while kind 1
    // below does not reach it.
    m_log.config->SetViewFactory(factory, -4);
    m_log.log->CreateView(nullptr, RECT{}, -1);
    EXPECT_EQ(factory->calls, 1);
    EXPECT_EQ(factory->lastLog, m_log.log.get());
    m_log.log->CreateView(nullptr, RECT{}, 1);
    EXPECT_EQ(factory->calls, 1);
}

TEST_F(InstLogTest, FormattedEntriesExpandTheDescriptorsTemplate) {
    CRecordingObserver observer;
    m_log.log->AddObserver(&observer);
    // The null descriptor has no template to expand, so no entry is made even though a value is
    // given.
    m_log.log->AddFormattedEntry(NInstLog::MakeNullEventDesc(), CDateTime(), {1.0}, 1);
    EXPECT_TRUE(observer.texts.empty());

    // Descriptor number 2 read through a remap onto the category texts.
    NInstLog::AddLogTemplateRemap(0, 6, 2820);
    m_log.log->AddFormattedEntry(m_log.config->FindEventDesc(2, 1), CDateTime(), {}, 1);
    // Cleared before the ASSERT, so a failure there cannot leave the remap behind for other tests.
    NInstLog::ClearLogTemplateRemaps();
    ASSERT_EQ(observer.texts.size(), 1u);
    // Number 2 keeps its offset in the remap: 2820 + 2 = 2822.
    EXPECT_EQ(CStr(observer.texts[0]), CStr(2822u));
    EXPECT_EQ(observer.categories[0], 2);
    m_log.log->RemoveObserver(&observer);
}

} // namespace
