/*
 * Emits single script steps into a fresh script and checks the resulting records, reading payload
 * values back at fixed byte offsets. EmitOf does the emitting and parsing, and TypesOf reduces a
 * result to its type codes where only the kind and order of records matter. Steps are built
 * directly or cloned from the prototype table, and the tests that use the table call
 * RegisterStepPrototypesT300 first. Some tests also write a step to a stream and read it into a
 * second step, to show that its settings survive.
 */
#include "ScriptTestSupport.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlDoIfStart.h"
#include "scripts/steps/ScrAnlGenerate.h"
#include "scripts/steps/ScrAnlHPPumpStep.h"
#include "scripts/steps/ScrAnlLPEvacuate.h"
#include "scripts/steps/ScrAnlLPServoStep.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrSetValves.h"
#include "scripts/steps/ScrStepFamily.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace NScriptTest;

namespace {

// Each call builds its own script and collector, so one step can be changed and emitted again
// without records of the earlier call mixing in. textIndex goes to Emit as it is; a wait in mode 2
// puts it into its payload.
std::vector<SRecord> EmitOf(const CScrAnlStep& step, WORD textIndex = 0) {
    CScrScriptT410 s(4096);
    CScrRecordCollector collector(0);
    step.Emit(s, textIndex, collector);
    return Records(s);
}

TEST(ScrAnlWaitStep, EveryModeEmitsItsRecord) {
    CScrAnlWaitStep w;
    // The thresholds, timeouts and slopes all differ, so a mode that picks up the wrong field
    // fails on the value.
    w.m_minutes = 1.5;
    w.m_seconds = 0.01;
    w.m_condition = 0;
    w.m_thresholdA = 11;
    w.m_thresholdB = 22;
    w.m_thresholdDirA = 1;
    w.m_thresholdDirB = 0;
    w.m_timeoutB = 2;
    w.m_timeoutSlope = 3;
    w.m_pressureSlope = 4;
    w.m_gaugeThresholdA = 55;
    w.m_gaugeThresholdB = 66;
    w.m_gaugeDirA = 0;
    w.m_gaugeDirB = 1;
    w.m_timeoutGaugeB = 5;
    w.m_timeoutVacuumSlope = 6;
    w.m_vacuumSlope = 7;
    // Columns after the type follow the payload order. Timeouts are set in minutes and emitted in
    // milliseconds: m_timeoutB = 2 gives 120000 in mode 5. Only the odd modes here carry a timeout
    // and set the applies word; the even ones have 0 in both. Reading is 1 for modes 4 to 7 and 2
    // for 8 to 11.
    struct Case {
        WORD mode;
        int type;
        double value;
        DWORD timeout, applies, reading, direction;
    } cases[] = {
        {4, 25, 11, 0, 0, 1, 1},     {5, 25, 22, 120000, 1, 1, 0}, {6, 26, 4, 0, 0, 1, 0},
        {7, 26, 4, 180000, 1, 1, 0}, {8, 25, 55, 0, 0, 2, 0},      {9, 25, 66, 300000, 1, 2, 1},
        {10, 26, 7, 0, 0, 2, 0},     {11, 26, 7, 360000, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        w.m_mode = c.mode;
        const auto r = EmitOf(w);
        // The payload checks index r[0], so a wrong record count has to stop the test here.
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].type, c.type);
        // The double fills bytes 0 to 7, which is why the four DWORDs start at offset 8.
        EXPECT_EQ(At<double>(r[0].payload, 0), c.value);
        EXPECT_EQ(At<DWORD>(r[0].payload, 8), c.timeout);
        EXPECT_EQ(At<DWORD>(r[0].payload, 12), c.applies);
        EXPECT_EQ(At<DWORD>(r[0].payload, 16), c.reading);
        EXPECT_EQ(At<DWORD>(r[0].payload, 20), c.direction);
    }
    w.m_mode = 0;
    // 1.5 minutes times 60000 is 90000 ms; below, 0.01 seconds times 1000 is 10 ms.
    EXPECT_EQ(At<DWORD>(EmitOf(w)[0].payload, 0), 90000u);
    w.m_mode = 1;
    EXPECT_EQ(At<DWORD>(EmitOf(w)[0].payload, 0), 10u);
    w.m_mode = 2;
    EXPECT_EQ(EmitOf(w, 7)[0].type, 23);
    EXPECT_EQ(At<std::int32_t>(EmitOf(w, 7)[0].payload, 4), 7);
    w.m_mode = 3;
    // The emitted code is not the choice index: choice 0 becomes 3, 1 becomes 2, 2 becomes 0 and 3
    // becomes 1.
    const int codes[] = {3, 2, 0, 1};
    for (WORD choice = 0; choice < 4; ++choice) {
        w.m_condition = choice;
        const auto r = EmitOf(w);
        EXPECT_EQ(r[0].type, 24);
        EXPECT_EQ(At<std::int32_t>(r[0].payload, 0), codes[choice]);
    }
    // One past the last mode in the table above: the step must emit nothing and describe itself as
    // empty, not fall back to another mode.
    w.m_mode = 12;
    EXPECT_TRUE(EmitOf(w).empty());
    EXPECT_TRUE(w.GetDescription().IsEmpty());
}

TEST(ScrAnlWaitStep, ClearedStepUsesChannelOneAndStreamsBack) {
    CScrAnlWaitStep w;
    w.m_mode = 4;
    // Only the mode was set, so the reading word of 1 does not depend on the other fields being
    // filled in.
    EXPECT_EQ(At<DWORD>(EmitOf(w)[0].payload, 16), 1u);
    w.m_prompt = u"Check the seal";
    w.m_vacuumSlope = 3.25;
    std::stringstream ss;
    ASSERT_NE(w.Write(ss), 0);
    // GetSize has to match the bytes written exactly, with the prompt text included.
    EXPECT_EQ(ss.str().size(), w.GetSize());
    CScrAnlWaitStep back;
    ASSERT_NE(back.Read(ss), 0);
    EXPECT_EQ(back.m_mode, 4);
    // Mode 4 uses neither the prompt nor the vacuum slope, yet both come back: the stream holds
    // fields that the current mode ignores.
    EXPECT_EQ(back.GetText(0), CStr(u"Check the seal"));
    EXPECT_EQ(back.m_vacuumSlope, 3.25);
}

TEST(ScrAnlRepeatStart, CountAndUntilModes) {
    CScrAnlRepeatStart r;
    // A fractional count is cut, not rounded: 3.9 is emitted as 3.
    r.m_count = 3.9;
    auto out = EmitOf(r);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, 0x7FF2);
    EXPECT_EQ(At<WORD>(out[0].payload, 0), 3);

    r.m_mode = CScrAnlRepeatStart::kUntil;
    r.m_maxPasses = 12;
    r.m_pressureSlope = 0.5;
    r.m_vacuumSlope = 0.25;
    // Kinds 0 and 1 take their limit from m_pressureSlope and kind 2 from m_vacuumSlope. The
    // unknown kind 5 still emits a record, with code 0 and limit 0.
    struct Case {
        WORD kind;
        DWORD code;
        float limit;
    } cases[] = {{0, 0, 0.5f}, {1, 1, 0.5f}, {2, 2, 0.25f}, {5, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        r.m_kind = c.kind;
        out = EmitOf(r);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, 0x7FF5);
        EXPECT_EQ(At<WORD>(out[0].payload, 0), 12);
        EXPECT_EQ(At<DWORD>(out[0].payload, 8), c.code);
        EXPECT_EQ(At<float>(out[0].payload, 12), c.limit);
    }
    // The loop left m_kind at 5, so this checks the description for an unknown kind.
    EXPECT_TRUE(r.GetDescription().IsEmpty());
    EXPECT_EQ(EmitOf(*r.CreateEndStep())[0].type, 0x7FF3);
}

TEST(ScrAnlDoIfStart, ConditionFromTheRule) {
    RegisterStepPrototypesT300();
    auto step = GetStepPrototype(CScrAnlStep::kDoIfStart)->Clone();
    // The cast is unchecked and relies on the kDoIfStart prototype being of this T410 type.
    auto& doIf = static_cast<CScrAnlDoIfStartT410&>(*step);
    ASSERT_EQ(doIf.GetRule().GetFlags().size(), 2u);
    // Emits again on each call, so it reflects the rule as it stands at that moment, and returns
    // the two integers at offsets 8 and 12.
    auto condition = [&] {
        const auto r = EmitOf(doIf);
        EXPECT_EQ(r[0].type, 0x7FF6);
        return std::pair{At<std::int32_t>(r[0].payload, 8), At<std::int32_t>(r[0].payload, 12)};
    };
    doIf.GetRule().SetMode(0);
    EXPECT_EQ(condition(), std::pair(2, 2));
    // In mode 0 a flag left alone gives 2, kNotMet gives 1 and kMet gives 0. After the switch to
    // mode 1 the same flags give 2 and 2 again, so they count in mode 0 only.
    doIf.GetRule().GetFlags() = {CScrShowIfData::kNotMet, CScrShowIfData::kMet};
    EXPECT_EQ(condition(), std::pair(1, 0));
    doIf.GetRule().SetMode(1);
    EXPECT_EQ(condition(), std::pair(2, 2));
    auto end = doIf.CreateEndStep();
    EXPECT_EQ(end->GetTypeId(), CScrAnlStep::kDoIfStop);
    EXPECT_EQ(EmitOf(*end)[0].type, 0x7FF7);
}

// Keeps the emit order, so comparing the result checks the sequence as well as the kinds.
std::vector<int> TypesOf(const std::vector<SRecord>& records) {
    std::vector<int> out;
    for (const SRecord& r : records)
        out.push_back(r.type);
    return out;
}

TEST(ScrAnlDeviceSteps, ServoRecords) {
    CScrAnlLPServoStep servo;
    servo.m_target = 20;
    auto r = EmitOf(servo);
    // The run is bracketed by two type 2 records, the first with payload 0 and the last with 1.
    // The target sits in the type 5 record between them, and m_modeFlag only swaps type 3 for type
    // 4.
    EXPECT_EQ(TypesOf(r), (std::vector<int>{2, 5, 3, 2}));
    EXPECT_EQ(At<std::int32_t>(r[0].payload, 0), 0);
    EXPECT_EQ(At<double>(r[1].payload, 0), 20.0);
    EXPECT_EQ(At<std::int32_t>(r[3].payload, 0), 1);
    servo.m_modeFlag = 1;
    EXPECT_EQ(TypesOf(EmitOf(servo)), (std::vector<int>{2, 5, 4, 2}));
    // Switching off wins over the target and mode still set: only the leading type 2 record with 0
    // remains.
    servo.m_servoOff = 1;
    r = EmitOf(servo);
    EXPECT_EQ(TypesOf(r), std::vector<int>{2});
    EXPECT_EQ(At<std::int32_t>(r[0].payload, 0), 0);
}

TEST(ScrAnlDeviceSteps, PumpRecords) {
    CScrAnlHPPumpStep pump;
    pump.m_target = 1000;
    auto r = EmitOf(pump);
    EXPECT_EQ(r[0].type, 8);
    EXPECT_EQ(At<double>(r[0].payload, 0), 1000.0);
    // With m_rateMode set the value comes from m_rate, although m_target still holds 1000.
    pump.m_rateMode = 1;
    pump.m_rate = 5.0;
    EXPECT_EQ(At<double>(EmitOf(pump)[0].payload, 0), 5.0);
    // Going down changes the type to 9 and negates the value on output, so m_rate itself stays
    // 5.0. m_stop then overrides all of these settings and leaves a record without payload.
    pump.m_downward = 1;
    r = EmitOf(pump);
    EXPECT_EQ(r[0].type, 9);
    EXPECT_EQ(At<double>(r[0].payload, 0), -5.0);
    pump.m_stop = 1;
    r = EmitOf(pump);
    EXPECT_EQ(r[0].type, 7);
    EXPECT_TRUE(r[0].payload.empty());
}

TEST(ScrAnlDeviceSteps, GenerateTerminateAndComment) {
    RegisterStepPrototypesT300();
    struct Case {
        WORD type;
        std::vector<int> records;
    } cases[] = {{CScrAnlStep::kGenerateLP, {13}},
                 {CScrAnlStep::kGenerateHP, {14}},
                 {CScrAnlStep::kHPTerminate, {19}},
                 {CScrAnlStep::kLPTerminate, {18}},
                 {CScrAnlStep::kComment, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto step = GetStepPrototype(c.type)->Clone();
        EXPECT_EQ(step->GetTypeId(), c.type);
        EXPECT_EQ(TypesOf(EmitOf(*step)), c.records);
    }
    // A generate step read back keeps its prototype's variant.
    auto gen = GetStepPrototype(CScrAnlStep::kGenerateLP)->Clone();
    std::stringstream ss;
    ASSERT_NE(gen->Write(ss), 0);
    auto back = GetStepPrototype(CScrAnlStep::kGenerateLP)->Clone();
    ASSERT_NE(back->Read(ss), 0);
    EXPECT_EQ(back->GetTypeId(), CScrAnlStep::kGenerateLP);
    // No pressure was set on the clone, so 14.7 comes from the prototype and has passed through
    // the stream.
    EXPECT_EQ(At<double>(EmitOf(*back)[0].payload, 0), 14.7);
}

TEST(ScrAnlDeviceSteps, EvacuateWritesMillisecondsAndNoGaugeFlags) {
    CScrAnlLPEvacuate evac;
    evac.GetEvacuation().SetEvacTime(5);
    evac.GetEvacuation().SetEvacPressure(0.05);
    const auto r = EmitOf(evac);
    ASSERT_EQ(TypesOf(r), std::vector<int>{15});
    ASSERT_EQ(r[0].payload.size(), 32u);
    EXPECT_EQ(At<std::int32_t>(r[0].payload, 4), 0);
    EXPECT_EQ(At<std::int32_t>(r[0].payload, 8), 0);
    // The payload holds a float, so the expected double is narrowed the same way before the exact
    // comparison.
    EXPECT_EQ(At<float>(r[0].payload, 20),
              static_cast<float>(evac.GetEvacuation().GetEvacPressure().GetValue()));
    // The evacuation time is in minutes: 5 times 60000 is 300000 ms.
    EXPECT_EQ(At<DWORD>(r[0].payload, 24), 300000u);
    EXPECT_EQ(At<DWORD>(r[0].payload, 28), 0u);
}

TEST(ScrSetValves, ChangedValvesOnlyInValveOrder) {
    RegisterStepPrototypesT300();
    auto step = GetStepPrototype(CScrAnlStep::kSetValves)->Clone();
    auto& valves = static_cast<NScrSetValves::CStep&>(*step);
    EXPECT_TRUE(EmitOf(valves).empty());
    // Set in reverse on purpose: the records follow the array index, not the order of assignment.
    // Valve numbers are the index plus one, so index 0 closes as valve 1 (type 1) and index 8
    // opens as valve 9 (type 0).
    valves.GetState().valves[8] = NScrSetValves::kOpen;
    valves.GetState().valves[0] = NScrSetValves::kClose;
    const auto r = EmitOf(valves);
    ASSERT_EQ(TypesOf(r), (std::vector<int>{1, 0}));
    EXPECT_EQ(At<std::int32_t>(r[0].payload, 0), 1);
    EXPECT_EQ(At<std::int32_t>(r[1].payload, 0), 9);
    EXPECT_EQ(valves.GetSize(), 21u);
    std::stringstream ss;
    ASSERT_NE(valves.Write(ss), 0);
    auto back = GetStepPrototype(CScrAnlStep::kSetValves)->Clone();
    ASSERT_NE(back->Read(ss), 0);
    EXPECT_EQ(TypesOf(EmitOf(*back)), (std::vector<int>{1, 0}));
}

TEST(ScrStepFamily, SeventeenPrototypesByTypeId) {
    RegisterStepPrototypesT300();
    const CScrFamilyTable& family = GetScriptVariableTable(0);
    EXPECT_EQ(family.GetFamilyName(), CStr(u"T300"));
    EXPECT_EQ(family.GetFlag(), 1);
    ASSERT_EQ(family.GetPrototypeCount(), 17);
    EXPECT_EQ(family.GetVariableCount(), 25);
    int starts = 0;
    int ends = 0;
    for (WORD t = 0; t < 17; ++t) {
        const CScrAnlStep* p = GetStepPrototype(t);
        ASSERT_NE(p, nullptr);
        // A prototype's position in the table must equal its type id, since lookups use the id as
        // the index.
        EXPECT_EQ(p->GetTypeId(), t);
        starts += p->IsBlockStart();
        ends += p->IsBlockEnd();
        if (p->IsBlockStart()) {
            // A block start has to supply its own matching end, so that a block can be closed
            // without knowing its kind.
            auto end = p->CreateEndStep();
            ASSERT_NE(end, nullptr);
            EXPECT_TRUE(end->IsBlockEnd());
        }
    }
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(GetStepPrototype(CScrAnlStep::kWait)->GetTextCount(), 1);
    EXPECT_EQ(GetStepPrototype(CScrAnlStep::kComment)->GetText(0), CStr(u"REM "));
}

TEST(ScrStepTexts, DescriptionsFillTheirValues) {
    CScrAnlWaitStep wait;
    wait.m_mode = CScrAnlWaitStep::kSeconds;
    wait.m_seconds = 10;
    EXPECT_EQ(wait.GetName(), CStr(u"Wait"));
    EXPECT_EQ(wait.GetListText(), CStr(u"Wait 10.00 s"));
    CScrAnlRepeatStart repeat;
    repeat.m_count = 3.9;
    // The text shows the cut count, the same 3 that the emitted record carries.
    EXPECT_EQ(repeat.GetDescription(), CStr(u"Repeat 3 times"));
    RegisterStepPrototypesT300();
    auto valves = GetStepPrototype(CScrAnlStep::kSetValves)->Clone();
    EXPECT_EQ(valves->GetParamText(), CStr(u"Set valves: "));
    // Index 1 reads as valve 2, the numbering that the records use.
    static_cast<NScrSetValves::CStep&>(*valves).GetState().valves[1] = NScrSetValves::kOpen;
    EXPECT_EQ(valves->GetParamText(), CStr(u"Set valves: 2 open "));
}

} // namespace
