#pragma once
// Expression trees of the formula language: reference-counted nodes behind a value handle, and
// the context that resolves the names of a formula (the base knows "pi", "exp" and "log").
// Trees are immutable once built; they and their evaluation belong to one thread.
#include <cstdint>
#include <string>

class CSymExpressionContext;

class CSymExpressionImp {
public:
    CSymExpressionImp() = default;
    CSymExpressionImp(const CSymExpressionImp&) = delete;
    CSymExpressionImp& operator=(const CSymExpressionImp&) = delete;

    // Once `error` is set every node above the one that set it yields 0. A value that cannot be
    // formed (a divisor of magnitude 2e-52 or less, a result that is not finite) is not a number
    // and leaves `error` as it is; every node above it is not a number either.
    virtual double Evaluate(CSymExpressionContext& context, bool& error) const = 0;
    virtual ~CSymExpressionImp() = default;

    void AddRef() { ++m_refCount; }
    void Release();
    std::int32_t GetRefCount() const { return m_refCount; }

private:
    std::int32_t m_refCount = 1;
};

// A counted reference to a node; copies share the node.
class CSymExpression {
public:
    // A new constant node.
    CSymExpression() : CSymExpression(0.0) {}
    explicit CSymExpression(double value);
    // Takes over the reference that a new node is created with.
    explicit CSymExpression(CSymExpressionImp* node) : m_node(node) {}
    CSymExpression(const CSymExpression& other);
    CSymExpression& operator=(const CSymExpression& other);
    ~CSymExpression();

    double Evaluate(CSymExpressionContext& context, bool& error) const;
    const CSymExpressionImp* GetImp() const { return m_node; }

private:
    CSymExpressionImp* m_node;
};

class CSymExpressionImpConst final : public CSymExpressionImp {
public:
    explicit CSymExpressionImpConst(double value) : m_value(value) {}
    double Evaluate(CSymExpressionContext& context, bool& error) const override;

private:
    double m_value;
};

class CSymExpressionImpUnary final : public CSymExpressionImp {
public:
    enum : std::int32_t { kNegate = 0, kLog = 1, kExp = 2 };

    CSymExpressionImpUnary(std::int32_t operation, const CSymExpression& operand)
        : m_operation(operation), m_operand(operand) {}
    double Evaluate(CSymExpressionContext& context, bool& error) const override;

private:
    std::int32_t m_operation;
    CSymExpression m_operand;
};

class CSymExpressionImpBinary final : public CSymExpressionImp {
public:
    enum : std::int32_t { kMultiply = 0, kDivide = 1, kAdd = 2, kSubtract = 3, kPower = 4 };

    CSymExpressionImpBinary(const CSymExpression& left, std::int32_t operation, const CSymExpression& right)
        : m_left(left), m_operation(operation), m_right(right) {}
    ~CSymExpressionImpBinary() override;
    double Evaluate(CSymExpressionContext& context, bool& error) const override;

private:
    double Apply(double left, double right, bool& error) const;

    CSymExpression m_left;
    std::int32_t m_operation;
    CSymExpression m_right;
};

// Names are 8-bit texts compared byte by byte, so case matters.
class CSymExpressionContext {
public:
    virtual ~CSymExpressionContext() = default;
    virtual bool IsConstant(const std::string& name);
    // A constant 0 for a name that is not a constant.
    virtual CSymExpression GetConstant(const std::string& name);
    virtual bool IsFunction(const std::string& name);
    // A constant 0 for a name that is not a function.
    virtual CSymExpression MakeFunction(const std::string& name, const CSymExpression& argument);
};
