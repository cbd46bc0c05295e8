#pragma once

#include "platform/core/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace pramix::report {

// A name as an expression writes it: `gStNomProg`, `<Line>`, `PAGE#`, `QryNmContr."cod_empl"`.
// A name with a dataset part is a field of that dataset; any other name is a system value or a
// variable.
struct NameRef
{
    QString dataset;
    QString name;
};

// What an expression reads while it is evaluated: the engine answers names at the moment they
// are needed (a variable goes to the caller's handler) and dispatches function calls.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    virtual Variant value(const NameRef &name) = 0;
    virtual Variant call(const QString &function, const std::vector<Variant> &args) = 0;
};

// An expression of the layouts: numbers, 'texts', names, function calls, parentheses, unary
// minus and NOT, * / MOD DIV, + - (texts concatenate), = <> < > <= >=, AND, OR. Keywords ignore
// letter case. Parsing raises ReportError with the position of the fault; evaluation raises
// ReportError for a division by zero and lets the context's errors through unchanged.
class Expression
{
public:
    Expression();
    explicit Expression(const QString &text);
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return !m_root; }
    Variant evaluate(ExpressionContext &context) const;
    // The names the expression reads (for checks at load time and for the page-number test).
    std::vector<NameRef> names() const;

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};

// A text with "[expression]" parts, as text cells hold it. A '[' without its ']' is plain text.
class TextTemplate
{
public:
    TextTemplate() = default;
    explicit TextTemplate(const QString &text);

    bool hasExpressions() const { return !m_parts.empty() && (m_parts.size() > 1 || m_parts[0].isExpression); }
    const QString &source() const { return m_source; }
    // Each expression's value as text (empty for null), in place of its brackets.
    QString expand(ExpressionContext &context) const;
    std::vector<NameRef> names() const;

private:
    struct Part
    {
        bool isExpression = false;
        QString literal;
        Expression expression;
    };
    QString m_source;
    std::vector<Part> m_parts;
};

// The text form of a value as a cell shows it: empty for null and empty, the runtime's
// conversions otherwise.
QString displayText(const Variant &value);

} // namespace pramix::report
