/*
 * Maps a family and style to one font file through fontconfig, loads it with FreeType, and answers
 * glyph numbers and widths as fractions of the em. FontLibrary::face is the way in: it looks for a
 * known request, then for a known file, and loads a new FontFace only when both fail. The
 * constructor measures the low code points at once, while lookup adds others as text asks for
 * them. The cairo and Qt forms of a face are built on first use and kept, so const methods also
 * change state here.
 */
#include "platform/report/FontLibrary.h"

#include "platform/core/Exception.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace pramix::report {

namespace {

FT_Library freeType()
{
    // One library for the process, never released: cairo keeps faces of it in its caches.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw OutOfResourcesError(QStringLiteral("Cannot initialise the font engine"));
        return lib;
    }();
    return library;
}

} // namespace

struct FontFace::Private
{
    // Owned by the FontFace and released in its destructor; the glyph numbers stored in its tables
    // refer to this face.
    FT_Face face = nullptr;
    cairo_font_face_t *cairo = nullptr;
    double unitsPerEm = 2048;
    // The face at 100 pixels, from which the entries of raw are derived by resizing.
    mutable QRawFont rawBase;
    mutable QHash<int, QRawFont> raw;  // by pixel size in 1/64
};

FontFace::FontFace(const QString &fileName, int faceIndex)
    : d(std::make_unique<Private>()), m_fileName(fileName), m_faceIndex(faceIndex)
{
    const QByteArray path = fileName.toLocal8Bit();
    if (FT_New_Face(freeType(), path.constData(), faceIndex, &d->face) != 0)
        throw InOutError(QStringLiteral("Cannot load the font file %1").arg(fileName));
    // A throwing constructor never reaches the destructor, so the face has to be released here by
    // hand before the error leaves.
    if (!FT_IS_SCALABLE(d->face)) {
        FT_Done_Face(d->face);
        d->face = nullptr;
        throw InOutError(QStringLiteral("The font file %1 is not scalable").arg(fileName));
    }
    // load passes Unicode code points, so the Unicode map has to be selected before the loop below
    // asks for glyphs.
    FT_Select_Charmap(d->face, FT_ENCODING_UNICODE);
    d->unitsPerEm = d->face->units_per_EM > 0 ? d->face->units_per_EM : 2048;
    m_ascent = d->face->ascender / d->unitsPerEm;
    // FreeType gives the descender as a negative number below the baseline; the sign is turned so
    // that both metrics add up to the line height. With 2048 units, an ascender of 1854 and a
    // descender of -434 give 0.905 and 0.212, a line of 1.117 em.
    m_descent = -d->face->descender / d->unitsPerEm;
    // Runs after unitsPerEm is set, because load divides by it.
    for (char32_t c = 0; c < m_latin.size(); ++c)
        m_latin[c] = load(c);
}

FontFace::~FontFace()
{
    if (d->cairo)
        cairo_font_face_destroy(d->cairo);
    if (d->face)
        FT_Done_Face(d->face);
}

QString FontFace::familyName() const
{
    return QString::fromUtf8(d->face->family_name);
}

FontFace::Glyph FontFace::load(char32_t c) const
{
    Glyph g;
    // A character the font lacks gets index 0, the font's missing-glyph shape, and is measured
    // with that shape's advance. If the glyph cannot be loaded, the advance stays 0.
    g.index = FT_Get_Char_Index(d->face, c);
    // Unhinted design advance: independent of the size and of the output device.
    if (FT_Load_Glyph(d->face, g.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) == 0)
        g.advance = float(d->face->glyph->advance.x / d->unitsPerEm);
    return g;
}

FontFace::Glyph FontFace::lookup(char32_t c) const
{
    if (c < m_latin.size())
        return m_latin[c];
    // Code points from 0x300 up are loaded once and then served from the hash; the lower ones
    // never get this far.
    auto it = m_other.constFind(c);
    if (it != m_other.constEnd())
        return *it;
    return *m_other.insert(c, load(c));
}

double FontFace::advance(char32_t c) const
{
    return lookup(c).advance;
}

quint32 FontFace::glyphIndex(char32_t c) const
{
    return lookup(c).index;
}

double FontFace::width(QStringView text) const
{
    double w = 0;
    // A plain sum of advances without kerning or ligatures. Drawing code has to step by the same
    // advances, or text would not end where it was measured.
    forEachCodePoint(text, [&](char32_t c, qsizetype, qsizetype) { w += lookup(c).advance; });
    return w;
}

cairo_font_face_t *FontFace::cairoFace() const
{
    if (!d->cairo) {
        // Hinting off so that cairo places glyphs at the advances measured above.
        d->cairo = cairo_ft_font_face_create_for_ft_face(d->face, FT_LOAD_NO_HINTING);
    }
    return d->cairo;
}

QRawFont FontFace::rawFont(double pixelSize) const
{
    // Sizes are rounded to 1/64 pixel: 12.3 gives 787.2, hence key 787. Sizes that share a key get
    // the font made for the first of them.
    const int key = int(pixelSize * 64 + 0.5);
    auto it = d->raw.constFind(key);
    if (it != d->raw.constEnd())
        return *it;
    if (!d->rawBase.isValid()) {
        // Through the font database rather than from the file: the PDF and print engines can
        // embed only fonts they know. The family and style land on the same file as above.
        QFont font(familyName());
        font.setBold(d->face->style_flags & FT_STYLE_FLAG_BOLD);
        font.setItalic(d->face->style_flags & FT_STYLE_FLAG_ITALIC);
        font.setPixelSize(100);
        font.setHintingPreference(QFont::PreferNoHinting);
        // Glyph indexes come from this one file, so Qt must not bring in another font for missing
        // characters.
        font.setStyleStrategy(QFont::NoFontMerging);
        d->rawBase = QRawFont::fromFont(font);
        if (!d->rawBase.isValid())
            d->rawBase = QRawFont(m_fileName, 100, QFont::PreferNoHinting);
    }
    QRawFont font = d->rawBase;
    // Resizes the copy only; rawBase keeps its 100 pixels for the next size.
    font.setPixelSize(pixelSize);
    d->raw.insert(key, font);
    return font;
}

FontLibrary &FontLibrary::instance()
{
    // Never destroyed: cairo's font caches may still refer to the faces while the process ends.
    static FontLibrary *library = new FontLibrary;
    return *library;
}

const FontFace &FontLibrary::face(const QString &family, bool bold, bool italic)
{
    // Letter case of the family is ignored: bold "Arial" and bold "ARIAL" both give "arial|b-".
    const QString key = family.toLower() + QLatin1Char('|') + QLatin1Char(bold ? 'b' : '-')
        + QLatin1Char(italic ? 'i' : '-');
    if (FontFace *f = m_faces.value(key))
        return *f;

    const QByteArray name = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's substitutions and the defaults have to be in the pattern before
    // matching, since FcFontMatch expects a prepared pattern. It returns the nearest font, so an
    // unknown family normally yields a replacement rather than an error.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        throw InOutError(QStringLiteral("No font found for the family %1").arg(family));
    FcChar8 *file = nullptr;
    int index = 0;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The string belongs to the match, so it is copied before the match is destroyed.
    const QString fileName = file ? QString::fromUtf8(reinterpret_cast<const char *>(file)) : QString();
    FcPatternDestroy(match);
    if (fileName.isEmpty())
        throw InOutError(QStringLiteral("No font found for the family %1").arg(family));

    // A collection file holds several faces, so the index is part of the key.
    const QString fileKey = fileName + QLatin1Char('#') + QString::number(index);
    FontFace *f = m_facesByFile.value(fileKey);
    if (!f) {
        f = new FontFace(fileName, index);
        m_facesByFile.insert(fileKey, f);
    }
    // The next request for this family and style skips fontconfig, even when the file was already
    // loaded under another name.
    m_faces.insert(key, f);
    return *f;
}

} // namespace pramix::report
