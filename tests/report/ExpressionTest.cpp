/*
 * Checks the expression language of report texts and the templates that hold such expressions in
 * brackets. The tests build an Expression or TextTemplate from text, which is where syntax errors
 * surface, and then hand evaluate or expand a TableContext that answers names and function calls.
 * The context also logs the names it is asked for, so a test can tell when and in what order
 * lookups happen. Results are compared as text, since the table cases yield numbers, booleans,
 * strings and null alike.
 */
#include "ReportFixture.h"

#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::report;

namespace {

// Names answer from a table; "D.x" is the field x of dataset D; f(a, b) joins its arguments.
class TableContext : public ExpressionContext
{
public:
    QHash<QString, Variant> values;
    // Keys in the order value() was asked for them, repeats and misses included; call() adds
    // nothing here.
    QStringList asked;

    Variant value(const NameRef &name) override
    {
        // Builds the same keys that context() fills in: dataset QryNmContr and name cod_empl give
        // QryNmContr.cod_empl, while LINE has no dataset and stays bare. Case counts, as QHash
        // compares the strings exactly.
        const QString key = name.dataset.isEmpty() ? name.name : name.dataset + QLatin1Char('.') + name.name;
        asked << key;
        return values.value(key, Variant::null());
    }
    Variant call(const QString &function, const std::vector<Variant> &args) override
    {
        QStringList parts;
        for (const Variant &a : args)
            parts << VarToStr(a);
        // No space after the comma, so MontoEscrito(100, 'x') comes back as MontoEscrito(100,x).
        return Variant(function + QLatin1Char('(') + parts.join(u',') + QLatin1Char(')'));
    }
};

// LINE is odd and Line# even, so the MOD cases see 3 mod 2 = 1 and 4 mod 2 = 0, and LINE - 3 gives
// a zero divisor.
TableContext context()
{
    TableContext c;
    c.values.insert(QStringLiteral("LINE"), Variant(3));
    c.values.insert(QStringLiteral("Line#"), Variant(4));
    c.values.insert(QStringLiteral("QryNmContr.cod_empl"), Variant(1234.0));
    c.values.insert(QStringLiteral("QryNmContr.nro_cont"), Variant(QStringLiteral("C-1")));
    c.values.insert(QStringLiteral("gStNomProg"), Variant(QStringLiteral("ZNmTalqo")));
    return c;
}

} // namespace

TEST(Expression, Evaluates)
{
    const struct { const char *text; const char *result; } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 mod 2", "1"},
        {"(<LINE> MOD 2)<>0", "True"},
        {"(<Line#> MOD 2)<>0", "False"},
        {"<LINE>=3", "True"},             // the '>' closing the name, then '='
        {"<LINE>>=3", "True"},
        {"10 / 4", "2.5"},
        {"10 div 4", "2"},
        {"-3 + 1", "-2"},
        {"not (1 = 2)", "True"},
        {"1 < 2 and 2 < 1", "False"},
        {"1 < 2 OR 2 < 1", "True"},
        {"'De ' + 'enero'", "De enero"},
        {"'It''s'", "It's"},
        {"<QryNmContr.\"cod_empl\"> + 1", "1235"},
        {"QryNmContr.cod_empl = 1234", "True"},
        {"QryNmContr.\"nro_cont\"", "C-1"},
        {"gStNomProg", "ZNmTalqo"},
        {"Desconocida", ""},              // nobody answers: null, printed empty
        {"Desconocida + 1", ""},          // null goes through arithmetic
        {"MontoEscrito(100, 'x')", "MontoEscrito(100,x)"},
        {"True and not False", "True"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TableContext ctx = context();
        EXPECT_EQ(displayText(Expression(QString::fromUtf8(c.text)).evaluate(ctx)), QString::fromUtf8(c.result));
    }
}

TEST(Expression, RefusesMalformedText)
{
    // Only a fragment of the message is matched. Positions count from one: "1 +" has three
    // characters, so the missing operand is at 4.
    const struct { const char *text; const char *message; } cases[] = {
        {"1 +", "position 4: unexpected end"},
        {"(1 + 2", "')' expected"},
        {"'abc", "unterminated quote"},
        {"1 2", "unexpected '2'"},
        {"<LINE", "'>' expected"},
        {"D.", "field name expected"},
        {"1 @ 2", "unexpected '@'"},
        {"f(1,", "unexpected end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Construction alone must throw; there is no evaluate call. Other exception types are
            // not caught here and fail the test.
            Expression e{QString::fromUtf8(c.text)};
            ADD_FAILURE() << "parsed";
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

TEST(Expression, DivisionByZeroIsAnError)
{
    TableContext ctx = context();
    EXPECT_THROW(Expression(QStringLiteral("1 / 0")).evaluate(ctx), ReportError);
    // LINE is 3, so the divisor turns out to be zero only once the name has been looked up.
    EXPECT_THROW(Expression(QStringLiteral("1 mod (LINE - 3)")).evaluate(ctx), ReportError);
}

TEST(Expression, ReadsNamesOnlyWhenEvaluated)
{
    TableContext ctx = context();
    const Expression e(QStringLiteral("<LINE> + QryNmContr.cod_empl"));
    EXPECT_TRUE(ctx.asked.isEmpty());
    e.evaluate(ctx);
    e.evaluate(ctx);
    // Left operand first, and the second evaluate asks again instead of reusing the first answers,
    // so two runs of two names log four keys.
    EXPECT_EQ(ctx.asked, (QStringList{QStringLiteral("LINE"), QStringLiteral("QryNmContr.cod_empl"), QStringLiteral("LINE"),
                                      QStringLiteral("QryNmContr.cod_empl")}));
}

TEST(TextTemplate, FillsInTheBracketedParts)
{
    // Blank brackets and an unclosed bracket stay as plain text, a ] inside quotes does not end
    // the part, and a null result leaves nothing, so [Desconocida]| becomes |.
    const struct { const char *text; const char *result; } cases[] = {
        {"PramiX: [gStNomProg]", "PramiX: ZNmTalqo"},
        {"[LINE] de [Line#]", "3 de 4"},
        {"sin expresiones", "sin expresiones"},
        {"", ""},
        {"vacío [ ] queda", "vacío [ ] queda"},
        {"abre [ y no cierra", "abre [ y no cierra"},
        {"[ 'x]y' ]", "x]y"},
        {"[Desconocida]|", "|"},
        {"Nº [QryNmContr.\"nro_cont\"].", "Nº C-1."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TableContext ctx = context();
        EXPECT_EQ(TextTemplate(QString::fromUtf8(c.text)).expand(ctx), QString::fromUtf8(c.result));
    }
    // No expand here: a bad part is refused as soon as the template is built.
    EXPECT_THROW(TextTemplate(QStringLiteral("[1 +]")), ReportError);
}
