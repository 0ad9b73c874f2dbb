/*
 * Tests how a step list is compiled into script records, stored to a stream and edited within its
 * limits. Append puts a step into the list and registers its recording in the list's collector;
 * BuildScript then writes framed records into a script buffer, and Records, Types and At read them
 * back for comparison. The collector links these parts: it gives compiled records their definition
 * numbers, and its use counts follow inserts, removals and reads. The step prototypes must be
 * registered first, because Make clones them.
 */
#include "scripts/compiler/ScrAnlScript.h"
#include "ScriptTestSupport.h"
#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlGenerate.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrStepFamily.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace NScriptTest;

namespace {

class ScrAnlScriptTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStepPrototypesT300(); }

    // The clone carries the prototype's defaults, such as the text "REM " of a new comment. The
    // type must be registered, as the lookup's result is used unchecked.
    static std::unique_ptr<CScrAnlStep> Make(WORD type) { return GetStepPrototype(type)->Clone(); }

    // Appends a step and registers its recording, as the editor does.
    static CScrAnlStep* Append(CScrAnlScript& list, std::unique_ptr<CScrAnlStep> step) {
        // InsertAt takes ownership and leaves step null, so the plain pointer is kept for the
        // registration and for the caller. The list must still have room for the step.
        CScrAnlStep* raw = step.get();
        list.InsertAt(std::move(step), list.GetCount());
        // Registering enters the recording's name in the collector, where BuildScript finds its
        // definition; a recording left out makes the build fail.
        raw->RegisterRecording(list.GetCollector());
        return raw;
    }

    static std::unique_ptr<CScrAnlStep> Recording(const char* name, std::initializer_list<int> vars) {
        auto step = std::make_unique<CScrAnlRecordStart>();
        CStr n;
        n = name;
        step->GetData().SetName(n);
        for (int v : vars)
            step->GetData().Select(v, true);
        return step;
    }
};

TEST_F(ScrAnlScriptTest, EmptyListCompilesToTheStartRecordAlone) {
    CScrAnlScript list;
    CScrScriptT410 s(256);
    list.BuildScript(s);
    EXPECT_EQ(Types(s), std::vector<int>{0x7FF0});
    EXPECT_TRUE(s.IsDownloadable());
}

// A frame is a 4-byte type, a 4-byte payload length and the payload, low byte first. Each step is
// preceded by a 0x7FFD marker holding its index from 0. The wait of 10 s becomes 10000 ms, which
// is 0x2710 and so stored as 0x10, 0x27.
TEST_F(ScrAnlScriptTest, RepeatWaitEndCompilesToTheExactRecords) {
    CScrAnlScript list;
    auto repeat = RepeatTimes(3);
    auto end = repeat->CreateEndStep();
    auto wait = WaitSeconds(10);
    Append(list, std::move(repeat));
    Append(list, std::move(wait));
    Append(list, std::move(end));

    CScrScriptT410 s(256);
    list.BuildScript(s);
    const std::vector<BYTE> expected = {
        0xF0, 0x7F, 0, 0, 0, 0, 0, 0,                               // start
        0xFD, 0x7F, 0, 0, 8, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0, // step 0
        0xF2, 0x7F, 0, 0, 8, 0, 0, 0, 3,    0,    0, 0, 0, 0, 0, 0, // repeat 3
        0xFD, 0x7F, 0, 0, 8, 0, 0, 0, 1,    0,    0, 0, 0, 0, 0, 0, // step 1
        22,   0,    0, 0, 8, 0, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0, // wait 10000 ms
        0xFD, 0x7F, 0, 0, 8, 0, 0, 0, 2,    0,    0, 0, 0, 0, 0, 0, // step 2
        0xF3, 0x7F, 0, 0, 0, 0, 0, 0,                               // end
    };
    EXPECT_EQ(Bytes(s), expected);
}

// The text index counts the comment too, though a comment emits no record beyond its marker. The
// comment takes index 0, so the prompts carry 1 and 2, stored at payload offset 4.
TEST_F(ScrAnlScriptTest, PromptCarriesTheRunningTextIndex) {
    CScrAnlScript list;
    Append(list, Make(CScrAnlStep::kComment));
    auto prompt = std::make_unique<CScrAnlWaitStep>();
    prompt->m_mode = CScrAnlWaitStep::kPrompt;
    prompt->m_prompt = u"first";
    auto second = std::make_unique<CScrAnlWaitStep>(*prompt);
    second->m_prompt = u"second";
    Append(list, std::move(prompt));
    Append(list, std::move(second));
    CScrScriptT410 s(512);
    list.BuildScript(s);
    const auto r = Records(s);
    // start, marker, (comment emits nothing), marker, 23, marker, 23
    ASSERT_EQ(Types(s), (std::vector<int>{0x7FF0, 0x7FFD, 0x7FFD, 23, 0x7FFD, 23}));
    EXPECT_EQ(At<std::int32_t>(r[3].payload, 4), 1);
    EXPECT_EQ(At<std::int32_t>(r[5].payload, 4), 2);
    EXPECT_EQ(list.GetText(0), CStr(u"REM "));
    EXPECT_EQ(list.GetText(2), CStr(u"second"));
    EXPECT_TRUE(list.GetText(3).IsEmpty());
}

// Ordinal order compares character codes: "C" (0x43) comes before "a" (0x61) and "b" (0x62), so
// they are numbered 0, 1 and 2. The steps stand in the order b, a, C, which gives 2, 1, 0.
TEST_F(ScrAnlScriptTest, DefinitionsAreNumberedInOrdinalNameOrder) {
    CScrAnlScript list;
    Append(list, Recording("b", {0}));
    Append(list, Make(CScrAnlStep::kRecordStop));
    Append(list, Recording("a", {1}));
    Append(list, Make(CScrAnlStep::kRecordStop));
    Append(list, Recording("C", {0, 3}));
    Append(list, Make(CScrAnlStep::kRecordStop));
    CScrScriptT410 s(1024);
    list.BuildScript(s);
    std::vector<int> arrays;
    for (const SRecord& r : Records(s)) {
        if (r.type == 0x7FF8) {
            EXPECT_EQ(At<WORD>(r.payload, 0), 3);
        }
        // A 0x7FFA record holds the number of its definition as a word at offset 4.
        if (r.type == 0x7FFA)
            arrays.push_back(At<WORD>(r.payload, 4));
    }
    EXPECT_EQ(arrays, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(s.IsDownloadable());
}

TEST_F(ScrAnlScriptTest, RecordStartEmitsDeclarationAndList) {
    CScrAnlScript list;
    auto start = Recording("Continuous", {0, 3});
    static_cast<CScrAnlRecordStart*>(start.get())->m_interval = 0.5;
    Append(list, std::move(start));
    CScrScriptT410 s(512);
    list.BuildScript(s);
    const auto r = Records(s);
    ASSERT_EQ(Types(s), (std::vector<int>{0x7FF0, 0x7FFD, 0x7FF8, 0x7FF9, 0x7FFA}));
    EXPECT_EQ(r[2].payload, (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[3].payload, (std::vector<BYTE>{0, 0, 2, 0, 0, 0, 0, 0}));
    // The interval of 0.5 s becomes 500 ms, which is 0x1F4. Then come definition 0, the count 2
    // and the variables 0 and 3 as words, and zeros fill the payload up to 16 bytes.
    EXPECT_EQ(r[4].payload, (std::vector<BYTE>{0xF4, 1, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0}));
}

// 128 definitions are accepted and 129 set the error flag. HasOverflow must stay false, which
// shows that the flag comes from the count and not from a full buffer.
TEST_F(ScrAnlScriptTest, ErrorFlagAboveOneHundredTwentyEightDefinitions) {
    for (int n : {128, 129}) {
        SCOPED_TRACE(n);
        CScrAnlScript list;
        for (int i = 0; i < n; ++i)
            Append(list, Recording(("r" + std::to_string(1000 + i)).c_str(), {0}));
        CScrScriptT410 s(CScrScriptBase::kRunScriptSize);
        list.BuildScript(s);
        EXPECT_FALSE(s.HasOverflow());
        EXPECT_EQ(s.HasError(), n > 128);
    }
}

// Array 0 belongs to "known", so falling back to 0 would file "stray" under another recording's
// definition. The build flags an error and leaves out the list record, which is why just one
// 0x7FFA is counted.
TEST_F(ScrAnlScriptTest, UnknownRecordingNameFailsInsteadOfWritingArrayZero) {
    CScrAnlScript list;
    Append(list, Recording("known", {0}));
    // Inserted without registering: the collector has no definition of its name.
    list.InsertAt(Recording("stray", {1}), list.GetCount());
    CScrScriptT410 s(512);
    list.BuildScript(s);
    EXPECT_TRUE(s.HasError());
    EXPECT_FALSE(s.IsDownloadable());
    int lists = 0;
    for (const SRecord& r : Records(s))
        lists += r.type == 0x7FFA;
    EXPECT_EQ(lists, 1);
}

// Steps with the same name and variables share one entry that counts its users: 2 after both
// appends, 1 after the first removal, and the entry goes with the second.
TEST_F(ScrAnlScriptTest, UseCountsFollowInsertAndRemove) {
    CScrAnlScript list;
    Append(list, Recording("x", {0, 3}));
    Append(list, Recording("x", {0, 3}));
    ASSERT_EQ(list.GetCollector().GetCount(), 1);
    EXPECT_EQ(list.GetCollector().Find(CStr(u"x"))->GetRefCount(), 2);
    list.RemoveAt(0);
    ASSERT_NE(list.GetCollector().Find(CStr(u"x")), nullptr);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCollector().GetCount(), 0);
}

TEST_F(ScrAnlScriptTest, CapacityGrowsByTen) {
    CScrAnlScript list;
    for (int i = 0; i < 10; ++i)
        Append(list, Make(CScrAnlStep::kComment));
    EXPECT_EQ(list.GetCapacity(), 10);
    Append(list, Make(CScrAnlStep::kComment));
    EXPECT_EQ(list.GetCapacity(), 20);
    // Index 99 lies past the end of the 11 steps, so the step is dropped and the count stays.
    list.InsertAt(Make(CScrAnlStep::kComment), 99);
    EXPECT_EQ(list.GetCount(), 11);
}

// Read registers recordings itself, so the collector holds "keep" although nothing was appended to
// back. GetSize must match the exact number of bytes that Write puts out.
TEST_F(ScrAnlScriptTest, StreamRoundTripKeepsStepsAndRebuildsTheCollector) {
    CScrAnlScript list;
    Append(list, Recording("keep", {2}));
    Append(list, Make(CScrAnlStep::kRecordStop));
    auto gen = Make(CScrAnlStep::kGenerateHP);
    static_cast<CScrAnlGenerate*>(gen.get())->m_target = 123.5;
    Append(list, std::move(gen));
    std::stringstream ss;
    ASSERT_NE(list.Write(ss), 0);
    EXPECT_EQ(ss.str().size(), list.GetSize());

    CScrAnlScript back;
    ASSERT_NE(back.Read(ss), 0);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.StepAt(0)->GetRecordingName(), CStr(u"keep"));
    EXPECT_EQ(back.StepAt(1)->GetTypeId(), CScrAnlStep::kRecordStop);
    EXPECT_EQ(back.StepAt(2)->GetTypeId(), CScrAnlStep::kGenerateHP);
    EXPECT_EQ(static_cast<CScrAnlGenerate*>(back.StepAt(2))->m_target, 123.5);
    EXPECT_EQ(back.GetCollector().GetCount(), 1);
}

// Bytes of a stored list with the given tag, family version and steps (type id + raw stream).
std::string StoredList(const char* tag, WORD familyVersion,
                       const std::vector<std::pair<WORD, std::string>>& steps) {
    std::stringstream ss;
    NStream::Write<BYTE>(ss, 2);
    CStr t;
    t = tag;
    t.Write(ss);
    NStream::Write(ss, familyVersion);
    NStream::Write(ss, static_cast<WORD>(steps.size()));
    for (const auto& [type, body] : steps) {
        NStream::Write(ss, type);
        // The body is written with its own length, so zero bytes in it survive and a case can cut
        // a step short.
        ss.write(body.data(), static_cast<std::streamsize>(body.size()));
    }
    return ss.str();
}

// A refused read empties the list. "type 17" follows a valid step, yet that step does not stay
// either, and the recording "before", held ahead of the read, is gone from list and collector too.
TEST_F(ScrAnlScriptTest, ForeignOrNewerOrUnknownListsAreRefusedAsAWhole) {
    const std::string terminate(1, '\x01');
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"good", StoredList("T300", 1, {{13, terminate}, {12, terminate}}), true},
        {"newer family", StoredList("T300", 2, {{13, terminate}}), false},
        {"other tag", StoredList("T400", 1, {{13, terminate}}), false},
        {"type 17", StoredList("T300", 1, {{13, terminate}, {17, terminate}}), false},
        {"short step", StoredList("T300", 1, {{7, std::string("\x01\x00", 2)}}), false},
        {"empty", StoredList("T300", 1, {}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScrAnlScript list;
        Append(list, Recording("before", {0}));
        std::stringstream ss(c.bytes);
        EXPECT_EQ(list.Read(ss) != 0, c.ok);
        if (!c.ok) {
            EXPECT_EQ(list.GetCount(), 0);
            EXPECT_EQ(list.GetCollector().GetCount(), 0);
        }
    }
}

TEST_F(ScrAnlScriptTest, VersionOneListReadsItsTagFromThirtyTwoNarrowBytes) {
    std::stringstream ss;
    NStream::Write<BYTE>(ss, 1);
    std::string tag("T300");
    // The tag field has a fixed width of 32 bytes, so the four letters are padded with zeros; a
    // shorter field would shift the family version and all that follows.
    tag.resize(32, '\0');
    ss.write(tag.data(), 32);
    NStream::Write<WORD>(ss, 1);
    NStream::Write<WORD>(ss, 1);
    NStream::Write<WORD>(ss, 14);
    NStream::Write<BYTE>(ss, 1);
    CStr(u"hello").Write(ss);
    CScrAnlScript list;
    ASSERT_NE(list.Read(ss), 0);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetText(0), CStr(u"hello"));
}

// An index means the place before that step, so 1 is inside the recording, 3 inside the
// conditional and 5 inside the repeat. At 3 a recording fits but a second conditional does not,
// while at 5 another repeat may nest.
TEST_F(ScrAnlScriptTest, InsertChoiceKeepsRecordingAndConditionalBlocksFlat) {
    CScrAnlScript list;
    Append(list, Make(CScrAnlStep::kRecordStart));
    Append(list, Make(CScrAnlStep::kRecordStop));
    Append(list, Make(CScrAnlStep::kDoIfStart));
    Append(list, Make(CScrAnlStep::kDoIfStop));
    Append(list, Make(CScrAnlStep::kRepeatStart));
    Append(list, Make(CScrAnlStep::kRepeatStop));
    struct Case {
        int at;
        bool record, doIf, repeat;
    } cases[] = {{0, true, true, true},  {1, false, true, true}, {2, true, true, true},
                 {3, true, false, true}, {5, true, true, true},  {6, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(list.CanInsert(*GetStepPrototype(CScrAnlStep::kRecordStart), c.at), c.record);
        EXPECT_EQ(list.CanInsert(*GetStepPrototype(CScrAnlStep::kDoIfStart), c.at), c.doIf);
        EXPECT_EQ(list.CanInsert(*GetStepPrototype(CScrAnlStep::kRepeatStart), c.at), c.repeat);
        for (WORD end : {CScrAnlStep::kRepeatStop, CScrAnlStep::kRecordStop, CScrAnlStep::kDoIfStop})
            EXPECT_FALSE(list.CanInsert(*GetStepPrototype(end), c.at));
    }
}

// Inserting at 1 puts the three steps between the two comments. Later, with room for one step
// only, a pair is refused whole, since half of it would leave a start without its end.
TEST_F(ScrAnlScriptTest, InsertAllTakesEveryStepInOrderOrNoneBeyondTheLimit) {
    CScrAnlScript list;
    Append(list, Make(CScrAnlStep::kComment));
    Append(list, Make(CScrAnlStep::kComment));
    std::vector<std::unique_ptr<CScrAnlStep>> steps;
    steps.push_back(Make(CScrAnlStep::kWait));
    steps.push_back(Make(CScrAnlStep::kRepeatStart));
    steps.push_back(Make(CScrAnlStep::kRepeatStop));
    ASSERT_TRUE(list.InsertAll(std::move(steps), 1));
    std::vector<int> kinds;
    for (int i = 0; i < list.GetCount(); ++i)
        kinds.push_back(list.StepAt(i)->GetTypeId());
    EXPECT_EQ(kinds, (std::vector<int>{CScrAnlStep::kComment, CScrAnlStep::kWait, CScrAnlStep::kRepeatStart,
                                       CScrAnlStep::kRepeatStop, CScrAnlStep::kComment}));
    EXPECT_GE(list.GetCapacity(), list.GetCount());

    while (list.GetCount() < CScrAnlScript::kMaxSteps - 1)
        list.InsertAt(Make(CScrAnlStep::kWait), list.GetCount());
    std::vector<std::unique_ptr<CScrAnlStep>> two;
    two.push_back(Make(CScrAnlStep::kRepeatStart));
    two.push_back(Make(CScrAnlStep::kRepeatStop));
    EXPECT_FALSE(list.InsertAll(std::move(two), 0));
    EXPECT_EQ(list.GetCount(), CScrAnlScript::kMaxSteps - 1);
    EXPECT_EQ(list.StepAt(0)->GetTypeId(), CScrAnlStep::kComment);
    // The single-step insert drops a step beyond the limit.
    list.InsertAt(Make(CScrAnlStep::kWait), 0);
    // The wait before took the last place, so this comment is lost and the wait stays in front.
    list.InsertAt(Make(CScrAnlStep::kComment), 0);
    EXPECT_EQ(list.GetCount(), CScrAnlScript::kMaxSteps);
    EXPECT_EQ(list.StepAt(0)->GetTypeId(), CScrAnlStep::kWait);
}

} // namespace
