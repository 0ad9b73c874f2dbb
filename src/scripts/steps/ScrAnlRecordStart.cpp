/*
 * Turns the recording steps into script records, list texts and stream data. The two steps that
 * carry data leave name and selection to their CScrAnlRecordData: Emit lets it write the
 * declaration first and adds the word list only if that yields an array. The stop step just closes
 * the block.
 */
#include "scripts/steps/ScrAnlRecordStart.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrStepStrings.h"

// No Clear call is needed: m_data clears itself when built and m_interval has its default in the
// class.
CScrAnlRecordStart::CScrAnlRecordStart() : m_data(kVariableCount, CStr(u"Continuous")) {}

void CScrAnlRecordStart::Clear() {
    m_data.Clear();
    m_interval = 1.0;
}

void CScrAnlRecordStart::Emit(CScrScriptT410& script, WORD, CScrRecordCollector& collector) const {
    const auto array = m_data.EmitDeclaration(script, collector);
    // EmitDeclaration has already set the script's error flag here, so leaving out the word list
    // is enough.
    if (!array)
        return;
    const std::vector<WORD> words = m_data.SelectedVariables();
    // The interval is held in seconds, so 0.5 is passed as 500; zero or a negative value is passed
    // as 0.
    script.AddWordList7FFA(*array, ScrSecondsToMs(m_interval), static_cast<WORD>(words.size()), words.data());
}

// Recordings cannot nest: a start followed by its stop sums to 0 and allows another start, while
// an open start leaves 1 and refuses it. Other block kinds are not counted.
bool CScrAnlRecordStart::CheckBlockBalance(const CScrAnlStep* const* steps, int n) const {
    return IsBalanced(
        steps, n, [](const CScrAnlStep& s) { return s.IsRecordStart(); },
        [](const CScrAnlStep& s) { return s.IsRecordStop(); });
}

std::unique_ptr<CScrAnlStep> CScrAnlRecordStart::CreateEndStep() const {
    return std::make_unique<CScrAnlRecordStop>();
}

CStr CScrAnlRecordStart::GetName() const {
    return ScrResText(NScrStepStrings::kRecordStartName);
}

CStr CScrAnlRecordStart::GetDescription() const {
    return ScrFormat(30234, {m_data.GetName(), ScrValue(m_interval, 2)});
}

CStr CScrAnlRecordStart::GetParamText() const {
    CStr text = ScrFormat(30235, {m_data.GetName(), ScrValue(m_interval, 2)});
    text += m_data.VariableListText();
    text += CStr(u".");
    return text;
}

WORD CScrAnlRecordStart::ReadBody(std::istream& is) {
    return m_data.Read(is) && NStream::Read(is, m_interval) ? 1 : 0;
}

WORD CScrAnlRecordStart::WriteBody(std::ostream& os) {
    return m_data.Write(os) && NStream::Write(os, m_interval) ? 1 : 0;
}

void CScrAnlRecordStop::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    script.AddRecordEnd();
}

CStr CScrAnlRecordStop::GetName() const {
    return ScrResText(NScrStepStrings::kRecordStopName);
}

CScrAnlStoreRecording::CScrAnlStoreRecording() : m_data(kVariableCount, CStr(u"Store")) {}

void CScrAnlStoreRecording::Clear() {
    m_data.Clear();
    for (CStr& t : m_texts)
        t.Empty();
}

std::size_t CScrAnlStoreRecording::GetSize() const {
    // The added byte is this step's own; m_data's size already includes one for itself.
    std::size_t size = m_data.GetSize() + 1;
    for (const CStr& t : m_texts)
        size += t.GetStreamSize();
    return size;
}

// Only variable ids go into the word list; the operator texts in m_texts are not passed to the
// script here.
void CScrAnlStoreRecording::Emit(CScrScriptT410& script, WORD, CScrRecordCollector& collector) const {
    const auto array = m_data.EmitDeclaration(script, collector);
    if (!array)
        return;
    const std::vector<WORD> words = m_data.SelectedVariables();
    script.AddWordList7FFC(*array, static_cast<WORD>(words.size()), words.data());
}

// Id 23 sits at index 1 of kTextVariables, so it returns m_texts[1]. An id outside the table gives
// an empty text.
CStr CScrAnlStoreRecording::GetItemText(int id) const {
    for (std::size_t i = 0; i < kTextVariables.size(); ++i)
        if (kTextVariables[i] == id)
            return m_texts[i];
    return {};
}

// An id that carries no operator text is ignored without notice.
void CScrAnlStoreRecording::SetItemText(int id, const CStr& text) {
    for (std::size_t i = 0; i < kTextVariables.size(); ++i)
        if (kTextVariables[i] == id)
            m_texts[i] = text;
}

CStr CScrAnlStoreRecording::GetName() const {
    return ScrResText(NScrStepStrings::kStoreName);
}

CStr CScrAnlStoreRecording::GetDescription() const {
    return ScrFormat(30239, {m_data.GetName()});
}

CStr CScrAnlStoreRecording::GetParamText() const {
    CStr text = ScrFormat(30240, {m_data.GetName()});
    text += m_data.VariableListText();
    text += CStr(u".");
    return text;
}

// The texts follow in kTextVariables order, not by rising id, so the first one read belongs to
// variable 21.
WORD CScrAnlStoreRecording::ReadBody(std::istream& is) {
    if (!m_data.Read(is))
        return 0;
    for (CStr& t : m_texts)
        if (!ScrReadString(is, t))
            return 0;
    return 1;
}

WORD CScrAnlStoreRecording::WriteBody(std::ostream& os) {
    bool ok = m_data.Write(os) != 0;
    for (const CStr& t : m_texts)
        ok = ok && t.Write(os);
    return ok ? 1 : 0;
}
