/*
 * Builds report pages as lists of 16-bit words, hands them back as typed items, and saves, loads,
 * merges and dumps them. Fonts, names, images and colours go into tables shared by the pages, and
 * the words hold only their indexes, so a page makes sense only together with its tables. A page
 * must be added before its items, and the indexes given to the item calls come from the earlier
 * add calls. The op layout is known to the add functions, to decode and to append, so a change to
 * an op must be made in all three. Drawing, dump and the check in load share decode.
 */
#include "platform/report/PreparedPages.h"

#include "platform/core/Exception.h"
#include "platform/report/FontLibrary.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pramix::report {

namespace {

// These codes are the low byte of an op's first word and are written to saved files, so
// renumbering them would change how existing files are read.
enum Op : char16_t { OpBand = 1, OpText = 2, OpLine = 3, OpRect = 4, OpImage = 5 };

// Saved words carry no scale of their own, so another value here would resize the contents of
// files already written. One word reaches 655.35 mm.
constexpr double kScale = 100.0;  // words per millimetre
constexpr quint32 kVersion = 1;
constexpr char kMagic[8] = {'P', 'R', 'M', 'X', 'P', 'R', 'E', 'P'};

// Rounds to the nearest 1/100 mm and clamps to what a word can hold: 12.346 mm becomes 1235, a
// negative position becomes 0, and 700 mm becomes 65535. The clamp comes before the cast so that
// the cast never sees a value out of range.
char16_t q(double mm)
{
    const double v = std::round(mm * kScale);
    return char16_t(std::clamp(v, 0.0, 65535.0));
}

float mm(char16_t w)
{
    return float(w / kScale);
}

// Limits a table index to one word, so items can address entries 0 to 65535 of the font, colour
// and name tables. Image indexes do not pass through here; they take two words.
char16_t index16(int i)
{
    return char16_t(std::clamp(i, 0, 0xFFFF));
}

// Walks the words of a page; returns false at the first malformed op so that a loaded file
// can be checked with the same code that draws it.
// Colours stay palette indexes when no palette is given (the file check).
template<class F>
bool decode(const std::vector<char16_t> &w, const std::vector<QRgb> *palette, F &&f)
{
    auto color = [&](char16_t c) -> QRgb {
        if (!palette)
            return c;
        // An index beyond the palette gives opaque black instead of a read outside the table.
        return c < palette->size() ? (*palette)[c] : 0xff000000;
    };
    const std::size_t n = w.size();
    std::size_t i = 0;
    // k counts the whole op, its first word included. i is captured by reference, so the test
    // applies to the op being read at the moment.
    auto need = [&](std::size_t k) { return i + k <= n; };
    while (i < n) {
        const char16_t op = w[i] & 0xFF;
        const char16_t flags = w[i] >> 8;
        switch (op) {
        case OpBand:
            if (!need(4))
                return false;
            f(PageItem(BandMark{w[i + 1], mm(w[i + 2]), mm(w[i + 3])}));
            i += 4;
            break;
        case OpText: {
            if (!need(7))
                return false;
            // The length word may be read only after the fixed seven words are known to be there;
            // the second test then covers the characters. A run of 10 units takes 17 words.
            const std::size_t len = w[i + 6];
            if (!need(7 + len))
                return false;
            TextItem t;
            t.object = w[i + 1];
            t.font = w[i + 2];
            t.color = color(w[i + 3]);
            t.underline = flags & 1;
            t.x = mm(w[i + 4]);
            t.baseline = mm(w[i + 5]);
            // The view points into the page's words without copying them, so it must not outlive
            // the page or a change to its words.
            t.text = QStringView(w.data() + i + 7, qsizetype(len));
            f(PageItem(t));
            i += 7 + len;
            break;
        }
        case OpLine: {
            if (!need(8))
                return false;
            LineItem l;
            l.object = w[i + 1];
            l.color = color(w[i + 2]);
            l.width = mm(w[i + 3]);
            l.x1 = mm(w[i + 4]);
            l.y1 = mm(w[i + 5]);
            l.x2 = mm(w[i + 6]);
            l.y2 = mm(w[i + 7]);
            f(PageItem(l));
            i += 8;
            break;
        }
        case OpRect: {
            if (!need(9))
                return false;
            RectItem r;
            r.object = w[i + 1];
            r.filled = flags & 1;
            r.stroked = flags & 2;
            r.fill = color(w[i + 2]);
            r.stroke = color(w[i + 3]);
            r.strokeWidth = mm(w[i + 4]);
            r.x = mm(w[i + 5]);
            r.y = mm(w[i + 6]);
            r.width = mm(w[i + 7]);
            r.height = mm(w[i + 8]);
            f(PageItem(r));
            i += 9;
            break;
        }
        case OpImage: {
            if (!need(8))
                return false;
            ImageItem m;
            m.object = w[i + 1];
            // Joins the two halves of the index: low word 4464 and high word 1 give 4464 + 65536 =
            // 70000. A high word of 0x8000 or more makes the result negative, which load tests
            // for.
            m.image = int(w[i + 2]) | (int(w[i + 3]) << 16);
            m.x = mm(w[i + 4]);
            m.y = mm(w[i + 5]);
            m.width = mm(w[i + 6]);
            m.height = mm(w[i + 7]);
            f(PageItem(m));
            i += 8;
            break;
        }
        // The length of an op follows from its code, so after an unknown code there is no telling
        // where the next op starts and the walk has to end.
        default:
            return false;
        }
    }
    return true;
}

// Single exit for the content checks in load. It does not return, so the code after a failed check
// can rely on the condition it tested.
[[noreturn]] void damaged(const QString &what)
{
    throw InOutError(QStringLiteral("The file is not a valid prepared report (%1)").arg(what));
}

} // namespace

const FontFace &PageFont::face() const
{
    return FontLibrary::instance().face(family, bold, italic);
}

// Raises ListIndexError through page() for a bad index. The result of decode is not passed on:
// items before a malformed op are still delivered, those after it are not.
void PreparedPages::forEachItem(int page, const std::function<void(const PageItem &)> &f) const
{
    decode(this->page(page).m_words, &m_colors, f);
}

const PreparedPage &PreparedPages::page(int index) const
{
    if (index < 0 || index >= count())
        throw ListIndexError(QStringLiteral("Page index out of bounds (%1)").arg(index));
    return m_pages[std::size_t(index)];
}

void PreparedPages::clear()
{
    *this = PreparedPages();
}

// Decodes on the first request and keeps the result in mutable members, so this const call does
// change the object. The tried flag is separate from the image because a failed decode also leaves
// a null image, and without the flag it would be repeated at each call.
const QImage &PreparedPages::image(int index) const
{
    const Image &img = m_images.at(std::size_t(index));
    if (!img.tried) {
        img.decoded = QImage::fromData(img.data);
        img.tried = true;
    }
    return img.decoded;
}

// Searches the table from the start, as fonts have no hash beside them. An equal font gives back
// its existing index, so indexes handed out earlier stay valid.
int PreparedPages::addFont(const PageFont &font)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return int(i);
    m_fonts.push_back(font);
    return int(m_fonts.size() - 1);
}

int PreparedPages::addName(const QString &name)
{
    auto it = m_nameIndex.constFind(name);
    if (it != m_nameIndex.constEnd())
        return *it;
    m_names.push_back(name);
    const int i = int(m_names.size() - 1);
    m_nameIndex.insert(name, i);
    return i;
}

// Compares the address and size with the last image first, then looks the bytes up by content, so
// equal pictures from different buffers also share one entry.
int PreparedPages::addImage(const QByteArray &data)
{
    // The same logo comes back for every stub: the same shared bytes are found without hashing.
    if (!m_images.empty() && m_images.back().data.constData() == data.constData()
        && m_images.back().data.size() == data.size())
        return int(m_images.size() - 1);
    auto it = m_imageIndex.constFind(data);
    if (it != m_imageIndex.constEnd())
        return *it;
    m_images.push_back(Image{data, {}, false});
    const int i = int(m_images.size() - 1);
    m_imageIndex.insert(data, i);
    return i;
}

// Item calls pass real colours and this turns them into palette indexes, adding a colour the first
// time it is seen. List and hash must grow together, or later lookups would return wrong indexes.
int PreparedPages::colorIndex(QRgb color)
{
    auto it = m_colorIndex.constFind(color);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.push_back(color);
    const int i = int(m_colors.size() - 1);
    m_colorIndex.insert(color, i);
    return i;
}

int PreparedPages::addPage(double width, double height)
{
    m_pages.emplace_back(width, height);
    return int(m_pages.size() - 1);
}

void PreparedPages::addBand(int page, int name, double top, double height)
{
    m_pages.at(std::size_t(page)).push({OpBand, index16(name), q(top), q(height)});
}

// Writes seven header words and then the characters themselves. An empty text adds no item, and a
// run is cut at 65535 UTF-16 units because its length has to fit one word.
void PreparedPages::addText(int page, int object, int font, QRgb color, bool underline, double x,
                            double baseline, QStringView text)
{
    if (text.isEmpty())
        return;
    PreparedPage &p = m_pages.at(std::size_t(page));
    const qsizetype len = std::min<qsizetype>(text.size(), 0xFFFF);
    // The underline flag sits in the high byte: an underlined text starts with 0x0102, a plain one
    // with 0x0002.
    p.push({char16_t(OpText | (underline ? 0x100 : 0)), index16(object), index16(font),
            index16(colorIndex(color)), q(x), q(baseline), char16_t(len)});
    p.m_words.insert(p.m_words.end(), text.utf16(), text.utf16() + len);
}

void PreparedPages::addLine(int page, int object, QRgb color, double width, double x1, double y1,
                            double x2, double y2)
{
    m_pages.at(std::size_t(page))
        .push({OpLine, index16(object), index16(colorIndex(color)), q(width), q(x1), q(y1), q(x2), q(y2)});
}

void PreparedPages::addRect(int page, int object, const QRgb *fill, const QRgb *stroke,
                            double strokeWidth, double x, double y, double width, double height)
{
    // A rectangle with neither fill nor stroke would draw nothing, so no item is stored for it.
    if (!fill && !stroke)
        return;
    // A null pointer means that part is absent: its flag stays clear and its colour word is 0.
    // Only the flag tells this from a real use of colour 0. With both parts present the first word
    // is 0x0304.
    const char16_t flags = (fill ? 1 : 0) | (stroke ? 2 : 0);
    m_pages.at(std::size_t(page))
        .push({char16_t(OpRect | (flags << 8)), index16(object), index16(fill ? colorIndex(*fill) : 0),
               index16(stroke ? colorIndex(*stroke) : 0), q(strokeWidth), q(x), q(y), q(width), q(height)});
}

void PreparedPages::addImageItem(int page, int object, int image, double x, double y, double width,
                                 double height)
{
    m_pages.at(std::size_t(page))
        .push({OpImage, index16(object), char16_t(image & 0xFFFF), char16_t((image >> 16) & 0xFFFF), q(x),
               q(y), q(width), q(height)});
}

// Merges the tables first and notes for each index of the other report the index it has here, then
// copies the pages and rewrites their words through these maps. If the other report's font 0 is
// already font 3 here, fonts[0] is 3 and each text using 0 is changed to 3.
void PreparedPages::append(const PreparedPages &other)
{
    std::vector<char16_t> fonts, colors, names;
    std::vector<int> images;
    for (const PageFont &f : other.m_fonts)
        fonts.push_back(index16(addFont(f)));
    for (QRgb c : other.m_colors)
        colors.push_back(index16(colorIndex(c)));
    for (const QString &n : other.m_names)
        names.push_back(index16(addName(n)));
    for (const Image &img : other.m_images)
        images.push_back(addImage(img.data));

    for (const PreparedPage &src : other.m_pages) {
        PreparedPage &dst = m_pages.emplace_back(src.width(), src.height());
        dst.m_words = src.m_words;
        std::vector<char16_t> &w = dst.m_words;
        // Same layout as the source; only the table indexes change.
        std::size_t i = 0;
        while (i < w.size()) {
            switch (w[i] & 0xFF) {
            case OpBand:
                w[i + 1] = names[w[i + 1]];
                i += 4;
                break;
            case OpText:
                w[i + 1] = names[w[i + 1]];
                w[i + 2] = fonts[w[i + 2]];
                w[i + 3] = colors[w[i + 3]];
                // Steps over the characters too, since they could otherwise be taken for op codes.
                // The length word is not an index and is left unchanged.
                i += 7 + w[i + 6];
                break;
            case OpLine:
                w[i + 1] = names[w[i + 1]];
                w[i + 2] = colors[w[i + 2]];
                i += 8;
                break;
            case OpRect:
                w[i + 1] = names[w[i + 1]];
                w[i + 2] = colors[w[i + 2]];
                w[i + 3] = colors[w[i + 3]];
                i += 9;
                break;
            case OpImage: {
                w[i + 1] = names[w[i + 1]];
                const int img = images[std::size_t(int(w[i + 2]) | (int(w[i + 3]) << 16))];
                w[i + 2] = char16_t(img & 0xFFFF);
                w[i + 3] = char16_t((img >> 16) & 0xFFFF);
                i += 8;
                break;
            }
            default:
                // The break below leaves only the switch, so moving i to the end is what stops the
                // loop at an unknown code.
                i = w.size();
            }
        }
    }
}

// The face's width is multiplied by the point size to get points, and 25.4 / 72 turns points into
// millimetres. A face width of 5 at 12 points is 60 points, or about 21.17 mm.
double PreparedPages::textWidth(const TextItem &item) const
{
    const PageFont &f = font(item.font);
    return f.face().width(item.text) * f.size * 25.4 / 72.0;
}

// An estimate: it counts the room reserved for page words, not just the part in use, and the image
// bytes as stored. Decoded images and the font, colour and name tables are left out.
std::size_t PreparedPages::byteSize() const
{
    std::size_t total = sizeof(*this);
    for (const PreparedPage &p : m_pages)
        total += sizeof(PreparedPage) + p.m_words.capacity() * sizeof(char16_t);
    for (const Image &img : m_images)
        total += std::size_t(img.data.size());
    return total;
}

// The order of writing is the file format and has to match load step by step. The tables come
// before the pages because load checks page indexes against the table sizes.
void PreparedPages::save(QIODevice &device) const
{
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(kMagic, sizeof kMagic);
    out << kVersion;
    out << quint32(m_fonts.size());
    for (const PageFont &f : m_fonts)
        out << f.family << f.size << quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0));
    out << quint32(m_colors.size());
    for (QRgb c : m_colors)
        out << quint32(c);
    out << quint32(m_names.size());
    for (const QString &n : m_names)
        out << n;
    out << quint32(m_images.size());
    for (const Image &img : m_images)
        out << img.data;
    out << quint32(m_pages.size());
    for (const PreparedPage &p : m_pages) {
        const QByteArray raw(reinterpret_cast<const char *>(p.m_words.data()),
                             qsizetype(p.m_words.size() * sizeof(char16_t)));
        out << p.m_width << p.m_height << qCompress(raw);
    }
    // The stream remembers its first error, so one test at the end covers all the writes above.
    if (out.status() != QDataStream::Ok)
        throw InOutError(QStringLiteral("Cannot write the prepared report"));
}

// QSaveFile writes to a temporary file and replaces the target only in commit. If the inner save
// throws, commit is not reached and a file already there keeps its contents.
void PreparedPages::save(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw InOutError(QStringLiteral("Cannot create the file %1: %2").arg(fileName, file.errorString()));
    save(file);
    if (!file.commit())
        throw InOutError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}

// Fills a local object and returns it only when all checks have passed, so a caller gets either a
// complete report or an exception.
PreparedPages PreparedPages::load(QIODevice &device)
{
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_0);
    in.setByteOrder(QDataStream::LittleEndian);
    char magic[sizeof kMagic];
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic) || !std::equal(magic, magic + 8, kMagic))
        damaged(QStringLiteral("unknown header"));
    quint32 version = 0;
    in >> version;
    // Only an exact match is accepted, so raising kVersion makes files of the former version
    // unreadable unless a branch for them is added here.
    if (version != kVersion)
        damaged(QStringLiteral("version %1").arg(version));

    const qint64 remaining = device.bytesAvailable();
    // A count can never exceed the bytes that are left: guards the reserve calls below.
    auto readCount = [&](const char *what) {
        quint32 n = 0;
        in >> n;
        if (in.status() != QDataStream::Ok || (remaining >= 0 && qint64(n) > remaining))
            damaged(QString::fromLatin1(what));
        return n;
    };

    PreparedPages pages;
    const quint32 fontCount = readCount("fonts");
    for (quint32 i = 0; i < fontCount; ++i) {
        PageFont f;
        quint8 flags = 0;
        in >> f.family >> f.size >> flags;
        // Written as a negated range so that NaN, which fails every comparison, is refused as
        // well. The page size test below works the same way.
        if (!(f.size > 0 && f.size < 1000))
            damaged(QStringLiteral("font size"));
        f.bold = flags & 1;
        f.italic = flags & 2;
        pages.m_fonts.push_back(f);
    }
    const quint32 colorCount = readCount("colours");
    for (quint32 i = 0; i < colorCount; ++i) {
        quint32 c = 0;
        in >> c;
        pages.m_colors.push_back(QRgb(c));
        // The lookup tables are not in the file. They are rebuilt here so that adding to a loaded
        // report or appending to it finds the existing entries instead of storing them again.
        pages.m_colorIndex.insert(QRgb(c), int(i));
    }
    const quint32 nameCount = readCount("names");
    for (quint32 i = 0; i < nameCount; ++i) {
        QString n;
        in >> n;
        pages.m_names.push_back(n);
        pages.m_nameIndex.insert(n, int(i));
    }
    const quint32 imageCount = readCount("images");
    for (quint32 i = 0; i < imageCount; ++i) {
        QByteArray data;
        in >> data;
        pages.m_images.push_back(Image{data, {}, false});
        pages.m_imageIndex.insert(data, int(i));
    }
    if (in.status() != QDataStream::Ok)
        damaged(QStringLiteral("tables"));

    const quint32 pageCount = readCount("pages");
    for (quint32 i = 0; i < pageCount; ++i) {
        double w = 0, h = 0;
        QByteArray packed;
        in >> w >> h >> packed;
        if (in.status() != QDataStream::Ok)
            damaged(QStringLiteral("page %1").arg(i + 1));
        // 655 mm keeps the whole page within what a coordinate word can express.
        if (!(w > 0 && w <= 655 && h > 0 && h <= 655))
            damaged(QStringLiteral("page size"));
        // qUncompress trusts the size in the first four bytes; refuse absurd ones first.
        if (packed.size() < 4)
            damaged(QStringLiteral("page %1").arg(i + 1));
        // qCompress puts the unpacked size in front, high byte first, whatever byte order the
        // stream uses. The bytes 0, 0, 1, 0 mean 256 bytes, which is 128 words. An odd size cannot
        // be whole words and is refused.
        const quint32 expected = (quint32(uchar(packed[0])) << 24) | (quint32(uchar(packed[1])) << 16)
            | (quint32(uchar(packed[2])) << 8) | quint32(uchar(packed[3]));
        if (expected > 64u * 1024 * 1024 || expected % 2 != 0)
            damaged(QStringLiteral("page %1").arg(i + 1));
        const QByteArray raw = expected == 0 ? QByteArray() : qUncompress(packed);
        // qUncompress returns an empty array on corrupt data, so comparing sizes catches that
        // failure as well as a wrong size.
        if (qsizetype(expected) != raw.size())
            damaged(QStringLiteral("page %1").arg(i + 1));
        PreparedPage &p = pages.m_pages.emplace_back(w, h);
        p.m_words.resize(std::size_t(raw.size()) / 2);
        std::memcpy(p.m_words.data(), raw.constData(), std::size_t(raw.size()));

        bool ok = true;
        // Without a palette the colour fields hold raw indexes, which is what allows the
        // comparison with colorCount. Structure and indexes are judged apart: decode reports a
        // malformed op, while ok collects any index outside its table.
        const bool wellFormed = decode(p.m_words, nullptr, [&](const PageItem &item) {
            std::visit(
                [&](const auto &it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, BandMark>) {
                        // A band mark has its name index in band and not in object, hence its own
                        // branch.
                        ok = ok && it.band < int(nameCount);
                    } else {
                        ok = ok && it.object < int(nameCount);
                        if constexpr (std::is_same_v<T, TextItem>)
                            ok = ok && it.font < int(fontCount) && it.color < colorCount;
                        if constexpr (std::is_same_v<T, LineItem>)
                            ok = ok && it.color < colorCount;
                        if constexpr (std::is_same_v<T, RectItem>)
                            ok = ok && (!it.filled || it.fill < colorCount) && (!it.stroked || it.stroke < colorCount);
                        if constexpr (std::is_same_v<T, ImageItem>)
                            ok = ok && it.image >= 0 && it.image < int(imageCount);
                    }
                },
                item);
        });
        if (!wellFormed || !ok)
            damaged(QStringLiteral("page %1").arg(i + 1));
    }
    return pages;
}

PreparedPages PreparedPages::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Cannot open the file %1: %2").arg(fileName, file.errorString()));
    return load(file);
}

// Prints the font table first, then the pages with their items in drawing order. Fonts and images
// are numbered from 0 as in the tables, pages from 1.
QString PreparedPages::dump() const
{
    QString out;
    auto num = [](double v) { return QString::number(v, 'f', 2); };
    // Drops the alpha byte and pads to six digits: 0xff0000ff prints as #0000ff.
    auto hex = [](QRgb c) { return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')); };
    for (std::size_t f = 0; f < m_fonts.size(); ++f) {
        const PageFont &s = m_fonts[f];
        out += QStringLiteral("font F%1 %2 %3%4%5\n")
                   .arg(f)
                   .arg(s.family, num(s.size), s.bold ? QStringLiteral(" bold") : QString(),
                        s.italic ? QStringLiteral(" italic") : QString());
    }
    for (std::size_t p = 0; p < m_pages.size(); ++p) {
        const PreparedPage &page = m_pages[p];
        out += QStringLiteral("page %1 %2x%3\n").arg(p + 1).arg(num(page.width()), num(page.height()));
        forEachItem(int(p), [&](const PageItem &item) {
            if (auto *b = std::get_if<BandMark>(&item)) {
                out += QStringLiteral("band %1 %2 +%3\n").arg(name(b->band), num(b->top), num(b->height));
            } else if (auto *t = std::get_if<TextItem>(&item)) {
                // Black is left out to keep the usual line short; only another colour is printed.
                const QString c = (t->color & 0xFFFFFF) == 0 ? QString() : QLatin1Char(' ') + hex(t->color);
                // The text goes in with the last arg call, so a percent sign followed by a digit
                // inside it is not taken for a placeholder.
                out += QStringLiteral("  text %1 %2 %3 F%4%5%6 \"%7\"\n")
                           .arg(name(t->object), num(t->x), num(t->baseline))
                           .arg(t->font)
                           .arg(c, t->underline ? QStringLiteral(" u") : QString(), t->text.toString());
            } else if (auto *l = std::get_if<LineItem>(&item)) {
                out += QStringLiteral("  line %1 %2,%3 %4,%5 w%6\n")
                           .arg(name(l->object), num(l->x1), num(l->y1), num(l->x2), num(l->y2), num(l->width));
            } else if (auto *r = std::get_if<RectItem>(&item)) {
                out += QStringLiteral("  rect %1 %2,%3 %4x%5%6%7\n")
                           .arg(name(r->object), num(r->x), num(r->y), num(r->width), num(r->height),
                                r->filled ? QStringLiteral(" fill ") + hex(r->fill) : QString(),
                                r->stroked ? QStringLiteral(" stroke w") + num(r->strokeWidth) : QString());
            } else if (auto *m = std::get_if<ImageItem>(&item)) {
                out += QStringLiteral("  image %1 %2,%3 %4x%5 I%6\n")
                           .arg(name(m->object), num(m->x), num(m->y), num(m->width), num(m->height))
                           .arg(m->image);
            }
        });
    }
    return out;
}

} // namespace pramix::report
