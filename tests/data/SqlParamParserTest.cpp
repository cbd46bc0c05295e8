/*
 * Checks which colons in a statement count as parameter markers and how the markers become
 * question marks. A table pairs each statement with its distinct names and its positional form,
 * and one parameterised test passes the same text through names() and toPositional(). A separate
 * test covers the names that toPositional() returns.
 */
#include "platform/data/SqlParamParser.h"

#include <gtest/gtest.h>

using pramix::SqlParamParser;

namespace {

struct ParserCase
{
    const char *name;
    const char16_t *sql;
    QStringList names;       // distinct, in order of first appearance
    const char16_t *positional;
};

// GoogleTest finds this overload by the argument's type and shows the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const ParserCase &c, std::ostream *os)
{
    *os << c.name;
}

class SqlParamParserCases : public ::testing::TestWithParam<ParserCase>
{
};

TEST_P(SqlParamParserCases, FindsMarkers)
{
    const ParserCase &c = GetParam();
    const QString sql = QString::fromUtf16(c.sql);
    EXPECT_EQ(SqlParamParser::names(sql), c.names);
    EXPECT_EQ(SqlParamParser::toPositional(sql).sql, QString::fromUtf16(c.positional));
}

// Names are distinct without regard to case and keep their first spelling, while each marker gets
// its own question mark: ":a + :A + :b" gives the names a and b but "? + ? + ?". A double colon is
// a cast, so ":p::integer" holds one marker. An unclosed quote hides everything up to the end of
// the text.
const ParserCase kParserCases[] = {
    {"Plain", u"where cod_empr = :codempr and cod_empl = :codempl", {"codempr", "codempl"},
     u"where cod_empr = ? and cod_empl = ?"},
    {"NoBlankAfterOperator", u"A.FEC_ACUM >=:FECINIC AND A.FEC_ACUM <=:FECFINA", {"FECINIC", "FECFINA"},
     u"A.FEC_ACUM >=? AND A.FEC_ACUM <=?"},
    {"InsideQuotesIgnored", u"where a = ':no' and b = :yes", {"yes"}, u"where a = ':no' and b = ?"},
    {"EscapedQuoteInsideLiteral", u"where a = 'it''s :no' and b = :yes", {"yes"},
     u"where a = 'it''s :no' and b = ?"},
    {"QuotedIdentifierIgnored", u"select \"x:y\" from t where c = :p", {"p"}, u"select \"x:y\" from t where c = ?"},
    {"PostgresCastIgnored", u"select :p::integer, x::text", {"p"}, u"select ?::integer, x::text"},
    {"RepeatedNameOnce", u":a + :A + :b", {"a", "b"}, u"? + ? + ?"},
    {"LoneColonNoMarker", u"select ': ' || a : b", {}, u"select ': ' || a : b"},
    {"MarkerAtEnd", u"where x = :last", {"last"}, u"where x = ?"},
    {"AccentedName", u"where x = :año", {"año"}, u"where x = ?"},
    {"UnterminatedLiteral", u"where a = :p and b = 'open :q", {"p"}, u"where a = ? and b = 'open :q"},
    {"Empty", u"", {}, u""},
};

INSTANTIATE_TEST_SUITE_P(, SqlParamParserCases, ::testing::ValuesIn(kParserCases),
                         [](const ::testing::TestParamInfo<ParserCase> &i) { return std::string(i.param.name); });

TEST(SqlParamParser, PositionalKeepsRepeatedNamesInOrder)
{
    // Here the list has one entry per question mark, repeats included and each in its own
    // spelling, so values can be bound by position.
    const auto p = SqlParamParser::toPositional(QStringLiteral(":a, :b, :A"));
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A")}));
}

} // namespace
