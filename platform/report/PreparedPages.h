#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>
#include <vector>

class QIODevice;

namespace pramix::report {

class FontFace;

// A font of the prepared pages: the family as the template names it, the size in points.
struct PageFont
{
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;

    const FontFace &face() const;
    friend bool operator==(const PageFont &a, const PageFont &b)
    {
        return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
    }
};

// The items of a prepared page, as renderers see them. Positions are millimetres from the
// page's top-left corner, kept to 1/100 mm. `object` and `band` index the names table.
struct BandMark
{
    int band = 0;
    float top = 0;
    float height = 0;
};
struct TextItem
{
    int object = 0;
    int font = 0;
    QRgb color = 0xff000000;
    bool underline = false;
    float x = 0;         // left end of the run
    float baseline = 0;
    QStringView text;    // valid while the pages live
};
struct LineItem
{
    int object = 0;
    QRgb color = 0xff000000;
    float width = 0;     // pen width
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct RectItem
{
    int object = 0;
    bool filled = false;
    bool stroked = false;
    QRgb fill = 0xffffffff;
    QRgb stroke = 0xff000000;
    float strokeWidth = 0;
    float x = 0, y = 0, width = 0, height = 0;
};
struct ImageItem
{
    int object = 0;
    int image = 0;
    float x = 0, y = 0, width = 0, height = 0;
};
using PageItem = std::variant<BandMark, TextItem, LineItem, RectItem, ImageItem>;

// One page of a prepared report: a compact display list (16-bit words; texts inline), about
// 30 bytes per text run and 16 per line, so that tens of thousands of pages fit in memory.
class PreparedPage
{
public:
    PreparedPage(double width, double height) : m_width(width), m_height(height) {}

    double width() const { return m_width; }
    double height() const { return m_height; }
    bool isEmpty() const { return m_words.empty(); }

    std::size_t byteSize() const { return m_words.size() * sizeof(char16_t); }

private:
    friend class PreparedPages;
    void push(std::initializer_list<char16_t> words) { m_words.insert(m_words.end(), words); }
    double m_width;
    double m_height;
    std::vector<char16_t> m_words;
};

// The result of preparing a report: pages plus the tables they refer to (fonts, colours,
// names of bands and objects, images stored once however often they are drawn). Renderers,
// the preview and the file format all read this; nothing in it can be edited after the fact.
//
// Saved file (little-endian QDataStream, Qt 6.0 format):
//   magic "PRMXPREP", quint32 version (1)
//   quint32 n, n x { QString family, double size, quint8 flags (1 bold, 2 italic) }   fonts
//   quint32 n, n x quint32 ARGB                                                     colours
//   quint32 n, n x QString                                                          names
//   quint32 n, n x QByteArray (the image file as read: PNG, JPEG or BMP)            images
//   quint32 n, n x { double width, double height (mm), QByteArray qCompress'ed words } pages
// Page words, each op starting with its code (low byte) and flags (high byte); coordinates
// and lengths in 1/100 mm:
//   1 band:  name, top, height
//   2 text:  object, font, colour, x, baseline, length, length x UTF-16 units (flag 1 underline)
//   3 line:  object, colour, width, x1, y1, x2, y2
//   4 rect:  object, fill, stroke, stroke width, x, y, width, height (flags 1 filled, 2 stroked)
//   5 image: object, image low word, image high word, x, y, width, height
// Loading checks every count, index and op, and raises InOutError for a damaged file.
class PreparedPages
{
public:
    PreparedPages() = default;

    int count() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    const PreparedPage &page(int index) const;
    void clear();

    // Calls f for every item of a page in drawing order, colours resolved.
    void forEachItem(int page, const std::function<void(const PageItem &)> &f) const;

    int fontCount() const { return int(m_fonts.size()); }
    const PageFont &font(int index) const { return m_fonts.at(std::size_t(index)); }
    QRgb color(int index) const { return m_colors.at(std::size_t(index)); }
    const QString &name(int index) const { return m_names.at(std::size_t(index)); }
    int imageCount() const { return int(m_images.size()); }
    const QByteArray &imageData(int index) const { return m_images.at(std::size_t(index)).data; }
    // Decoded once; a picture that does not decode is a null image.
    const QImage &image(int index) const;

    // Building (the engine). Indexes returned here go into the items.
    int addFont(const PageFont &font);
    int addName(const QString &name);
    int addImage(const QByteArray &data);
    int addPage(double width, double height);
    void addBand(int page, int name, double top, double height);
    void addText(int page, int object, int font, QRgb color, bool underline, double x, double baseline,
                 QStringView text);
    void addLine(int page, int object, QRgb color, double width, double x1, double y1, double x2,
                 double y2);
    void addRect(int page, int object, const QRgb *fill, const QRgb *stroke, double strokeWidth, double x,
                 double y, double width, double height);
    void addImageItem(int page, int object, int image, double x, double y, double width, double height);
    // Appends the pages of another run (fonts, names and images re-indexed).
    void append(const PreparedPages &other);

    // Width of a text run in millimetres, measured as preparation measured it.
    double textWidth(const TextItem &item) const;

    void save(QIODevice &device) const;
    void save(const QString &fileName) const;
    static PreparedPages load(QIODevice &device);
    static PreparedPages load(const QString &fileName);

    // One line per item, for tests and diagnostics:
    //   page 1 215.90x279.40
    //   band GroupHeader2 10.00 +46.00
    //   text QRLblNombres 12.00 37.31 F1 "PEREZ JUAN"
    QString dump() const;

    std::size_t byteSize() const;

private:
    int colorIndex(QRgb color);
    struct Image
    {
        QByteArray data;
        mutable QImage decoded;
        mutable bool tried = false;
    };
    std::vector<PageFont> m_fonts;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    std::vector<QString> m_names;
    QHash<QString, int> m_nameIndex;
    std::vector<Image> m_images;
    QHash<QByteArray, int> m_imageIndex;  // by content hash
    std::vector<PreparedPage> m_pages;
};

} // namespace pramix::report
