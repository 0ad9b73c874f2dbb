#pragma once
// The interfaces of a unit's instrument event log. Writers all over the program add entries
// through CInstLogBase; the log hands every new entry to its observers (the log file, open log
// windows). The configuration ties the log to its unit, its stored data and its view factories.
#include "app/instlog/InstLogEntry.h"
#include "core/storage/FileSpec.h"
#include "forms/wizard/WizardServices.h"
#include "platform/window/Geometry.h"

#include <memory>
#include <vector>

class CWnd;

namespace NInstLog {

class CInstLogBase;

// What the log needs of its unit's configuration. The unit configuration implements it.
class IUnitConfig {
public:
    virtual ~IUnitConfig() = default;
    virtual CStr GetSerial() const = 0;
    // The unit's Hardware folder.
    virtual CFileSpec GetHardwareFolder() const = 0;
    // A key of the unit's INI section: a missing key, or an empty value, gives the default.
    virtual void ReadUnitString(const CStr& key, CStr& out, const CStr& defaultText) const = 0;
    virtual void WriteUnitString(const CStr& key, const CStr& value) const = 0;
    // The unit's state file "<serial>.sst", where its windows keep their settings.
    virtual CFileSpec GetStateFileSpec() const = 0;
    // 1 to 4.
    virtual int GetUnitNumber() const = 0;
};
using UnitConfigPtr = std::shared_ptr<IUnitConfig>;

class CObserver {
public:
    virtual ~CObserver() = default;
    virtual void OnEntry(const SEntry& /*entry*/) {}
};

class CViewFactory {
public:
    virtual ~CViewFactory() = default;
    // The new window, or null.
    virtual CWnd* CreateView(CInstLogBase* log, CWnd* parent, RECT rectangle) = 0;
};

class CIteratorImpl {
public:
    virtual ~CIteratorImpl() = default;
    virtual void Next() = 0;
    virtual bool AtEnd() const = 0;
    // The null entry at the end.
    virtual const SEntry& Current() const = 0;
};

// A shared handle of an iterator; a null handle is an empty sequence.
class CIterator {
public:
    CIterator() = default;
    explicit CIterator(std::shared_ptr<CIteratorImpl> impl) : m_impl(std::move(impl)) {}

    void Next() {
        if (m_impl)
            m_impl->Next();
    }
    bool AtEnd() const { return !m_impl || m_impl->AtEnd(); }
    const SEntry& Current() const { return m_impl ? m_impl->Current() : NullEntry(); }

private:
    std::shared_ptr<CIteratorImpl> m_impl;
};

// Where a unit's entries are kept.
class CData {
public:
    virtual ~CData() = default;
    virtual CFileSpec GetLogFileSpec(const UnitConfigPtr& unit) const = 0;
    virtual void ExportToFile(const CFileSpec& spec) = 0;
    // A count of 0 or less: no limit.
    virtual CIterator CreateIterator(int maxCount, const SFilter& filter) = 0;
    virtual void AppendEntry(const SEntry& entry) = 0;
    // The data as the log's observer, when it wants every new entry; null when it does not.
    virtual CObserver* AsObserver() { return nullptr; }
};

class CConfig {
public:
    virtual ~CConfig() = default;
    // A negative kind counts as 0; empty when no factory is set for the kind.
    virtual std::weak_ptr<CViewFactory> GetViewFactory(int kind) const = 0;
    virtual std::weak_ptr<CData> GetData() const = 0;
    // (0, 0) for a number that is not registered.
    virtual const EventKey& GetEventKey(int number) const = 0;
    virtual void GetEventDescs(std::vector<EventDescPtr>& out) const = 0;
    virtual UnitConfigPtr GetUnitConfig() const = 0;
    virtual EventDescPtr FindEventDesc(int category, int eventId) const = 0;
};
using ConfigPtr = std::shared_ptr<CConfig>;

// The writers' interface of a unit's log; also the event log the wizard header writes to.
class CInstLogBase : public IInstrumentEventLog {
public:
    ~CInstLogBase() override = default;

    // A formatted entry: the descriptor's template filled with the arguments. The flag has no
    // effect on the log.
    virtual void AddFormattedEntry(const EventDescPtr& desc, const CDateTime& time,
                                   const std::vector<double>& arguments, int flag) = 0;
    // A category without a descriptor is kept as category 0.
    virtual void AddEntry(int category, const CDateTime& time, const CStr& text, int flag) = 0;
    // The stored entries the filter admits, at most maxCount of the newest (0 or less: all).
    virtual CIterator CreateIterator(int maxCount, const SFilter& filter) = 0;
    virtual void GetEventDescs(std::vector<EventDescPtr>& out) = 0;
    // Adding twice, or removing an absent observer, changes nothing.
    virtual void AddObserver(CObserver* observer) = 0;
    virtual void RemoveObserver(CObserver* observer) = 0;

    void AddAnalysisEntry(const CDateTime& time, const CStr& text, int flag) final {
        AddEntry(0, time, text, flag);
    }
    void AddCalibrationEntry(const CDateTime& time, const CStr& text, int flag) {
        AddEntry(1, time, text, flag);
    }
    void AddMessageEntry(const CDateTime& time, const CStr& text, int flag) { AddEntry(2, time, text, flag); }
};

} // namespace NInstLog
