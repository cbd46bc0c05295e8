/*
 * Checks three pieces of the interface on their own, without a server: colour values and their
 * text form, the row and focus colours of the grid, and the choice kept by a radio group.
 * Table-driven tests name each case with SCOPED_TRACE, so a failure shows which row it came from.
 */
#include "platform/ui/Color.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TPramixDBgrid.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace pramix;

TEST(Color, NamesAsTheSettingsFileWritesThem)
{
    // In the hexadecimal form the bytes run blue, green, red: RGB(255, 255, 6) has blue 6, hence
    // $0006FFFF.
    struct Case {
        TColor color;
        const char *text;
    } cases[] = {
        {clWhite, "clWhite"},   {clBlue, "clBlue"},           {clInfoBk, "clInfoBk"},
        {clBtnFace, "clBtnFace"}, {RGB(233, 233, 233), "$00E9E9E9"}, {RGB(255, 255, 6), "$0006FFFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorToString(c.color), QLatin1String(c.text));
        EXPECT_EQ(StringToColor(QLatin1String(c.text)), c.color);
    }
    EXPECT_EQ(StringToColor(QStringLiteral("CLWHITE")), clWhite);
    // Two more spellings of the same blue: hexadecimal FF0000 is 255 * 65536 = 16711680 in
    // decimal.
    EXPECT_EQ(StringToColor(QStringLiteral("$00FF0000")), clBlue);
    EXPECT_EQ(StringToColor(QStringLiteral("16711680")), clBlue);
    // An unknown name yields an empty result rather than some default colour.
    EXPECT_FALSE(StringToColor(QStringLiteral("azul")));
    EXPECT_EQ(toQColor(RGB(255, 0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(fromQColor(QColor(0, 128, 0)), clGreen);
}

TEST(TPramixDBgrid, EstablecerColores)
{
    TPramixDBgrid grid;
    QStandardItemModel model(3, 2);
    grid.setModel(&model);
    // This is the cell whose background is checked against the focus colour further down.
    grid.setCurrentIndex(model.index(1, 1));

    struct Case {
        const char *name;
        bool off;
        QString kind;
        std::optional<TColor> color;
        TColor a, b, foco;
        bool coloring;
    } cases[] = {
        {"focus colour", false, QStringLiteral("F"), clRed, TPramixDBgrid::DefaultColorFilaA,
         TPramixDBgrid::DefaultColorFilaB, clRed, true},
        {"row A", false, QStringLiteral("A"), clYellow, clYellow, TPramixDBgrid::DefaultColorFilaB, clRed, true},
        {"row B", false, QStringLiteral("B"), clAqua, clYellow, clAqua, clRed, true},
        {"unknown kind changes nothing", false, QStringLiteral("Z"), clBlack, clYellow, clAqua, clRed, true},
        {"a kind without colour changes nothing", false, QStringLiteral("A"), std::nullopt, clYellow, clAqua, clRed, true},
        {"G off stops colouring and keeps the colours", true, QStringLiteral("G"), std::nullopt, clYellow, clAqua, clRed,
         false},
        {"G restores the component's colours", false, QStringLiteral("G"), std::nullopt,
         TPramixDBgrid::DefaultColorFilaA, TPramixDBgrid::DefaultColorFilaB, TPramixDBgrid::DefaultColorFoco, true},
    };
    // One grid goes through all cases, so each expects what the earlier ones left: the yellow set
    // for row A is still there in the row B case. Reordering them changes the expected values.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.EstablecerColores(c.off, c.kind, c.color);
        EXPECT_EQ(grid.ColorFilaA(), c.a);
        EXPECT_EQ(grid.ColorFilaB(), c.b);
        EXPECT_EQ(grid.ColorFoco(), c.foco);
        EXPECT_EQ(grid.Coloreando(), c.coloring);
    }

    grid.EstablecerColores(false, QStringLiteral("A"), clYellow);
    grid.EstablecerColores(false, QStringLiteral("B"), clAqua);
    grid.EstablecerColores(false, QStringLiteral("F"), clRed);
    // Rows alternate from A at row 0, so row 2 is A again; the focus colour wins over the row
    // colour at (1, 1).
    EXPECT_EQ(grid.backgroundOf(model.index(0, 0)), toQColor(clYellow));
    EXPECT_EQ(grid.backgroundOf(model.index(1, 0)), toQColor(clAqua));
    EXPECT_EQ(grid.backgroundOf(model.index(2, 1)), toQColor(clYellow));
    EXPECT_EQ(grid.backgroundOf(model.index(1, 1)), toQColor(clRed)) << "the focused cell";
    grid.EstablecerColores(true, QStringLiteral("G"), std::nullopt);
    // With colouring off an invalid QColor comes back, not white or the stored yellow.
    EXPECT_FALSE(grid.backgroundOf(model.index(0, 0)).isValid());
}

TEST(TPramixDBgrid, TextStaysLegibleOnEveryCellColour)
{
    struct Case {
        const char *name;
        TColor background;
        QColor text;
    };
    // Blue and yellow are both fully saturated yet need opposite text, so the choice has to follow
    // perceived brightness, not saturation.
    const Case cases[] = {
        {"the default focus colour, pure blue", clBlue, Qt::white},
        {"navy", clNavy, Qt::white},
        {"black", clBlack, Qt::white},
        {"white rows", clWhite, Qt::black},
        {"yellow, bright although saturated", clYellow, Qt::black},
        {"info background", clInfoBk, Qt::black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TPramixDBgrid::textColorOn(toQColor(c.background)), c.text);
    }
}

TEST(RadioGroup, ItemIndexByProgramAndSignal)
{
    RadioGroup group;
    group.setItems({QStringLiteral("Prenomina"), QStringLiteral("Acumulados")});
    group.setColumns(2);
    QSignalSpy spy(&group, &RadioGroup::itemIndexChanged);
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItemIndex(1);
    EXPECT_EQ(group.itemIndex(), 1);
    group.setItemIndex(1);
    group.setItemIndex(-1);
    EXPECT_EQ(group.itemIndex(), -1);
    // Of the three calls since the spy was set, the repeated 1 sends nothing, which leaves one
    // signal for 1 and one for -1.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[1][0].toInt(), -1);
    // Rebuilding the items keeps the choice.
    group.setItemIndex(0);
    group.setColumns(1);
    EXPECT_EQ(group.itemIndex(), 0);
}
