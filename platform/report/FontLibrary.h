#pragma once

#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

typedef struct _cairo_font_face cairo_font_face_t;

namespace pramix::report {

// One font file as the engine measures and draws it. Advances are read unhinted from the file,
// so the lines that preparation breaks are the lines that every renderer draws. Not thread-safe:
// reports run on the user-interface thread.
class FontFace
{
public:
    FontFace(const QString &fileName, int faceIndex);
    ~FontFace();
    FontFace(const FontFace &) = delete;
    FontFace &operator=(const FontFace &) = delete;

    const QString &fileName() const { return m_fileName; }
    int faceIndex() const { return m_faceIndex; }
    QString familyName() const;

    // Metrics as fractions of the em: multiply by the size.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double lineHeight() const { return m_ascent + m_descent; }
    double advance(char32_t c) const;
    double width(QStringView text) const;
    quint32 glyphIndex(char32_t c) const;

    // The same face for cairo (shared, owned by this object) and for QPainter at a pixel size.
    cairo_font_face_t *cairoFace() const;
    QRawFont rawFont(double pixelSize) const;

private:
    struct Glyph
    {
        quint32 index = 0;
        float advance = 0;
    };
    Glyph lookup(char32_t c) const;
    Glyph load(char32_t c) const;

    struct Private;
    std::unique_ptr<Private> d;
    QString m_fileName;
    int m_faceIndex = 0;
    double m_ascent = 0;
    double m_descent = 0;
    std::array<Glyph, 0x300> m_latin{};
    mutable QHash<char32_t, Glyph> m_other;
};

// Finds the font file for a family and style through fontconfig ("Arial" resolves to its
// metric-compatible substitute) and keeps every face it loaded for the life of the process.
class FontLibrary
{
public:
    static FontLibrary &instance();

    const FontFace &face(const QString &family, bool bold, bool italic);

private:
    FontLibrary() = default;
    QHash<QString, FontFace *> m_faces;        // by family and style
    QHash<QString, FontFace *> m_facesByFile;  // several families may land on one file
};

// Text iteration by code point: surrogate pairs are one character, a lone surrogate is U+FFFD.
template<class F>
void forEachCodePoint(QStringView text, F &&f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            units = 2;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        f(c, i, units);
        i += units - 1;
    }
}

} // namespace pramix::report
