/*
 * Checks the container of laid-out report pages: what it stores, how it is written and read back,
 * and how two runs are joined. Page items point by index into shared tables such as fonts, names
 * and images, so much of the checking is whether those indexes still lead to the right entries
 * after loading or appending. samplePages supplies a filled container, saved and loaded pass it
 * through memory, and handMade writes the file format by hand so that single words of a page can
 * be damaged.
 */
#include "ReportFixture.h"

#include "platform/core/Exception.h"
#include "platform/report/PreparedPages.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::report;

namespace {

// Two pages that differ only in the number ending the text and in one flag of the text item. The
// tables are filled first because the items take the returned indexes.
PreparedPages samplePages()
{
    PreparedPages p;
    const int font = p.addFont(PageFont{QStringLiteral("Arial"), 6.75, true, false});
    const int band = p.addName(QStringLiteral("GroupHeader2"));
    const int text = p.addName(QStringLiteral("QRLblNombres"));
    // The length is given explicitly and counts the first byte, which is outside ASCII. The bytes
    // are no real picture, yet they must come back unchanged.
    const int image = p.addImage(QByteArray("\x89PNG not really", 15));
    for (int i = 0; i < 2; ++i) {
        const int page = p.addPage(215.9, 279.4);
        p.addBand(page, band, 10, 46);
        p.addText(page, text, font, 0xff000000, i == 1, 12.5, 14.41, QStringLiteral("PEÑA NÚÑEZ JOSÉ %1").arg(i));
        const QRgb grey = 0xffe3e3e3;
        p.addRect(page, band, &grey, nullptr, 0, 10, 36, 195.9, 8);
        p.addLine(page, band, 0xff000000, 0.26, 93, 44, 93, 56);
        p.addImageItem(page, band, image, 11, 11, 32.5, 21.4);
    }
    return p;
}

QByteArray saved(const PreparedPages &p)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.save(buffer);
    return bytes;
}

PreparedPages loaded(const QByteArray &bytes)
{
    QBuffer buffer;
    // QBuffer takes no new data while it is open, so the bytes go in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return PreparedPages::load(buffer);
}

// A file with one font, one colour, one name, no images and one page of the given words.
QByteArray handMade(const std::vector<char16_t> &words, quint32 version = 1)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Version and byte order fix how strings and numbers are laid out; QDataStream would otherwise
    // write big-endian.
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::LittleEndian);
    // Written raw, so no length goes before the eight bytes.
    out.writeRawData("PRMXPREP", 8);
    out << version << quint32(1) << QStringLiteral("Arial") << 10.0 << quint8(0);
    // Each table starts with its count: one colour, one name, no images. The last 1 is the number
    // of pages.
    out << quint32(1) << quint32(0xff000000) << quint32(1) << QStringLiteral("T") << quint32(0) << quint32(1);
    // Two bytes for each word, in the machine's own byte order; the page body is stored compressed
    // after the width and height.
    const QByteArray raw(reinterpret_cast<const char *>(words.data()), qsizetype(words.size() * 2));
    out << 215.9 << 279.4 << qCompress(raw);
    return bytes;
}

} // namespace

TEST(PreparedPages, SaveAndLoadKeepEverything)
{
    const PreparedPages p = samplePages();
    const PreparedPages back = loaded(saved(p));
    EXPECT_EQ(back.dump(), p.dump());
    EXPECT_EQ(back.imageData(0), p.imageData(0));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pages.prmx"));
    // The same round trip through the overloads that take a path.
    p.save(file);
    EXPECT_EQ(PreparedPages::load(file).dump(), p.dump());
    EXPECT_THROW(p.save(dir.filePath(QStringLiteral("no/such/folder/x.prmx"))), InOutError);
}

TEST(PreparedPages, StoresARepeatedPictureOnce)
{
    PreparedPages p;
    const QByteArray logo("logo bytes");
    EXPECT_EQ(p.addImage(logo), 0);
    EXPECT_EQ(p.addImage(QByteArray("logo bytes")), 0);  // other bytes, same content
    EXPECT_EQ(p.addImage(QByteArray("other")), 1);
    EXPECT_EQ(p.imageCount(), 2);
}

TEST(PreparedPages, AppendReindexesTheTables)
{
    PreparedPages first;
    // Puts something else at index 0 of the tables, so an item of the second run that kept its old
    // index 0 would lead to a font that is not bold, to the name Otro or to the wrong picture.
    first.addFont(PageFont{QStringLiteral("Arial"), 10, false, false});
    first.addName(QStringLiteral("Otro"));
    first.addImage(QByteArray("otra imagen"));
    const QRgb blue = 0xff0000ff;
    const int page = first.addPage(100, 100);
    first.addRect(page, 0, &blue, nullptr, 0, 1, 1, 2, 2);

    const PreparedPages second = samplePages();
    first.append(second);
    ASSERT_EQ(first.count(), 3);
    // Page 2 of the whole is page 1 of the second run: same items through the new indexes.
    int texts = 0, images = 0;
    first.forEachItem(1, [&](const PageItem &item) {
        if (auto *t = std::get_if<TextItem>(&item)) {
            ++texts;
            EXPECT_TRUE(first.font(t->font).bold);
            EXPECT_EQ(first.name(t->object), QStringLiteral("QRLblNombres"));
            EXPECT_EQ(t->text.toString(), QStringLiteral("PEÑA NÚÑEZ JOSÉ 0"));
        } else if (auto *m = std::get_if<ImageItem>(&item)) {
            ++images;
            EXPECT_EQ(first.imageData(m->image), second.imageData(0));
        } else if (auto *r = std::get_if<RectItem>(&item)) {
            EXPECT_EQ(r->fill, 0xffe3e3e3);
            EXPECT_EQ(first.name(r->object), QStringLiteral("GroupHeader2"));
        }
    });
    // Without the counts a page with no items would pass, as the other checks run only inside the
    // visitor.
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(images, 1);
}

TEST(PreparedPages, RefusesDamagedFiles)
{
    const QByteArray good = saved(samplePages());
    // The sound text item is 2, 0, 0, 0, 10, 10, 1, a. Leaving off its last two words cuts it
    // short, a length of 50 runs past the single letter, and a 3 in the third word asks for a font
    // where only index 0 exists.
    const struct { const char *name; QByteArray bytes; } cases[] = {
        {"empty", QByteArray()},
        {"other file", QByteArray("%PDF-1.5 something else entirely")},
        {"newer version", handMade({}, 2)},
        {"truncated", good.left(good.size() - 7)},
        {"unknown op", handMade({9, 0, 0})},
        {"op cut short", handMade({2, 0, 0, 0, 10, 10})},
        {"text longer than the page", handMade({2, 0, 0, 0, 10, 10, 50, u'a'})},
        {"font out of the table", handMade({2, 0, 3, 0, 10, 10, 1, u'a'})},
        {"colour out of the table", handMade({3, 0, 5, 26, 0, 0, 10, 10})},
        {"name out of the table", handMade({1, 4, 0, 100})},
        {"image out of the table", handMade({5, 0, 0, 0, 0, 0, 10, 10})},
        {"huge count", [] {
             QByteArray b;
             QDataStream out(&b, QIODevice::WriteOnly);
             out.setByteOrder(QDataStream::LittleEndian);
             out.writeRawData("PRMXPREP", 8);
             // Announces 4294967280 fonts and ends there; this has to give the same error as the
             // other cases, not a failed allocation.
             out << quint32(1) << quint32(0xFFFFFFF0);
             return b;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            loaded(c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const InOutError &e) {
            // Different kinds of damage share these opening words. Another exception type would
            // pass by this catch and fail the test.
            EXPECT_TRUE(e.message().startsWith(QLatin1String("The file is not a valid prepared report"))) << e.what();
        }
    }
    EXPECT_EQ(loaded(handMade({2, 0, 0, 0, 10, 10, 1, u'a'})).count(), 1);  // the hand-made file itself is sound
}
