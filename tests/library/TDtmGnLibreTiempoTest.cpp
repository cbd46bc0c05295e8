/*
 * Checks the time functions of TDtmGnLibre: numbered stopwatches, adding an amount to a time of
 * day, and the text of an elapsed span. Moments and spans are DateTime values counted in days, so
 * the expectations work with fractions of a day. A stopwatch reading depends on an earlier start
 * under the same number, while the additions and span texts are driven from tables of independent
 * cases.
 */
#include "library/TDtmGnLibre.h"

#include "LibraryTestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace pramix;
using librarytest::hms;
using librarytest::messageOf;
using librarytest::show;
using librarytest::ymd;

namespace {

class LibraryTime : public ::testing::Test
{
protected:
    TDtmGnLibre lib;
};

constexpr double kSecond = 1.0 / 86400;

} // namespace

TEST_F(LibraryTime, StopwatchReadsTheTimeSinceItsStart)
{
    const DateTime before = Now();
    const DateTime started = lib.Cronometro(2, u'I');
    EXPECT_GE(started, before);
    QThread::msleep(30);
    const DateTime elapsed = lib.Cronometro(2, u'R');
    // The 25 ms floor lies under the 30 ms sleep, which leaves room for a coarse clock; the 5 s
    // ceiling tolerates a slow machine.
    EXPECT_GE(elapsed, 0.025 * kSecond);
    EXPECT_LT(elapsed, 5 * kSecond);
    // Reading does not reset it; starting again does.
    QThread::msleep(5);
    EXPECT_GT(lib.GetTiempoCronometro(2), elapsed);
    lib.IniciarCronometro(2);
    EXPECT_LT(lib.GetTiempoCronometro(2), elapsed);
}

// A reading is now minus the start, and an untouched start counts as 0, so the result is the
// present DateTime itself. The two arguments may be evaluated in either order, hence a tolerance
// in both directions.
TEST_F(LibraryTime, StopwatchNeverStartedCountsFromTheZeroDate)
{
    // Stopwatch 5 is started by no test.
    EXPECT_NEAR(lib.GetTiempoCronometro(5), Now(), 5 * kSecond);
}

TEST_F(LibraryTime, StopwatchRefusesOtherActionsAndNumbers)
{
    const QString accion = QStringLiteral("Accion inválida para la función Cronometro");
    // Stopwatch 1 is valid, so the action alone causes the refusal. Its letter must be a capital,
    // unlike the units of SumaATiempo.
    EXPECT_EQ(messageOf<Exception>([&] { lib.Cronometro(1, u'i'); }), accion);
    EXPECT_EQ(messageOf<Exception>([&] { lib.Cronometro(1, u'X'); }), accion);
    // The neighbours of the valid range and the largest quint8, paired with a valid action so that
    // the number is what fails.
    for (quint8 n : {quint8(0), quint8(6), quint8(255)}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(messageOf<Exception>([&] { lib.Cronometro(n, u'I'); }),
                  QStringLiteral("Cronómetro %1 inválido para la función Cronometro: use 1 a 5").arg(n));
        EXPECT_THROW(lib.GetTiempoCronometro(n), Exception);
    }
}

TEST_F(LibraryTime, SumaATiempoCarriesAndBorrows)
{
    // Amounts carry through several parts: 10:59:59.500 plus 700 ms is 60.200 s in the last
    // minute, which gives 11:00:00.200. Exactly 0:00 is still an accepted result, as 8:00 minus 8
    // hours shows.
    const struct
    {
        const char *name;
        qint16 n;
        char16_t unit;
        DateTime time, expected;
    } cases[] = {
        {"minutes carry into hours", 20, u'M', hms(10, 50, 30), hms(11, 10, 30)},
        {"milliseconds carry through", 700, u'L', hms(10, 59, 59, 500), hms(11, 0, 0, 200)},
        {"lower-case unit", 90, u'm', hms(8, 0), hms(9, 30)},
        {"seconds", 3661, u's', hms(8, 0), hms(9, 1, 1)},
        {"hours", 3, u'h', hms(8, 15), hms(11, 15)},
        {"unknown unit keeps the time", 1, u'X', ymd(2020, 5, 4) + hms(8, 0), hms(8, 0)},
        {"date dropped", 1, u'H', ymd(2020, 5, 4) + hms(10, 0), hms(11, 0)},
        {"negative within the part", -10, u'M', hms(10, 30), hms(10, 20)},
        {"negative borrows a minute", -10, u'S', hms(0, 1, 5), hms(0, 0, 55)},
        {"negative borrows an hour", -70, u'M', hms(10, 30), hms(9, 20)},
        {"negative milliseconds", -300, u'L', hms(10, 0, 0, 200), hms(9, 59, 59, 900)},
        {"to midnight", -8, u'H', hms(8, 0), hms(0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(lib.SumaATiempo(c.n, c.unit, c.time)), show(c.expected));
    }
}

TEST_F(LibraryTime, SumaATiempoRefusesTimesOutsideTheDay)
{
    // Sums that leave the day on either side: 23:30 plus 31 minutes would be 24:01, and 0:00:05
    // minus 10 seconds would be negative. They throw instead of wrapping round.
    const struct
    {
        const char *name;
        qint16 n;
        char16_t unit;
        DateTime time;
    } cases[] = {
        {"past midnight", 1, u'H', hms(23, 30)},
        {"minutes past midnight", 31, u'M', hms(23, 30)},
        {"below midnight", -10, u'S', hms(0, 0, 5)},
        {"an hour below midnight", -1, u'H', hms(0, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(lib.SumaATiempo(c.n, c.unit, c.time), ConversionError);
    }
}

TEST_F(LibraryTime, TimeEllapsedTruncatesEachPart)
{
    const DateTime base = ymd(2020, 1, 1);
    // One day plus 7384.5 seconds. The half second is cut, not rounded, and towards zero in both
    // directions: 4S forwards, -4S reversed.
    const DateTime span = 1 + (2 * 3600 + 3 * 60 + 4.5) * kSecond;
    const struct
    {
        const char *name;
        DateTime from, to;
        const char *expected;
    } cases[] = {
        {"days to seconds", base, base + span, "1D:2H:3M:4S."},
        {"reversed", base + span, base, "-1D:-2H:-3M:-4S."},
        {"almost a minute", base, base + 59.9 * kSecond, "0D:0H:0M:59S."},
        {"almost a second", base, base + 0.99999 * kSecond, "0D:0H:0M:0S."},
        // The subtraction of these two moments comes out just below one second.
        {"one second read short", 43831.0 + 1.0 / 86400, 43831.0 + 2.0 / 86400, "0D:0H:0M:0S."},
        {"nothing", base, base, "0D:0H:0M:0S."},
        {"many days", base, base + 400.5, "400D:12H:0M:0S."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.TimeEllapsed(c.from, c.to), QString::fromLatin1(c.expected));
    }
}
