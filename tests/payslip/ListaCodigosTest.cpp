/*
 * Exercises the two text holders whose content goes into the payslip SQL: a list of quoted
 * one-letter codes checked against its kind, and a payroll table name. Both check on assignment; a
 * refused text throws and leaves the earlier value in place. Empty text can be assigned to either,
 * but asking a newly made holder for sql() throws.
 */
#include "payslip/ListaCodigos.h"
#include "payslip/TablaNomina.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace pramix;

namespace {

struct TextCase
{
    const char *name;
    ListaCodigos::Clase clase;
    const char16_t *texto;
    bool valido;
};

const TextCase kListas[] = {
    {"EmptyBeforeTheFirstDatos", ListaCodigos::FormasPago, u"", true},
    {"OneForm", ListaCodigos::FormasPago, u"'D'", true},
    {"FourForms", ListaCodigos::FormasPago, u"'G', 'E', 'D', 'C'", true},
    {"EveryPayrollType", ListaCodigos::TiposNomina, u"'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'", true},
    {"PayrollTypeAsForm", ListaCodigos::FormasPago, u"'N'", false},
    {"FormAsPayrollType", ListaCodigos::TiposNomina, u"'G'", false},
    {"LowerCase", ListaCodigos::FormasPago, u"'g'", false},
    {"Unquoted", ListaCodigos::FormasPago, u"G", false},
    {"NoBlankAfterComma", ListaCodigos::FormasPago, u"'G','C'", false},
    {"TrailingSeparator", ListaCodigos::FormasPago, u"'G', ", false},
    {"TwoLetters", ListaCodigos::TiposNomina, u"'NE'", false},
    {"SqlAfterAList", ListaCodigos::TiposNomina, u"'N') OR ('1' = '1", false},
    {"CommentAfterAList", ListaCodigos::TiposNomina, u"'N'--", false},
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class CodeLists : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CodeLists, HoldOnlyQuotedCodesOfTheirKind)
{
    const TextCase &c = GetParam();
    ListaCodigos lista(c.clase);
    // 'C' is a valid code of both kinds, so it can seed either list before the text under test is
    // assigned.
    lista = QStringLiteral("'C'");
    const QString texto = QString::fromUtf16(c.texto);
    if (c.valido) {
        lista = texto;
        EXPECT_EQ(lista.texto(), texto);
    } else {
        EXPECT_THROW(lista = texto, Exception);
        // The refused assignment must not have emptied or partly changed the list.
        EXPECT_EQ(lista.texto(), QStringLiteral("'C'"));
    }
}

INSTANTIATE_TEST_SUITE_P(PayslipSqlTexts, CodeLists, ::testing::ValuesIn(kListas),
                         [](const auto &caso) { return std::string(caso.param.name); });

TEST(PayslipSqlTexts, AListKeepsItsKindWhenAnotherIsAssigned)
{
    ListaCodigos formas(ListaCodigos::FormasPago);
    ListaCodigos tipos(ListaCodigos::TiposNomina);
    tipos = QStringLiteral("'N', 'V'");
    // Assigning a list checks its text against the kind of the target: 'N' and 'V' are payroll
    // types but not forms of payment.
    EXPECT_THROW(formas = tipos, Exception);
    tipos = QStringLiteral("'C'");
    formas = tipos;
    EXPECT_EQ(formas.clase(), ListaCodigos::FormasPago);
    EXPECT_EQ(formas, QStringLiteral("'C'"));
    // A list with no codes yet cannot be put into SQL.
    EXPECT_THROW(ListaCodigos(ListaCodigos::TiposNomina).sql(), Exception);
}

TEST(PayslipSqlTexts, DataSourceIsOneOfTheTwoPayrollTables)
{
    TablaNomina tabla;
    // No table has been chosen yet, so there is no name to give.
    EXPECT_THROW(tabla.sql(), Exception);
    for (const char16_t *valida : {u"nm_preno", u"nm_acumu", u""}) {
        tabla = QString::fromUtf16(valida);
        EXPECT_EQ(tabla.texto(), QString::fromUtf16(valida));
    }
    tabla = QStringLiteral("nm_acumu");
    // The comparison is exact: another letter case, a leading blank or text after a valid name is
    // enough for a refusal.
    for (const char16_t *otra : {u"NM_PRENO", u"nm_contr", u"nm_preno A, gn_usuar B --", u" nm_preno"}) {
        SCOPED_TRACE(QString::fromUtf16(otra).toStdString());
        EXPECT_THROW(tabla = QString::fromUtf16(otra), Exception);
        EXPECT_EQ(tabla, QStringLiteral("nm_acumu"));
    }
    EXPECT_EQ(tabla.sql(), QStringLiteral("nm_acumu"));
}

} // namespace
