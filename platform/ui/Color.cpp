/*
 * Converts colour values to and from QColor and to and from text. A TColor is either a plain value
 * with red in the low byte, a system colour whose low byte is an index resolved through the
 * application's palette, or one of the markers clNone and clDefault. Both text functions search
 * the same name table, so a name written by one is read back by the other.
 */
#include "platform/ui/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace pramix {

namespace {

// One table row, searched by value when writing and by name when reading.
struct Named {
    TColor color;
    const char *name;
};

// The standard colours first, so a value shared with a system colour gets its plain name.
const Named kNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clSystemColor | 0, "clScrollBar"},
    {clSystemColor | 1, "clBackground"},
    {clSystemColor | 2, "clActiveCaption"},
    {clSystemColor | 3, "clInactiveCaption"},
    {clSystemColor | 4, "clMenu"},
    {clWindow, "clWindow"},
    {clSystemColor | 6, "clWindowFrame"},
    {clSystemColor | 7, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clSystemColor | 9, "clCaptionText"},
    {clSystemColor | 10, "clActiveBorder"},
    {clSystemColor | 11, "clInactiveBorder"},
    {clSystemColor | 12, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clSystemColor | 16, "clBtnShadow"},
    {clSystemColor | 17, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clSystemColor | 19, "clInactiveCaptionText"},
    {clSystemColor | 20, "clBtnHighlight"},
    {clSystemColor | 21, "cl3DDkShadow"},
    {clSystemColor | 22, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clSystemColor | 26, "clHotLight"},
    {clSystemColor | 27, "clGradientActiveCaption"},
    {clSystemColor | 28, "clGradientInactiveCaption"},
    {clSystemColor | 29, "clMenuHighlight"},
    {clSystemColor | 30, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// Maps a system colour index to the nearest palette role. Indexes without a case of their own,
// such as 0 or 12, get the button colour.
QPalette::ColorRole roleOf(int index)
{
    switch (index) {
    case 4: case 30: return QPalette::Window;
    case 5: return QPalette::Base;
    case 7: case 8: return QPalette::Text;
    case 13: case 29: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Dark;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: break;
    }
    return QPalette::Button;
}

} // namespace

QColor toQColor(TColor color)
{
    if ((color & clSystemColor) == clSystemColor) {
        // The classic light-yellow tip background, whatever the style says.
        if (color == clInfoBk)
            return QColor(255, 255, 225);
        // Read from the current palette on each call, so the result follows a change of style and
        // should not be stored for long.
        return QGuiApplication::palette().color(roleOf(color & 0xFF));
    }
    // The markers stand for no concrete colour and become an invalid QColor, which callers can
    // test with isValid().
    if (color == clNone || color == clDefault)
        return QColor();
    // Red is the lowest byte, the reverse of QRgb: $00FF8000 gives red 0, green 128 and blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor fromQColor(const QColor &color)
{
    // Alpha is dropped, and a system colour that went through toQColor comes back as a plain
    // value. An invalid QColor has zero components, so clNone does not survive the round trip.
    return RGB(color.red(), color.green(), color.blue());
}

QString ColorToString(TColor color)
{
    // The first match wins, so the order of the table decides which name a shared value gets.
    for (const Named &n : kNames)
        if (n.color == color)
            return QString::fromLatin1(n.name);
    // Values without a name become eight upper-case hex digits, padded with zeros, a form
    // StringToColor accepts.
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString &text)
{
    const QString t = text.trimmed();
    for (const Named &n : kNames)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.color;
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // Parsed in 64 bits so that both signed and unsigned spellings fit: $FF000005 and -16777211
    // give the same 32 bits. Empty text or a number outside that range gives no colour.
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    return TColor(quint32(value));
}

} // namespace pramix
