#pragma once
// An SPC variable: the id of one scalar result of a sample and two parameters (only the density
// at a pressure uses the first). The base kind knows no ids; the porosimetry kind gives each id
// its format and texts. Streamed as a plain 18-byte record without version byte.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "core/units/FormattedNumeric.h"

#include <memory>

class CBaseSPCVariable : public CBaseDataContainer {
public:
    static constexpr std::size_t kRecordSize = 18;
    // The text of the empty variable.
    static constexpr UINT kNoneStringId = 2101;

    CBaseSPCVariable() = default;
    CBaseSPCVariable(short id, double first, double second) : m_id(id), m_first(first), m_second(second) {}
    CBaseSPCVariable(const CBaseSPCVariable&) = default;
    CBaseSPCVariable& operator=(const CBaseSPCVariable&) = default;
    ~CBaseSPCVariable() override = default;

    void Clear() override;
    std::size_t GetSize() const override { return kRecordSize; }

    virtual std::unique_ptr<CBaseSPCVariable> Clone() const;
    // A value over the variable's format holding the format's default.
    virtual TFormattedNumeric<double> MakeNumeric() const;
    virtual bool IsValidId(short /*id*/) const { return true; }
    // -1 when the kind says whether the id carries a parameter (then flag is set), 0 otherwise.
    virtual int GetParameterFlag(short& /*flag*/) const { return 0; }

    // The value set through the format's setter.
    TFormattedNumeric<double> MakeNumeric(double value) const;
    // The same result: the same id and, where the id carries a parameter, the same parameters.
    bool IsSameVariable(const CBaseSPCVariable& other) const;

    // Each gives string 2101 for the empty variable when the kind has no text for it.
    CStr GetColumnText() const;
    CStr GetListText() const;
    CStr GetNameText() const;
    CStr GetAxisText() const;

    short GetId() const { return m_id; }
    double GetFirst() const { return m_first; }
    double GetSecond() const { return m_second; }
    void SetId(short id) { m_id = id; }
    void SetFirst(double value) { m_first = value; }
    void SetSecond(double value) { m_second = value; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

    virtual void BuildColumnText(CStr& out) const { out = CStr(); }
    virtual void BuildListText(CStr& out) const { out = CStr(); }
    virtual void BuildNameText(CStr& out) const { out = CStr(); }
    virtual void BuildAxisText(CStr& out) const { out = CStr(); }

private:
    CStr WithNoneText(CStr text) const;

    short m_id = 0;
    double m_first = 0.0;
    double m_second = 0.0;
};
