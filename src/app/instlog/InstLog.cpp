/*
 * Turns each new event into an entry and hands it to the registered observers; nothing is stored
 * here. Reading and export go to the stored data, which is reached through the configuration anew
 * on each call and may be absent. The observer set holds bare pointers and does not own them, so
 * an observer must be removed before it is destroyed.
 */
#include "app/instlog/InstLog.h"

#include "app/instlog/LogTemplate.h"

CInstLog::CInstLog(const NInstLog::ConfigPtr& config) : m_shared(std::make_unique<SShared>()) {
    m_shared->config = config;
    const auto data = config ? config->GetData().lock() : nullptr;
    if (!data)
        return;
    m_logFile = data->GetLogFileSpec(config->GetUnitConfig());
    // The data hears new entries only through this registration. Data set in the configuration
    // later is found by CreateIterator and ExportToFile, but it is not registered here and
    // m_logFile stays as it was.
    if (NInstLog::CObserver* observer = data->AsObserver())
        m_shared->observers.insert(observer);
}

CInstLog::~CInstLog() {
    m_shared->observers.clear();
}

void CInstLog::AddFormattedEntry(const NInstLog::EventDescPtr& desc, const CDateTime& time,
                                 const std::vector<double>& arguments, int /*flag*/) {
    // Category and event id decide what counts as null, not the address, so a copy of the null
    // descriptor is dropped too.
    const NInstLog::SEventDesc& null = NInstLog::NullEventDesc();
    if (!desc || (desc->category == null.category && desc->eventId == null.eventId))
        return;
    const NInstLog::UnitConfigPtr unit = m_shared->config ? m_shared->config->GetUnitConfig() : nullptr;
    const SLogText expanded = ExpandLogTemplate(desc->number, arguments, unit);
    NInstLog::SEntry entry(desc, expanded.text, time);
    entry.args = BuildArgValues(*desc, expanded);
    NotifyObservers(entry);
}

void CInstLog::AddEntry(int category, const CDateTime& time, const CStr& text, int /*flag*/) {
    // Without a configuration the entry still goes out, under the null descriptor.
    NInstLog::EventDescPtr desc =
        m_shared->config ? m_shared->config->FindEventDesc(category, -1) : NInstLog::MakeNullEventDesc();
    NotifyObservers(NInstLog::SEntry(std::move(desc), text, time));
}

NInstLog::CIterator CInstLog::CreateIterator(int maxCount, const NInstLog::SFilter& filter) {
    const auto data = m_shared->config ? m_shared->config->GetData().lock() : nullptr;
    if (!data)
        return {};
    return data->CreateIterator(maxCount, filter);
}

void CInstLog::GetEventDescs(std::vector<NInstLog::EventDescPtr>& out) {
    if (m_shared->config)
        m_shared->config->GetEventDescs(out);
}

void CInstLog::AddObserver(NInstLog::CObserver* observer) {
    if (observer)
        m_shared->observers.insert(observer);
}

void CInstLog::RemoveObserver(NInstLog::CObserver* observer) {
    m_shared->observers.erase(observer);
}

CWnd* CInstLog::CreateView(CWnd* parent, RECT rectangle, int kind) {
    if (!m_shared->config)
        return nullptr;
    // The locked pointer keeps the factory alive through CreateView, even if the configuration is
    // given another one meanwhile.
    const auto factory = m_shared->config->GetViewFactory(kind).lock();
    if (!factory)
        return nullptr;
    return factory->CreateView(this, parent, rectangle);
}

void CInstLog::ExportToFile(const CFileSpec& spec) {
    const auto data = m_shared->config ? m_shared->config->GetData().lock() : nullptr;
    if (data)
        data->ExportToFile(spec);
}

// A window observer may remove itself (or another) while it is told; the set is walked from a
// copy and each observer is asked again before it hears the entry.
void CInstLog::NotifyObservers(const NInstLog::SEntry& entry) {
    // An observer added during the walk is not in this copy and first hears the next entry.
    const std::set<NInstLog::CObserver*> observers = m_shared->observers;
    for (NInstLog::CObserver* observer : observers) {
        if (m_shared->observers.count(observer))
            observer->OnEntry(entry);
    }
}
