#include "instrument/InstrumentSystemT300.h"

#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogConfig.h"
#include "app/instlog/InstLogFile.h"
#include "core/runtime/UserMessage.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstLogUnit.h"
#include "instrument/InstrumentComBase.h"
#include "platform/runtime/DeleteLater.h"

#include <boost/format.hpp>

#include <set>

namespace {

// Unit objects alive now, so that a removal planned for the next turn of the loop finds out
// whether its unit went meanwhile.
std::set<const CInstrumentSystemBase*>& LiveUnits() {
    static std::set<const CInstrumentSystemBase*> units;
    return units;
}

} // namespace

CInstrumentSystemBase::CInstrumentSystemBase(CInstrumentComBase* startup) : m_startup(startup) {
    LiveUnits().insert(this);
    if (m_startup)
        m_startup->AddSystem(this);
}

CInstrumentSystemBase::~CInstrumentSystemBase() {
    LiveUnits().erase(this);
    m_log.reset();
    if (m_startup && m_startup->RemoveSystem(this))
        delete m_startup;
}

void CInstrumentSystemBase::SetConfig(std::shared_ptr<CInstConfigT410> config) {
    m_config = std::move(config);
    if (!m_config)
        return;
    auto logConfig = std::make_shared<CInstLogConfig>(std::make_shared<CInstLogUnit>(m_config));
    logConfig->SetData(CreateInstLogFile(logConfig));
    m_log = std::make_shared<CInstLog>(logConfig);
}

CStr CInstrumentSystemBase::GetUnitName() const {
    return m_config ? m_config->GetDisplayName() : CStr();
}

void CInstrumentSystemBase::BuildMenu(int /*unit*/, int position, int commandValue) {
    m_menuPosition = position;
    m_menuCommand = commandValue;
}

void CInstrumentSystemBase::RemoveMenu(int /*position*/) {
    m_menuPosition = -1;
}

void CInstrumentSystemBase::UnitLost(bool /*ask*/, bool notify) {
    if (m_lost)
        return;
    m_lost = true;
    if (notify)
        PostUserNotice(CStr(FormatFromResource(kIdsUnitLost) % GetUnitName()));
    // Usually called from inside the unit's own link call-backs: the unit goes once they are over.
    NPlatform::RunLater([this] {
        if (!LiveUnits().contains(this))
            return;
        CInitStartupType& list = CInitStartupType::GetListOfConfig(m_config.get());
        if (!list.RemoveUnit(this, false))
            delete this;
    });
}
