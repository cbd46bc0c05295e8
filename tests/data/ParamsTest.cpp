/*
 * Checks how a dataset turns the markers in its statement into parameters, and what those
 * parameters keep when the statement changes. Text goes in whole through setCommandText() or line
 * by line through sql(), and the parameters are then read back from the same dataset. The last
 * test works on Param objects alone, to show when an assignment changes the declared type. The
 * tests share no state.
 */
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Param.h"

#include <gtest/gtest.h>

using namespace pramix;

namespace {

TEST(Params, NamesFoundWithoutRegardToCase)
{
    ClientDataSet ds;
    ds.setObjectName(QStringLiteral("QryNmAcumu"));
    ds.setCommandText(QStringLiteral("select * from t where a = :CODEMPR and b = :nroCont"));
    // Comparing addresses shows that the lookup returns the element held in the list, not a copy.
    // The list follows the order of the markers, so CODEMPR is 0 and nroCont is 1.
    EXPECT_EQ(&ds.paramByName(QStringLiteral("codempr")), &ds.params()[0]);
    EXPECT_EQ(&ds.paramByName(QStringLiteral("NROCONT")), &ds.params()[1]);
    try {
        ds.paramByName(QStringLiteral("fecinic"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        // The message starts with the dataset's object name and repeats the name as it was asked
        // for.
        EXPECT_EQ(e.message(), QStringLiteral("QryNmAcumu: Parameter 'fecinic' not found"));
    }
    // Two markers give the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(ds.params()[2], ListIndexError);
    EXPECT_THROW(ds.params()[-1], ListIndexError);
}

TEST(Params, RewritingTheTextKeepsSurvivingParameters)
{
    ClientDataSet ds;
    ds.sql().append(QStringLiteral("select * from nm_contr where cod_empr = :codempr"));
    ds.sql().append(QStringLiteral("  and cod_ccos = :ccos"));
    ds.paramByName(QStringLiteral("codempr")).setAsSmallInt(7);
    Param &ccos = ds.paramByName(QStringLiteral("ccos"));
    ccos.setDataType(ftInteger);
    ccos.setParamType(ptInputOutput);
    ccos.setValue(Variant(12));

    // Cleared and written again line by line, as the report run re-orders a selection.
    ds.sql().clear();
    // Nothing reads the parameters between clear() and params() below. The marker returns in
    // capitals: the parameter takes the new spelling but keeps the smallint type and the 7 set
    // under the old one.
    ds.sql().append(QStringLiteral("select * from nm_contr where cod_empr = :CODEMPR"));
    ds.sql().append(QStringLiteral("  and nom_empl = :nombre"));
    ds.sql().append(QStringLiteral("  and cod_ccos = :ccos order by 1"));

    Params &p = ds.params();
    ASSERT_EQ(p.count(), 3);
    EXPECT_EQ(p[0].name(), QStringLiteral("CODEMPR"));
    EXPECT_EQ(p[0].dataType(), ftSmallint);
    EXPECT_EQ(p[0].value(), Variant(7));
    EXPECT_EQ(p[1].name(), QStringLiteral("nombre"));
    // A name that was not in the earlier text starts untyped, as input and null.
    EXPECT_EQ(p[1].dataType(), ftUnknown);
    EXPECT_EQ(p[1].paramType(), ptInput);
    EXPECT_TRUE(p[1].isNull());
    EXPECT_EQ(p[2].dataType(), ftInteger);
    EXPECT_EQ(p[2].paramType(), ptInputOutput);
    EXPECT_EQ(p[2].value(), Variant(12));

    // A name that leaves the text takes its value with it.
    ds.setCommandText(QStringLiteral("select 1"));
    EXPECT_EQ(ds.params().count(), 0);
    // The marker count was read as 0 in between, so the returning ccos must not bring back its 12.
    ds.setCommandText(QStringLiteral("select :ccos"));
    EXPECT_TRUE(ds.params()[0].isNull());
}

TEST(Params, LinesAndCommandTextStayInStep)
{
    ClientDataSet ds;
    ds.setCommandText(QStringLiteral("select a\r\nfrom t\nwhere x = :x"));
    EXPECT_EQ(ds.sql().count(), 3);
    EXPECT_EQ(ds.sql().at(1), QStringLiteral("from t"));
    // Both \r\n and \n end a line on the way in, and lines are joined with \n alone, so the text
    // read back can differ from the text set.
    EXPECT_EQ(ds.commandText(), QStringLiteral("select a\nfrom t\nwhere x = :x"));
    ds.sql().append(QStringLiteral("order by a"));
    EXPECT_EQ(ds.commandText(), QStringLiteral("select a\nfrom t\nwhere x = :x\norder by a"));
    // Four lines have the indexes 0 to 3.
    EXPECT_THROW(ds.sql().at(4), ListIndexError);
}

struct TypedSetterCase
{
    const char *name;
    std::function<void(Param &)> set;
    FieldType type;
    VarType kind;
};

TEST(Params, TypedSettersDeclareTheirType)
{
    const TypedSetterCase cases[] = {
        {"String", [](Param &p) { p.setAsString(QStringLiteral("x")); }, ftString, varUString},
        {"SmallInt", [](Param &p) { p.setAsSmallInt(3); }, ftSmallint, varSmallint},
        {"Integer", [](Param &p) { p.setAsInteger(3); }, ftInteger, varInteger},
        {"Float", [](Param &p) { p.setAsFloat(1.5); }, ftFloat, varDouble},
        {"Date", [](Param &p) { p.setAsDate(45000); }, ftDate, varDate},
        {"DateTime", [](Param &p) { p.setAsDateTime(45000.5); }, ftDateTime, varDate},
        {"UntypedValueTakesKind", [](Param &p) { p.setValue(Variant(short(2))); }, ftSmallint, varSmallint},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // None of the cases expects ftWord, so a setter that left the declared type alone would
        // fail the check.
        Param p(QStringLiteral("p"), ftWord);
        // setValue() takes over the kind of its value just when no type is declared: short 2 then
        // gives ftSmallint. The check after the loop shows the opposite case.
        if (std::string(c.name) == "UntypedValueTakesKind")
            p.setDataType(ftUnknown);
        c.set(p);
        EXPECT_EQ(p.dataType(), c.type);
        EXPECT_EQ(p.value().basicType(), c.kind);
    }
    // A declared type stays when a plain value is assigned.
    Param typed(QStringLiteral("p"), ftString);
    typed.setValue(Variant(5));
    EXPECT_EQ(typed.dataType(), ftString);
}

} // namespace
