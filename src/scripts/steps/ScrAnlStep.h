#pragma once
// One step of a step script: a stored data object that knows its kind, how it appears in a step
// list and which records it appends when the list is compiled. New steps are always made by
// cloning the kind's prototype from the step family, so a stored type id is enough to read one.
#include "core/catalogue/ScriptFamily.h"
#include "core/data/DataContainer.h"
#include "core/data/EmptyBody.h"
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <memory>

class CScrScriptT410;
class CWnd;

// The recording definitions of a step list: name → variable ids, with a use count per name.
using CScrRecordCollector = CScrNamedValues;

class CScrAnlStep : public CDataContainer, public IScrStepPrototype {
public:
    // Type ids of the step kinds of this model; the index of the kind's prototype in the family.
    enum EType : WORD {
        kWait = 0,
        kRepeatStart = 1,
        kRepeatStop = 2,
        kRecordStart = 3,
        kRecordStop = 4,
        kStoreRecording = 5,
        kSetValves = 6,
        kLPServo = 7,
        kHPPump = 8,
        kEvacuate = 9,
        kGenerateLP = 10,
        kGenerateHP = 11,
        kHPTerminate = 12,
        kLPTerminate = 13,
        kComment = 14,
        kDoIfStart = 15,
        kDoIfStop = 16,
        kTypeCount = 17,
    };

    ~CScrAnlStep() override = default;

    virtual WORD GetTypeId() const = 0;
    virtual std::unique_ptr<CScrAnlStep> Clone() const = 0;
    // Appends the step's records; textIndex is the number of operator texts of the steps before.
    virtual void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const = 0;
    // May a step of this kind be placed after the first n of the given steps?
    virtual bool CheckBlockBalance(const CScrAnlStep* const* steps, int n) const;
    virtual bool HasEditor() const { return false; }
    // Runs the kind's editor; true when the operator accepted. editable false opens it for
    // viewing; isNew says the step is not in the list yet.
    virtual bool Edit(CWnd* /*parent*/, bool /*editable*/, CScrRecordCollector& /*collector*/,
                      bool /*isNew*/) {
        return false;
    }
    // As Edit, knowing the list and the step's position in it (steps holds at least index steps).
    virtual bool EditInScript(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew,
                              const CScrAnlStep* const* /*steps*/, int /*index*/) {
        return Edit(parent, editable, collector, isNew);
    }

    virtual void RegisterRecording(CScrRecordCollector& /*collector*/) const {}
    virtual void UnregisterRecording(CScrRecordCollector& /*collector*/) const {}
    virtual bool IsRecordingCompatible(const CScrRecordCollector& /*collector*/) const { return true; }
    virtual CStr GetRecordingName() const { return {}; }

    virtual CStr GetName() const = 0;
    virtual CStr GetDescription() const { return GetName(); }
    virtual CStr GetParamText() const { return GetDescription(); }
    virtual CStr GetListText() const { return GetParamText(); }

    virtual bool IsRecordStart() const { return false; }
    virtual bool IsRecordStop() const { return false; }
    virtual bool IsRepeatStart() const { return false; }
    virtual bool IsRepeatStop() const { return false; }
    virtual bool IsDoIfStart() const { return false; }
    virtual bool IsDoIfStop() const { return false; }
    bool IsBlockStart() const { return IsRecordStart() || IsRepeatStart() || IsDoIfStart(); }
    bool IsBlockEnd() const { return IsRecordStop() || IsRepeatStop() || IsDoIfStop(); }
    virtual std::unique_ptr<CScrAnlStep> CreateEndStep() const { return nullptr; }

    virtual WORD GetTextCount() const { return 0; }
    virtual CStr GetText(int /*i*/) const { return {}; }
    virtual CStr GetItemText(int /*id*/) const { return {}; }

    // A hook for the service-test run states; no kind of this model uses it.
    virtual int OnRunEvent(int /*value*/, const CStr& /*text*/, void* /*object*/) { return 0; }
    virtual bool QueryValueA(double& /*value*/) const { return false; }
    virtual bool QueryValueB(double& /*value*/) const { return false; }

    bool OpensConditionalBlock() const override { return IsDoIfStart(); }

protected:
    CScrAnlStep() = default;
    CScrAnlStep(const CScrAnlStep&) = default;
    CScrAnlStep& operator=(const CScrAnlStep&) = default;
};

// The block-end kinds: no fields but the type id they answer, an empty body, no editor, and never
// offered for insertion (they come with their start).
class CScrAnlBlockEnd : public CEmptyBody<CScrAnlStep> {
public:
    explicit CScrAnlBlockEnd(WORD typeId) : m_typeId(typeId) {}
    WORD GetTypeId() const override { return m_typeId; }
    bool CheckBlockBalance(const CScrAnlStep* const*, int) const override { return false; }
    CStr GetListText() const override { return GetDescription(); }

private:
    WORD m_typeId;
};

// Sum of +1 per step for which `isStart` holds and -1 per step for which `isEnd` holds, over the
// first n steps, as a 16-bit count; zero when every such block before the position is closed.
template <class Start, class End>
bool IsBalanced(const CScrAnlStep* const* steps, int n, Start isStart, End isEnd) {
    WORD sum = 0;
    for (int i = 0; i < n; ++i) {
        if (isStart(*steps[i]))
            ++sum;
        if (isEnd(*steps[i]))
            --sum;
    }
    return sum == 0;
}

// Texts of the steps: the resource string, formatted with the values given.
CStr ScrResText(UINT id);
