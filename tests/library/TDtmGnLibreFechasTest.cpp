/*
 * Checks the date functions of the library module against fixed expectations: calendar parts and
 * bounds, adding periods, counting days, and turning dates into text. Most tests walk a table
 * whose rows hold the input and the expected result, and SCOPED_TRACE names the row that failed.
 * Dates are mostly compared through `show`, so a mismatch prints as readable text. GoogleTest
 * builds a new fixture for each test, so no module state carries over, and no database is set up.
 * The formatting tests change the shared format settings under a guard, and the server date test
 * also needs a home folder for its configuration file.
 */
#include "library/TDtmGnLibre.h"

#include "LibraryTestSupport.h"
#include "support/SuiteHomeGuard.h"

#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

using namespace pramix;
using librarytest::hms;
using librarytest::messageOf;
using librarytest::show;
using librarytest::ymd;

namespace {

class LibraryDates : public ::testing::Test
{
protected:
    TDtmGnLibre lib;
};

// SumaAFecha and SumaAFechaComerc must both refuse an unknown unit with exactly this text.
const QString kUnidadInvalida = QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");

} // namespace

TEST_F(LibraryDates, PartsAndBoundsDropTheTimeOfDay)
{
    // The 10:30 is there to be lost: the expected bounds are all at midnight, so a time carried
    // over would show up as a difference.
    const DateTime d = ymd(2020, 2, 15) + hms(10, 30);
    EXPECT_EQ(lib.Year(d), 2020);
    EXPECT_EQ(lib.Month(d), 2);
    EXPECT_EQ(lib.Day(d), 15);
    EXPECT_EQ(show(lib.EneroPrimero(d)), show(ymd(2020, 1, 1)));
    EXPECT_EQ(show(lib.DiciembreUltimo(d)), show(ymd(2020, 12, 31)));
    EXPECT_EQ(show(lib.PrimerDiaDelMes(d)), show(ymd(2020, 2, 1)));
    EXPECT_EQ(show(lib.UltimoDiaDelMes(d)), show(ymd(2020, 2, 29)));
    // December is checked on its own because the month after it belongs to another year.
    EXPECT_EQ(show(lib.UltimoDiaDelMes(ymd(2020, 12, 10))), show(ymd(2020, 12, 31)));
    // Starts from each day both months share, so the result must depend on month and year alone:
    // always 28 in 2019 and 29 in 2020.
    for (int day = 1; day <= 28; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(show(lib.UltimoDiaDelMes(ymd(2019, 2, day))), show(ymd(2019, 2, 28)));
        EXPECT_EQ(show(lib.UltimoDiaDelMes(ymd(2020, 2, day))), show(ymd(2020, 2, 29)));
    }
}

TEST_F(LibraryDates, EveryFourthYearIsALeapYearCenturiesIncluded)
{
    // The years 1900 and 2100 are expected to be leap because divisibility by four is the whole
    // rule here. Code that uses EsBisiesto has to reckon with that for century years.
    const struct
    {
        quint16 year;
        bool leap;
    } cases[] = {{1900, true}, {2100, true}, {2000, true}, {2020, true}, {2024, true}, {2019, false}, {2021, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(lib.EsBisiesto(c.year), c.leap);
    }
}

TEST_F(LibraryDates, EncodeDateCRollsMonthsAndClampsDays)
{
    // Months roll first: 0 is December of the year before, -12 is twelve months earlier still,
    // December 2018, and 24 is December 2021, not a month of 2022. The day is then cut to the
    // month reached, so 2020-14-30 becomes February 2021 and ends on the 28th.
    const struct
    {
        qint16 y, m, d;
        DateTime expected;
    } cases[] = {
        {2020, 13, 15, ymd(2021, 1, 15)}, {2020, 0, 10, ymd(2019, 12, 10)}, {2020, -1, 5, ymd(2019, 11, 5)},
        {2020, 24, 5, ymd(2021, 12, 5)},  {2020, 25, 5, ymd(2022, 1, 5)},   {2020, -12, 5, ymd(2018, 12, 5)},
        {2019, 2, 30, ymd(2019, 2, 28)},  {2020, 2, 31, ymd(2020, 2, 29)},  {2020, 2, 28, ymd(2020, 2, 28)},
        {2020, 4, 31, ymd(2020, 4, 30)},  {2020, 11, 31, ymd(2020, 11, 30)}, {2020, 1, 31, ymd(2020, 1, 31)},
        {2020, 14, 30, ymd(2021, 2, 28)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
        EXPECT_EQ(show(lib.EncodeDateC(c.y, c.m, c.d)), show(c.expected));
    }
}

TEST_F(LibraryDates, EncodeDateCLeavesImpossibleDatesToTheCalendar)
{
    // Only days up to 31 are cut to the month's length; 0, -1 and 32 are refused. In 1900 and 2100
    // February has no 29th, so cutting the day to 29 does not yield a real date and the call still
    // fails. Year 0 is refused as well.
    const struct
    {
        qint16 y, m, d;
    } cases[] = {{2020, 1, 0}, {2020, 1, 32}, {2020, 3, -1}, {1900, 2, 29}, {2100, 2, 30}, {0, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
        EXPECT_THROW(lib.EncodeDateC(c.y, c.m, c.d), ConversionError);
    }
}

TEST_F(LibraryDates, SumaAFechaMovesByUnit)
{
    // A time of day tells the two kinds of move apart: the month move lands on midnight, while
    // weeks and days keep 15:45.
    const DateTime tarde = hms(15, 45);
    const struct
    {
        const char *name;
        qint16 n;
        // M moves by months, A or Y by years, S by weeks and D by days; the rows mix upper and
        // lower case.
        char16_t unit;
        DateTime date;
        // Adds one day before the move, and the order matters: January 30 becomes January 31 and
        // then February 29, whereas moving the month first and adding the day afterwards would end
        // on March 1.
        bool plusOne;
        DateTime expected;
    } cases[] = {
        {"month into a short February", 1, u'm', ymd(2020, 1, 31), false, ymd(2020, 2, 29)},
        {"month back from March 31", -1, u'M', ymd(2019, 3, 31), false, ymd(2019, 2, 28)},
        {"month back in a leap year", -1, u'M', ymd(2020, 3, 31), false, ymd(2020, 2, 29)},
        {"year from February 29", 1, u'A', ymd(2020, 2, 29), false, ymd(2021, 2, 28)},
        {"year letter Y", 2, u'y', ymd(2020, 5, 10), false, ymd(2022, 5, 10)},
        {"months drop the time", 1, u'M', ymd(2020, 1, 15) + tarde, false, ymd(2020, 2, 15)},
        {"weeks keep the time", 2, u's', ymd(2020, 1, 15) + tarde, false, ymd(2020, 1, 29) + tarde},
        {"days keep the time", -3, u'D', ymd(2020, 3, 2) + tarde, false, ymd(2020, 2, 28) + tarde},
        {"one more day first", 1, u'D', ymd(2020, 1, 15), true, ymd(2020, 1, 17)},
        {"one more day before a month", 1, u'M', ymd(2020, 1, 30), true, ymd(2020, 2, 29)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(lib.SumaAFecha(c.n, c.unit, c.date, c.plusOne)), show(c.expected));
        // Outside commercial days both forms agree.
        EXPECT_EQ(show(lib.SumaAFechaComerc(c.n, c.unit, c.date, c.plusOne, u'C')), show(c.expected));
    }
    // X and H are not units, so each function must throw and not return the date unchanged.
    EXPECT_EQ(messageOf<Exception>([&] { lib.SumaAFecha(1, u'X', ymd(2020, 1, 1), false); }), kUnidadInvalida);
    EXPECT_EQ(messageOf<Exception>([&] { lib.SumaAFechaComerc(1, u'H', ymd(2020, 1, 1), false, u'C'); }),
              kUnidadInvalida);
}

TEST_F(LibraryDates, CommercialDaysSkipThe31st)
{
    const DateTime tarde = hms(9, 0);
    // One more day is added for each 31st from the start date to the plain result, both included.
    // July 15 plus 50 days is September 3; July 31 and August 31 lie in between, so the answer is
    // September 5. With nothing added to January 31 the range is that single day, and the result
    // is still February 1.
    const struct
    {
        const char *name;
        qint16 n;
        DateTime date;
        bool plusOne;
        // Only a capital C selects commercial days; `c` and `A` both add actual days.
        char16_t kind;
        DateTime expected;
    } cases[] = {
        {"over a 31st", 1, ymd(2020, 1, 30), false, u'C', ymd(2020, 2, 1)},
        {"from a 31st, nothing added", 0, ymd(2020, 1, 31), false, u'C', ymd(2020, 2, 1)},
        {"no 31st in range", 5, ymd(2020, 3, 1), false, u'C', ymd(2020, 3, 6)},
        {"range not widened by the skip", 1, ymd(2020, 3, 30), false, u'C', ymd(2020, 4, 1)},
        {"two 31sts", 50, ymd(2020, 7, 15), false, u'C', ymd(2020, 9, 5)},
        {"after the extra day", 0, ymd(2020, 1, 30), true, u'C', ymd(2020, 2, 1)},
        {"time kept", 1, ymd(2020, 1, 30) + tarde, false, u'C', ymd(2020, 2, 1) + tarde},
        {"negative amount examines nothing", -2, ymd(2020, 2, 1), false, u'C', ymd(2020, 1, 30)},
        {"lower-case kind is actual days", 1, ymd(2020, 1, 30), false, u'c', ymd(2020, 1, 31)},
        {"actual days", 1, ymd(2020, 1, 30), false, u'A', ymd(2020, 1, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(lib.SumaAFechaComerc(c.n, u'D', c.date, c.plusOne, c.kind)), show(c.expected));
    }
}

TEST_F(LibraryDates, CalendarLimitsBringDaysIntoThirtyDayMonths)
{
    const struct
    {
        // `last` is the day expected from ValidarLimFecCalCom and `start` the one from
        // ValidarLimFecCalComInic. February 28 shows the difference: in 2019 it ends the month and
        // becomes 30 as an end day, in 2020 it stays 28, and as a start day it is 28 in both.
        quint16 y, m, d, last, start;
    } cases[] = {
        // day, then as the end day (last day of its month) and as the start day (only 31)
        {2019, 2, 28, 30, 28}, {2020, 2, 28, 28, 28}, {2020, 2, 29, 30, 29}, {2020, 1, 31, 30, 30},
        {2020, 4, 30, 30, 30}, {2020, 1, 30, 30, 30}, {2020, 1, 15, 15, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
        // Both functions change their arguments in place, so they work on copies, and the day is
        // restored before the second call.
        quint16 y = c.y, m = c.m, d = c.d;
        lib.ValidarLimFecCalCom(y, m, d);
        EXPECT_EQ(d, c.last);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        d = c.d;
        lib.ValidarLimFecCalComInic(y, m, d);
        EXPECT_EQ(d, c.start);
    }
}

TEST_F(LibraryDates, DaysBetweenInActualAndCommercialCalendars)
{
    // Both calendars count the first and the last day. Commercial January 1 to 31 takes the end as
    // 30, so 30 - 1 + 1 = 30. February 28 to March 31 of 2019 gives 30 + 30 - 28 + 1 = 33.
    const struct
    {
        const char *name;
        DateTime from, to;
        const char16_t *kind;
        // For actual days the two counts part when the dates are reversed: from January 31 back to
        // January 1, `entre` drops the sign and gives 30 + 1 = 31, while `consol` keeps it and
        // gives -30 + 1 = -29.
        qint16 entre, consol;
    } cases[] = {
        {"C January", ymd(2020, 1, 1), ymd(2020, 1, 31), u"C", 30, 30},
        {"C February 2019", ymd(2019, 2, 1), ymd(2019, 2, 28), u"C", 30, 30},
        {"C from February 28 to March 31", ymd(2019, 2, 28), ymd(2019, 3, 31), u"C", 33, 33},
        {"C across a month", ymd(2020, 1, 15), ymd(2020, 2, 14), u"C", 30, 30},
        {"C January 31 to February 29", ymd(2020, 1, 31), ymd(2020, 2, 29), u"C", 31, 31},
        {"C February special case", ymd(2019, 2, 28), ymd(2020, 2, 28), u"C", 360, 362},
        {"C special case from February 29", ymd(2020, 2, 29), ymd(2021, 2, 27), u"C", 360, 361},
        {"C start with a time is no last day", ymd(2019, 2, 28) + hms(12, 0), ymd(2020, 2, 28), u"C", 361, 361},
        {"C only the first letter counts", ymd(2020, 1, 1), ymd(2020, 1, 31), u"Comercial", 30, 30},
        {"C reversed", ymd(2020, 1, 31), ymd(2020, 1, 1), u"C", -28, -28},
        {"lower case c", ymd(2020, 1, 1), ymd(2020, 1, 31), u"c", 0, 0},
        {"empty kind", ymd(2020, 1, 1), ymd(2020, 1, 31), u"", 0, 0},
        {"other kind", ymd(2020, 1, 1), ymd(2020, 1, 31), u"X", 0, 0},
        {"A January", ymd(2020, 1, 1), ymd(2020, 1, 31), u"A", 31, 31},
        {"A reversed", ymd(2020, 1, 31), ymd(2020, 1, 1), u"A", 31, -29},
        {"A same day, half a day apart", ymd(2020, 1, 1), ymd(2020, 1, 1) + hms(12, 0), u"A", 1, 1},
        {"A one day back", ymd(2020, 1, 2), ymd(2020, 1, 1), u"A", 2, 0},
        {"A leap year", ymd(2020, 1, 1), ymd(2020, 12, 31), u"A", 366, 366},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString kind = QString::fromUtf16(c.kind);
        EXPECT_EQ(lib.DiasEntre(c.from, c.to, kind), c.entre);
        EXPECT_EQ(lib.DiasEntreConsol(c.from, c.to, kind), c.consol);
    }
}

// Outside the February special case both commercial counts agree; inside it the consolidated
// count keeps the real start day.
TEST_F(LibraryDates, CommercialCountsAgreeOutsideTheFebruaryCase)
{
    const DateTime first = ymd(2019, 1, 1);
    const DateTime last = ymd(2021, 12, 31);
    const QString c = QStringLiteral("C");
    int special = 0;
    // Tries every ordered pair of days in three years, 1096 by 1096, reversed pairs included. The
    // ASSERT macros stop at the first mismatch, which keeps a failure from printing over a million
    // lines.
    for (DateTime a = first; a <= last; a += 1) {
        quint16 ay, am, ad;
        DecodeDate(a, ay, am, ad);
        const bool startsOnLastOfFebruary = am == 2 && ad == DaysInAMonth(ay, 2);
        for (DateTime b = first; b <= last; b += 1) {
            quint16 by, bm, bd;
            DecodeDate(b, by, bm, bd);
            const qint16 entre = lib.DiasEntre(a, b, c);
            const qint16 consol = lib.DiasEntreConsol(a, b, c);
            // The special case needs a start on the last day of February and an end on the day
            // before the last, in whatever years: February 27 in 2019 and 2021, February 28 in
            // 2020.
            if (startsOnLastOfFebruary && bm == 2 && bd == DaysInAMonth(by, 2) - 1) {
                ++special;
                // The gap is 2 when the start is February 28 and 1 when it is February 29, as in
                // the 360 against 362 and 360 against 361 rows of the previous test.
                ASSERT_EQ(consol - entre, 30 - ad) << show(a).toStdString() << " " << show(b).toStdString();
            } else {
                ASSERT_EQ(consol, entre) << show(a).toStdString() << " " << show(b).toStdString();
            }
        }
    }
    // Counting the hits proves that the special branch really ran and was not entered more often
    // than expected.
    EXPECT_EQ(special, 9); // three February starts, each with three February ends
}

TEST_F(LibraryDates, MonthNamesInFullAndShort)
{
    const char16_t *const full[] = {u"ENERO", u"FEBRERO", u"MARZO", u"ABRIL", u"MAYO", u"JUNIO",
                                    u"JULIO", u"AGOSTO", u"SEPTIEMBRE", u"OCTUBRE", u"NOVIEMBRE", u"DICIEMBRE"};
    const char16_t *const abbr[] = {u"ENE", u"FEB", u"MAR", u"ABR", u"MAY", u"JUN",
                                    u"JUL", u"AGO", u"SEP", u"OCT", u"NOV", u"DIC"};
    for (qint16 m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        // Only a capital C gives the full name; any other letter tried here, even `c`, gives the
        // short one.
        EXPECT_EQ(lib.NombreMes(m, u'C'), QString::fromUtf16(full[m - 1]));
        EXPECT_EQ(lib.NombreMes(m, u'c'), QString::fromUtf16(abbr[m - 1]));
        EXPECT_EQ(lib.NombreMes(m, u'X'), QString::fromUtf16(abbr[m - 1]));
    }
    // A month outside 1 to 12 yields an empty string and no exception, so callers get no other
    // signal.
    EXPECT_EQ(lib.NombreMes(0, u'C'), QString());
    EXPECT_EQ(lib.NombreMes(13, u'C'), QString());
    EXPECT_EQ(lib.NombreMes(-1, u'X'), QString());
}

TEST_F(LibraryDates, FormatearFechaLowerCasesThePattern)
{
    FormatSettingsGuard guard(FormatSettings::fromLocale(QLocale::c()));
    // Fixes the separator, so that the expected slashes do not depend on what the locale supplies.
    formatSettings().dateSeparator = u'/';
    const DateTime d = ymd(2020, 3, 5) + hms(14, 7);
    EXPECT_EQ(lib.FormatearFecha(d, QStringLiteral("DD/MM/YYYY")), QStringLiteral("05/03/2020"));
    EXPECT_EQ(lib.FormatearFecha(d, QStringLiteral("dd/mm/yyyy HH:NN")), QStringLiteral("05/03/2020 14:07"));
    // The whole pattern is lower-cased, quoted text included, so 'CORTE' comes out as corte.
    // FechaServidor leaves its pattern alone.
    EXPECT_EQ(lib.FormatearFecha(d, QStringLiteral("'CORTE' D")), QStringLiteral("corte 5"));
}

TEST_F(LibraryDates, FechaServidorUsesTheConfiguredPatternAsWritten)
{
    test::SuiteHomeGuard home;
    FormatSettingsGuard guard(FormatSettings::fromLocale(QLocale::c()));
    const QString missing = QStringLiteral("No se ha configurado un formato para fecha de servidor");
    const DateTime d = ymd(2020, 3, 5);

    // No file, a file without the section, and an empty value must all end in the same message.
    EXPECT_EQ(messageOf<Exception>([&] { lib.FechaServidor(d); }), missing);
    home.writeFile(QStringLiteral("Version/textos.ini"), "[OTRA]\nFormato=yyyy\n");
    EXPECT_EQ(messageOf<Exception>([&] { lib.FechaServidor(d); }), missing);
    home.writeFile(QStringLiteral("Version/textos.ini"), "[FormatoFechaServidor]\nFormato=\n");
    EXPECT_EQ(messageOf<Exception>([&] { lib.FechaServidor(d); }), missing);

    // Read again on every call; quoted text keeps its case.
    home.writeFile(QStringLiteral("Version/textos.ini"), "[formatofechaservidor]\nformato=yyyymmdd\n");
    // The section and key are written in lower case this time, so the lookup has to ignore case.
    EXPECT_EQ(lib.FechaServidor(d), QStringLiteral("20200305"));
    home.writeFile(QStringLiteral("Version/textos.ini"), "[FormatoFechaServidor]\nFormato='DIA' dd-mm-yyyy\n");
    EXPECT_EQ(lib.FechaServidor(d), QStringLiteral("DIA 05-03-2020"));
}
