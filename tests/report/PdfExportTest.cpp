// PDF files of the engine as poppler reads them back.

#include "ReportFixture.h"

#include "platform/core/Exception.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PreparedPages.h"
#include "support/PdfReader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::report;

namespace {

// %1 and %2 are filled in by Export with paper and orientation, so other text in the layout must
// not contain such markers. The raw string keeps \" as typed, which JSON then reads as a quote
// inside the expression. The bold title is what brings a second font into the file; the underlined
// value needs none.
const char *kLayout = R"({
  "name": "Comprobante", "datasets": ["D"],
  "page": {"paper": "%1", "orientation": "%2"},
  "bands": [
    {"name": "PageHeader1", "kind": "pageHeader", "height": 12, "objects": [
      {"type": "text", "name": "TxtTitulo", "left": 0, "top": 0, "width": 120, "height": 5,
       "text": "Comprobante de Nómina No", "font": {"bold": true}},
      {"type": "text", "name": "TxtPagina", "left": 150, "top": 0, "width": 40, "height": 5, "text": "Página [PAGE#]"}]},
    {"name": "MasterData1", "kind": "masterData", "dataset": "D", "height": 8, "objects": [
      {"type": "rect", "name": "RctFila", "left": 0, "top": 0, "width": 180, "height": 8, "fill": "#e3e3e3"},
      {"type": "text", "name": "TxtNombre", "left": 2, "top": 1, "width": 100, "height": 6, "text": "[D.\"nombre\"]"},
      {"type": "text", "name": "TxtValor", "left": 120, "top": 1, "width": 50, "height": 6, "text": "[D.\"valor\"]",
       "hAlign": "right", "font": {"underline": true}},
      {"type": "line", "name": "LinFila", "left": 0, "top": 8, "width": 180, "height": 0}]}
  ]})";

// A prepared report with the given number of rows, its data source and a temporary folder for the
// output, which QTemporaryDir removes along with the struct. The report is handed the address of
// data, so the two live side by side.
struct Export
{
    Report report;
    MemoryDataSource data{{QStringLiteral("nombre"), QStringLiteral("valor")}};
    QTemporaryDir dir;

    explicit Export(int rows, const char *paper = "Letter", const char *orientation = "portrait")
    {
        report.setTemplate(Template::fromJson(
            QString::fromUtf8(kLayout).arg(QLatin1String(paper), QLatin1String(orientation)).toUtf8()));
        const char *names[] = {"Peña Núñez, José", "Ibáñez Güell, María", "Örn Çelik, Ángel"};
        // Rows cycle through three names and count up from 1000, so a row can be recognised in the
        // output: index 30 has 30 % 3 = 0 and prints Peña Núñez, José with 1030,00.
        for (int i = 0; i < rows; ++i)
            data.addRow({Variant(QString::fromUtf8(names[i % 3])), Variant(QStringLiteral("%1,00").arg(1000 + i))});
        report.setDataSource(QStringLiteral("D"), &data);
        // Runs last, once template, rows and source are in place; the tests then work on the
        // finished pages.
        report.PrepareReport();
    }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

class PdfExportTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so the tests of this fixture need no check
    // of their own for the poppler tools.
    void SetUp() override
    {
        if (!test::popplerAvailable())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed";
    }
};

} // namespace

TEST_F(PdfExportTest, PagesSizesAndTextsInOrder)
{
    // 12 mm of header and 8 mm rows on 259.4 mm: 30 rows on the first page, 5 on the second.
    Export e(35);
    const QString pdf = e.file("comprobante.pdf");
    // Set before the export, which writes them into the metadata of the file; the accent shows
    // that text outside ASCII survives.
    e.report.pdfSettings().author = QStringLiteral("Nómina");
    e.report.pdfSettings().subject = QStringLiteral("Desprendibles de pago");
    e.report.exportToPdf(pdf);

    const test::PdfInfo info = test::pdfInfo(pdf);
    EXPECT_EQ(info.pages, 2);
    // Letter is 215.9 by 279.4 mm; at 72 points to 25.4 mm that is 612 by 792.
    EXPECT_NEAR(info.widthPt, 612, 0.5);
    EXPECT_NEAR(info.heightPt, 792, 0.5);
    EXPECT_EQ(info.author, QStringLiteral("Nómina"));
    EXPECT_EQ(info.subject, QStringLiteral("Desprendibles de pago"));

    const QStringList page2 = test::pdfText(pdf, 2, 2).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(page2.size(), 4);
    // Title and page number are separate text objects with the same top, so they are read back as
    // one line.
    EXPECT_EQ(page2[0], QStringLiteral("Comprobante de Nómina No Página 2"));
    // Page 2 starts with row index 30, since rows 0 to 29 filled the first page.
    EXPECT_EQ(page2[1], QStringLiteral("Peña Núñez, José 1030,00"));
    EXPECT_EQ(page2[2], QStringLiteral("Ibáñez Güell, María 1031,00"));
    EXPECT_EQ(page2[3], QStringLiteral("Örn Çelik, Ángel 1032,00"));

    const QList<test::PdfFont> fonts = test::pdfFonts(pdf);
    ASSERT_EQ(fonts.size(), 2);  // regular and bold
    for (const test::PdfFont &f : fonts) {
        SCOPED_TRACE(f.name.toStdString());
        // Contains rather than equals, because a subset font in a PDF carries a tag before its
        // name and the bold one a style after it.
        EXPECT_TRUE(f.name.contains(QLatin1String("LiberationSans")));
        EXPECT_TRUE(f.embedded);
        EXPECT_TRUE(f.subset);
        // The mapping to Unicode is what lets a reader turn the embedded glyphs back into the
        // accented texts above.
        EXPECT_TRUE(f.unicode);
    }
}

TEST_F(PdfExportTest, PaperAndOrientation)
{
    // Sizes in points: A4 is 210 by 297 mm, and landscape puts the long side across, 297 / 25.4 *
    // 72 = 841.9. Legal is 14 inches high, 14 * 72 = 1008. Three rows need 12 + 3 * 8 = 36 mm with
    // the header, hence one page.
    const struct { const char *paper, *orientation; double w, h; } cases[] = {
        {"Letter", "portrait", 612, 792}, {"A4", "landscape", 841.9, 595.3}, {"Legal", "portrait", 612, 1008}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + c.orientation);
        Export e(3, c.paper, c.orientation);
        const QString pdf = e.file("p.pdf");
        e.report.exportToPdf(pdf);
        const test::PdfInfo info = test::pdfInfo(pdf);
        EXPECT_EQ(info.pages, 1);
        EXPECT_NEAR(info.widthPt, c.w, 0.5);
        EXPECT_NEAR(info.heightPt, c.h, 0.5);
    }
}

TEST_F(PdfExportTest, FailureOrCancelLeavesNoFileAndKeepsTheOldOne)
{
    Export e(35);
    EXPECT_THROW(e.report.exportToPdf(e.file("missing/folder/x.pdf")), InOutError);

    const QString pdf = e.file("kept.pdf");
    {
        // The block closes the file, so the old contents are on disk before the export starts.
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    int calls = 0;
    // Returning false from the callback cancels. The first call is expected with done at 1 or
    // more, so done < 1 is false at once, AbortError is thrown and calls stays at 1.
    EXPECT_THROW(PdfExport().exportPages(e.report.preparedPages(), pdf, [&](int done, int total) {
        ++calls;
        EXPECT_EQ(total, 2);
        return done < 1;
    }),
                 AbortError);
    EXPECT_EQ(calls, 1);
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old contents"));
}

TEST_F(PdfExportTest, PageRange)
{
    Export e(100);  // four pages
    const QString pdf = e.file("range.pdf");
    // The empty function means no progress calls. Page indexes start at 0, so 1 is the page that
    // prints Página 2; that number was fixed in PrepareReport and is not counted anew for the
    // range.
    PdfExport().exportPages(e.report.preparedPages(), pdf, {}, 1, 2);
    EXPECT_EQ(test::pdfInfo(pdf).pages, 2);
    EXPECT_TRUE(test::pdfText(pdf, 1, 1).startsWith(QStringLiteral("Comprobante de Nómina No Página 2")));
}

TEST_F(PdfExportTest, PicturesFromBlobsStoredOnce)
{
    Report report;
    report.setTemplate(Template::fromJson(R"({"name": "logos", "datasets": ["D"], "bands": [
        {"name": "M", "kind": "masterData", "dataset": "D", "height": 25, "objects": [
          {"type": "picture", "name": "Picture1", "width": 40, "height": 25, "dataset": "D", "field": "logo"},
          {"type": "text", "name": "T", "left": 50, "width": 50, "height": 5, "text": "[D.\"n\"]"}]}]})"));
    MemoryDataSource data({QStringLiteral("n"), QStringLiteral("logo")});
    // Encodes a 64 by 32 picture of one colour into memory; the same size is expected when the
    // images are read back.
    auto encoded = [](const char *format, QColor color) {
        QImage img(64, 32, QImage::Format_ARGB32);
        img.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = encoded("PNG", QColor(0, 0, 255, 128));  // half transparent: flattened on white
    const QByteArray jpeg = encoded("JPEG", Qt::red);
    const QByteArray bmp = encoded("BMP", Qt::green);
    // Row 2 repeats the picture of row 0, and rows 4 and 5 hold nothing drawable, so four images
    // are placed from three distinct pictures.
    const QByteArray pictures[] = {png, jpeg, png, bmp, QByteArray(), QByteArray("not a picture")};
    for (int i = 0; i < 6; ++i) {
        data.addRow({Variant(i), Variant()});
        // The blob is attached by row index, so the row is added first, with an empty Variant in
        // the logo column.
        data.setBlob(i, QStringLiteral("logo"), pictures[i]);
    }
    report.setDataSource(QStringLiteral("D"), &data);
    report.PrepareReport();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("logos.pdf"));
    report.exportToPdf(pdf);

    const QList<test::PdfImage> images = test::pdfImages(pdf);
    ASSERT_EQ(images.size(), 4);  // the empty and the broken blob draw nothing
    QSet<int> objects;
    for (const test::PdfImage &img : images) {
        EXPECT_EQ(img.width, 64);
        EXPECT_EQ(img.height, 32);
        EXPECT_EQ(img.encoding, QStringLiteral("jpeg"));
        // The object number tells whether two placements share one stored picture.
        objects.insert(img.object);
    }
    EXPECT_EQ(objects.size(), 3);
    EXPECT_EQ(images[0].object, images[2].object);
    // The row with the broken blob still prints its number.
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("5")));
}
