/*
 * Checks how a Pascal-style function or procedure heading is split into name, parameters and
 * result type, and which headings are refused. Parsed parameters are flattened back into one
 * string so that a table row can state them all.
 */
#include "ReportFixture.h"

#include "platform/report/FunctionDeclaration.h"
#include "platform/report/ReportError.h"

#include <gtest/gtest.h>

using namespace pramix::report;

TEST(FunctionDeclaration, ParsesHeadings)
{
    // Names sharing a type are split, so "a, b: Integer" gives two Integer parameters; const
    // leaves no trace in the flattened text, while var does. Type names keep their spelling, as
    // with double, and a procedure has an empty result type.
    const struct { const char *text; const char *name; const char *params; const char *result; } cases[] = {
        {"function CalculaSaldo(pExCodEmpl: Extended; pStNroCont: String; pSmCodConc: Smallint): Extended;",
         "CalculaSaldo", "pExCodEmpl:Extended pStNroCont:String pSmCodConc:Smallint", "Extended"},
        {"Function MontoEscrito(pDbValor : double):String;", "MontoEscrito", "pDbValor:double", "String"},
        {"FUNCTION Hoy: TDateTime", "Hoy", "", "TDateTime"},
        {"function Suma(a, b: Integer; const c: Double): Double;", "Suma", "a:Integer b:Integer c:Double", "Double"},
        {"procedure Marca(var pBoHecho: Boolean);", "Marca", "var pBoHecho:Boolean", ""},
        {"  function Vacia(): Integer ;  ", "Vacia", "", "Integer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const FunctionDeclaration d = FunctionDeclaration::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(d.name, QString::fromUtf8(c.name));
        QStringList params;
        for (const FunctionParam &p : d.params)
            params << (p.byReference ? QStringLiteral("var ") : QString()) + p.name + QLatin1Char(':') + p.type;
        EXPECT_EQ(params.join(u' '), QString::fromUtf8(c.params));
        EXPECT_EQ(d.returnType, QString::fromUtf8(c.result));
    }
}

TEST(FunctionDeclaration, RefusesWhatIsNotAHeading)
{
    // Among the refused are a function with no result type, a procedure with one, a parameter
    // without a type, a name starting with a digit and words after the closing semicolon.
    for (const char *text : {"", "CalculaSaldo(a: Integer): Extended;", "function (a: Integer): Extended;",
                             "function F(a: Integer);", "procedure P: Integer;", "function F(a): Integer;",
                             "function F(a: ; b: Integer): Integer;", "function F(1a: Integer): Integer;",
                             "function F(a: Integer): Integer; extra"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(FunctionDeclaration::parse(QString::fromUtf8(text)), ReportError);
    }
}
