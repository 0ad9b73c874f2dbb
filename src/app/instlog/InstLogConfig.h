#pragma once
// The configuration of one unit's event log: the unit, the stored data and the view factories.
// It holds them strongly and hands out weak references. Making one registers the six categories
// (Analysis, Calibration, Message, Service, Conductivity and one without a keep-days key) and
// installs a window factory for view kind 0 with the boxes Analysis, Calibration and Message.
#include "app/instlog/InstLogBase.h"

#include <map>

class CInstLogConfig : public NInstLog::CConfig {
public:
    static constexpr int kCategoryCount = 6;
    // The display text of category k is string kFirstCategoryTextId + k.
    static constexpr int kFirstCategoryTextId = 2820;

    explicit CInstLogConfig(NInstLog::UnitConfigPtr unit);

    std::weak_ptr<NInstLog::CViewFactory> GetViewFactory(int kind) const override;
    std::weak_ptr<NInstLog::CData> GetData() const override { return m_data; }
    const NInstLog::EventKey& GetEventKey(int number) const override;
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>& out) const override;
    NInstLog::UnitConfigPtr GetUnitConfig() const override { return m_unit; }
    NInstLog::EventDescPtr FindEventDesc(int category, int eventId) const override;

    void SetData(std::shared_ptr<NInstLog::CData> data) { m_data = std::move(data); }
    // A negative kind counts as 0.
    void SetViewFactory(std::shared_ptr<NInstLog::CViewFactory> factory, int kind);

private:
    NInstLog::UnitConfigPtr m_unit;
    std::shared_ptr<NInstLog::CData> m_data;
    std::map<int, std::shared_ptr<NInstLog::CViewFactory>> m_factories;
};
