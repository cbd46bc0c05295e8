#pragma once

#include <QString>
#include <QStringList>

namespace pramix::test {

// A PDF file as poppler reads it back (pdfinfo, pdftotext, pdffonts). Failures of the tools
// raise std::runtime_error with their output, so a test fails with the reason.
struct PdfInfo
{
    int pages = 0;
    double widthPt = 0;   // of the first page
    double heightPt = 0;
    QString title;
    QString author;
    QString subject;
};

bool popplerAvailable();
PdfInfo pdfInfo(const QString &fileName);
// The text of the pages (1-based, 0 for all) in content order (pdftotext -raw), pages
// separated by form feeds.
QString pdfText(const QString &fileName, int firstPage = 0, int lastPage = 0);
struct PdfFont
{
    QString name;
    bool embedded = false;
    bool subset = false;
    bool unicode = false;
};
QList<PdfFont> pdfFonts(const QString &fileName);
// Every drawing of a picture (pdfimages -list); one picture drawn twice has one object.
struct PdfImage
{
    int page = 0;
    int width = 0;
    int height = 0;
    QString encoding;  // "jpeg", "image", ...
    int object = 0;
};
QList<PdfImage> pdfImages(const QString &fileName);

} // namespace pramix::test
