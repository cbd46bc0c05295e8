/*
 * Checks the Variant type from construction through conversion, comparison, arrays and copying.
 * Most tests walk a table of named cases, and the name goes into the trace so that a failure
 * points at its row. Conversions and text comparisons depend on the separators in force, so those
 * tests set a guard first. Failures are checked by exact message, which tells a kind that can't be
 * converted from a value that is too large for its target.
 */
#include "platform/core/Exception.h"
#include "platform/core/Variant.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace pramix;

namespace {

// One row of the type code test: the value and the code that varType has to report for it.
struct KindCase
{
    const char *name;
    Variant value;
    VarType type;
};

} // namespace

// A pointer would otherwise turn into a Boolean without a word.
static_assert(!std::is_constructible_v<Variant, const char *>);
static_assert(!std::is_constructible_v<Variant, int *>);
// A UTF-16 pointer is allowed, so refusing pointers doesn't shut out this form of text.
static_assert(std::is_constructible_v<Variant, char16_t *>);

TEST(Variant, KindsKeepTheOriginalTypeCodes)
{
    // The codes are written as numbers so that a change to the constants would show up here. The
    // constructor's argument type picks the kind, hence the explicit casts and the shifts that
    // force 64-bit values. An array reports its element kind with the array flag added: 0x2000 and
    // 0x0C give 0x200C.
    const KindCase cases[] = {
        {"empty", Variant(), 0},
        {"null", Variant::null(), 1},
        {"16-bit", Variant(qint16(-3)), 2},
        {"32-bit", Variant(70000), 3},
        {"single", Variant(1.5f), 4},
        {"double", Variant(1.5), 5},
        {"extended is held as a double", Variant(1.5L), 5},
        {"currency", Variant(Currency{15000}), 6},
        {"date", Variant::fromDateTime(43831), 7},
        {"Boolean", Variant(true), 11},
        {"8-bit", Variant(qint8(-1)), 16},
        {"byte", Variant(quint8(200)), 17},
        {"word", Variant(quint16(60000)), 18},
        {"long word", Variant(4000000000u), 19},
        {"64-bit", Variant(qint64(1) << 40), 20},
        {"unsigned 64-bit", Variant(quint64(1) << 63), 21},
        {"text", Variant(QStringLiteral("abc")), 0x102},
        {"array", Variant::arrayOf({1, 2}), 0x200C},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.varType(), c.type);
    }
    // Code that reads the kind masks the array and by-reference flags off.
    EXPECT_EQ(Variant::arrayOf({}).basicType(), varVariant);
    EXPECT_EQ(VarType((varByRef | varInteger) & varTypeMask), varInteger);
}

TEST(Variant, ConvertsToText)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // Currency holds ten-thousandths, so -12345 prints as -1.2345 and 150000 as 15. The single
    // 0.1f has to print as 0.1; widened to a double and shown with 15 digits it would be
    // 0.100000001490116. A date at midnight leaves out the time.
    const std::pair<Variant, const char *> cases[] = {
        {Variant(), ""},
        {Variant(-42), "-42"},
        {Variant(quint64(18446744073709551615ull)), "18446744073709551615"},
        {Variant(0.1), "0.1"},
        {Variant(1.0 / 3.0), "0.333333333333333"},
        {Variant(0.1f), "0.1"},
        {Variant(Currency{-12345}), "-1.2345"},
        {Variant(Currency{150000}), "15"},
        {Variant::fromDateTime(EncodeDate(2020, 1, 5)), "05/01/2020"},
        {Variant::fromDateTime(EncodeDate(2020, 1, 5) + EncodeTime(14, 7, 9, 0)), "05/01/2020 14:07:09"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(QStringLiteral("Año")), "Año"},
    };
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(value.toString(), QString::fromUtf8(text));
    }
    // Null refuses toString, whereas an empty variant gives empty text. VarToStr is the call that
    // accepts null and returns an empty string.
    EXPECT_EQ(coretest::messageOf<VariantConversionError>([] { Variant::null().toString(); }),
              QStringLiteral("Could not convert variant of type (Null) into type (UnicodeString)"));
    EXPECT_EQ(VarToStr(Variant::null()), QString());
}

TEST(Variant, TextsAreReadWithTheDecimalSeparatorInForce)
{
    FormatSettingsGuard guard(coretest::colombianSettings());
    EXPECT_EQ(Variant(QStringLiteral("1234,5")).toDouble(), 1234.5);
    EXPECT_EQ(Variant(1234.5).toString(), QStringLiteral("1234,5"));
    // The point isn't accepted as a decimal separator here, so the text fails to convert instead
    // of being read as 12345 or cut at 1234.
    EXPECT_EQ(coretest::messageOf<VariantConversionError>([] { Variant(QStringLiteral("1234.5")).toDouble(); }),
              QStringLiteral("Could not convert variant of type (UnicodeString) into type (Double)"));
}

TEST(Variant, ConvertsToNumbersAndBooleans)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // Each row is converted three ways from the same value, so the expected results have to agree
    // with one another.
    struct Case
    {
        const char *name;
        Variant value;
        double asDouble;
        qint64 asInt64;
        bool asBool;
    } cases[] = {
        {"empty is zero", Variant(), 0, 0, false},
        {"double rounds ties to even", Variant(2.5), 2.5, 2, true},
        {"negative double rounds ties to even", Variant(-3.5), -3.5, -4, true},
        {"currency", Variant(Currency{25000}), 2.5, 2, true},
        {"currency tie up", Variant(Currency{35000}), 3.5, 4, true},
        {"true is minus one", Variant(true), -1, -1, true},
        {"integer text", Variant(QStringLiteral(" 42")), 42, 42, true},
        {"decimal text", Variant(QStringLiteral("2.5")), 2.5, 2, true},
        {"zero text", Variant(QStringLiteral("0")), 0, 0, false},
        {"date", Variant::fromDateTime(43831.75), 43831.75, 43832, true},
        {"largest unsigned 32-bit", Variant(4294967295u), 4294967295.0, 4294967295, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toDouble(), c.asDouble);
        EXPECT_EQ(c.value.toInt64(), c.asInt64);
        EXPECT_EQ(c.value.toBool(), c.asBool);
    }
    // The words for true and false are read without regard to letter case.
    EXPECT_TRUE(Variant(QStringLiteral("TRUE")).toBool());
    EXPECT_FALSE(Variant(QStringLiteral("false")).toBool());
    // The text is read day first: 5 January, not 1 May.
    EXPECT_EQ(Variant(QStringLiteral("05/01/2020")).toDateTime(), EncodeDate(2020, 1, 5));
}

TEST(Variant, ConversionsThatDoNotFitRaise)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // The conversions are stored as functions so that each one runs inside messageOf, which needs
    // to catch what it throws. Building the table converts nothing.
    struct Case
    {
        const char *name;
        std::function<void()> convert;
        const char *message;
    } cases[] = {
        {"text that is not a number", [] { Variant(QStringLiteral("abc")).toInt(); },
         "Could not convert variant of type (UnicodeString) into type (Int64)"},
        {"null to a number", [] { Variant::null().toDouble(); },
         "Could not convert variant of type (Null) into type (Double)"},
        {"text that is not a date", [] { Variant(QStringLiteral("abc")).toDateTime(); },
         "Could not convert variant of type (UnicodeString) into type (Date)"},
        {"text that is not a Boolean", [] { Variant(QStringLiteral("yes")).toBool(); },
         "Could not convert variant of type (UnicodeString) into type (Boolean)"},
        {"array to text", [] { Variant::arrayOf({1}).toString(); },
         "Could not convert variant of type (Array Variant) into type (UnicodeString)"},
        {"above 32 bits", [] { Variant(qint64(1) << 40).toInt(); },
         "Overflow while converting variant of type (Int64) into type (Integer)"},
        {"above 16 bits", [] { Variant(70000).toSmallInt(); },
         "Overflow while converting variant of type (Integer) into type (Smallint)"},
        {"unsigned above the signed range", [] { Variant(quint64(1) << 63).toInt64(); },
         "Overflow while converting variant of type (UInt64) into type (Int64)"},
        {"huge double", [] { Variant(1e300).toInt64(); },
         "Overflow while converting variant of type (Double) into type (Int64)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coretest::messageOf<VariantConversionError>(c.convert), QString::fromUtf8(c.message));
    }
    // A 16-bit parameter takes the low 16 bits of the 32-bit value.
    EXPECT_EQ(qint16(Variant(70000).toInt()), 4464);
}

TEST(Variant, EqualityAcrossKinds)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // The result field is the outcome of a compared with b, in that order, so swapping the two
    // operands turns Less into Greater.
    struct Case
    {
        const char *name;
        Variant a, b;
        VarCompare result;
    } cases[] = {
        {"integer and double of one value", Variant(5), Variant(5.0), VarCompare::Equal},
        {"byte and 64-bit", Variant(quint8(7)), Variant(qint64(7)), VarCompare::Equal},
        {"currency and double", Variant(Currency{25000}), Variant(2.5), VarCompare::Equal},
        {"single and double of one value", Variant(0.5f), Variant(0.5), VarCompare::Equal},
        {"different numbers", Variant(5), Variant(6.5), VarCompare::Less},
        {"negative below unsigned", Variant(-1), Variant(quint64(1) << 63), VarCompare::Less},
        {"large unsigned values", Variant(quint64(1) << 63), Variant((quint64(1) << 63) + 1), VarCompare::Less},
        {"texts are case-sensitive", Variant(QStringLiteral("abc")), Variant(QStringLiteral("ABC")),
         VarCompare::Greater},
        {"equal texts", Variant(QStringLiteral("nm_preno")), Variant(QStringLiteral("nm_preno")), VarCompare::Equal},
        {"text read as a number", Variant(QStringLiteral("5")), Variant(5), VarCompare::Equal},
        {"number against a numeric text", Variant(10), Variant(QStringLiteral("9.5")), VarCompare::Greater},
        {"null against null", Variant::null(), Variant::null(), VarCompare::Equal},
        {"null against zero", Variant::null(), Variant(0), VarCompare::NotEqual},
        {"null against text", Variant(QStringLiteral("")), Variant::null(), VarCompare::NotEqual},
        {"empty against zero", Variant(), Variant(0), VarCompare::Equal},
        {"empty against empty text", Variant(QStringLiteral("")), Variant(), VarCompare::Equal},
        {"empty below a positive number", Variant(), Variant(3), VarCompare::Less},
        {"positive number above empty", Variant(3), Variant(), VarCompare::Greater},
        {"Booleans", Variant(false), Variant(true), VarCompare::Less},
        {"date and its serial", Variant::fromDateTime(43831), Variant(43831), VarCompare::Equal},
        {"date and its text", Variant::fromDateTime(43835), Variant(QStringLiteral("05/01/2020")), VarCompare::Equal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.compare(c.b), c.result);
        // The == operator has to agree with compare, including the null rows, where NotEqual
        // counts as false.
        EXPECT_EQ(c.a == c.b, c.result == VarCompare::Equal);
    }
    // Null is neither above nor below anything.
    EXPECT_FALSE(Variant::null() < Variant(1));
    // Since compare answers NotEqual for null and a number, the ordering operators are false both
    // ways. Code can't take a false < to mean >=.
    EXPECT_FALSE(Variant::null() > Variant(1));
    EXPECT_FALSE(Variant::null() <= Variant(1));
    EXPECT_TRUE(Variant(5) <= Variant(5.0));
}

TEST(Variant, ComparingATextThatIsNotANumberWithANumberRaises)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // The comparison itself raises, because the text is read as a double to match the number. The
    // cast to void discards a result that is never reached.
    EXPECT_EQ(coretest::messageOf<VariantConversionError>([] { (void)(Variant(QStringLiteral("abc")) == Variant(5)); }),
              QStringLiteral("Could not convert variant of type (UnicodeString) into type (Double)"));
    EXPECT_THROW((void)(Variant(1.5) == Variant(QStringLiteral("1,5"))), VariantConversionError);
    // Arrays can't be compared, even when their elements are the same; the call raises instead of
    // returning false.
    EXPECT_THROW((void)(Variant::arrayOf({1}) == Variant::arrayOf({1})), VariantError);
}

TEST(Variant, ArraysHaveBoundsAndCopyOnWrite)
{
    Variant a = Variant::arrayOf({Variant(1), Variant(QStringLiteral("dos")), Variant::null()});
    EXPECT_EQ(a.lowBound(), 0);
    EXPECT_EQ(a.highBound(), 2);
    EXPECT_EQ(a.at(1).toString(), QStringLiteral("dos"));
    EXPECT_TRUE(a.at(2).isNull());

    // The copy has to keep its own view: after a's first element becomes 99, copy still reads 1.
    // Sharing the elements without separating them on write would change both.
    Variant copy = a;
    a.setAt(0, Variant(99));
    EXPECT_EQ(a.at(0).toInt(), 99);
    EXPECT_EQ(copy.at(0).toInt(), 1);

    // The arguments are the lower and upper bound, not a size, so this array has the indexes 1 and
    // 2. New elements start as empty, not null.
    Variant ranged = Variant::createArray(1, 2);
    EXPECT_EQ(ranged.lowBound(), 1);
    EXPECT_EQ(ranged.highBound(), 2);
    EXPECT_TRUE(ranged.at(1).isEmpty());
    // With a lower bound of 0 and an upper bound of -1, a loop from one to the other runs zero
    // times.
    EXPECT_EQ(Variant::arrayOf({}).highBound(), -1);

    const QString outOfBounds = QStringLiteral("Variant or safe array index out of bounds");
    EXPECT_EQ(coretest::messageOf<VariantError>([&] { a.at(3); }), outOfBounds);
    EXPECT_EQ(coretest::messageOf<VariantError>([&] { a.at(-1); }), outOfBounds);
    // Index 0 is out of bounds here because this array starts at 1. Indexing a variant that isn't
    // an array raises the same message.
    EXPECT_EQ(coretest::messageOf<VariantError>([&] { ranged.setAt(0, Variant(1)); }), outOfBounds);
    EXPECT_EQ(coretest::messageOf<VariantError>([] { Variant(5).at(0); }), outOfBounds);
}

TEST(Variant, CopiesAndMovesShareTexts)
{
    Variant a(QStringLiteral("texto"));
    Variant b = a;
    // Moving leaves the source empty, which the next check relies on. The text then belongs to c
    // while b still holds its earlier copy.
    Variant c = std::move(a);
    EXPECT_TRUE(a.isEmpty());
    b = c;
    // Giving c a number has to release just its own hold on the text, because b still uses it.
    c = Variant(3);
    EXPECT_EQ(b.toString(), QStringLiteral("texto"));
    // Self-assignment has to keep the text alive; letting go of the old value before taking the
    // new one could destroy it.
    b = b;
    EXPECT_EQ(b.toString(), QStringLiteral("texto"));
}
