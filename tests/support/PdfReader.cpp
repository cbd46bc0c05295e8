/*
 * Reads PDF files by running the poppler command-line tools and parsing what they print. All
 * readers go through run, which throws when a tool does not finish normally with exit code 0, so
 * the parsers only see the output of a successful call. The table readers skip lines with too few
 * columns.
 */
#include "support/PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <stdexcept>

namespace pramix::test {

namespace {

// The arguments go to the program as a list, without a shell, so a file name with blanks needs no
// quoting. The exception carries the tool's own error text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                     .arg(program, args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

bool popplerAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

PdfInfo pdfInfo(const QString &fileName)
{
    const QString out = run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName});
    PdfInfo info;
    for (const QString &line : out.split(u'\n')) {
        // Splits at the first colon only, so "Title: A: B" gives the key Title and the value "A:
        // B".
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == u"Pages") {
            info.pages = value.toInt();
        } else if (key == u"Page size") {
            // A value such as "595.28 x 841.89 pts (A4)" gives width 595.28 and height 841.89;
            // what follows pts is ignored.
            static const QRegularExpression re(QStringLiteral("([0-9.]+) x ([0-9.]+) pts"));
            const auto m = re.match(value);
            if (m.hasMatch()) {
                info.widthPt = m.captured(1).toDouble();
                info.heightPt = m.captured(2).toDouble();
            }
        } else if (key == u"Title") {
            info.title = value;
        } else if (key == u"Author") {
            info.author = value;
        } else if (key == u"Subject") {
            info.subject = value;
        }
    }
    return info;
}

QString pdfText(const QString &fileName, int firstPage, int lastPage)
{
    // With -raw the text comes in content stream order instead of being laid out as on the page.
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Pages count from 1, and a bound of 0 or less is left out: 2 and 3 give "-f 2 -l 3", while 0
    // and 0 read the whole document.
    if (firstPage > 0)
        args << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        args << QStringLiteral("-l") << QString::number(lastPage);
    // The final "-" sends the text to standard output, where run collects it.
    args << fileName << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

QList<PdfFont> pdfFonts(const QString &fileName)
{
    const QString out = run(QStringLiteral("pdffonts"), {fileName});
    QList<PdfFont> fonts;
    const QStringList lines = out.split(u'\n');
    // name type encoding emb sub uni object ID; the type may hold a blank ("CID TrueType").
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (cols.size() < 7)
            continue;
        PdfFont f;
        f.name = cols[0];
        // The flags are counted from the end because the type varies in width. "F1 CID TrueType
        // Identity-H yes no yes 12 0" has 9 columns, so embedded is column 4, subset 5 and unicode
        // 6.
        const int n = int(cols.size());
        f.embedded = cols[n - 5] == u"yes";
        f.subset = cols[n - 4] == u"yes";
        f.unicode = cols[n - 3] == u"yes";
        fonts << f;
    }
    return fonts;
}

QList<PdfImage> pdfImages(const QString &fileName)
{
    const QString out = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), fileName});
    QList<PdfImage> images;
    const QStringList lines = out.split(u'\n');
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(u' ', Qt::SkipEmptyParts);
        // These columns hold no blanks, so they can be counted from the left. Twelve reach as far
        // as the object ID, which covers the highest index read, 10.
        if (cols.size() < 12)
            continue;
        PdfImage img;
        img.page = cols[0].toInt();
        img.width = cols[3].toInt();
        img.height = cols[4].toInt();
        img.encoding = cols[8];
        img.object = cols[10].toInt();
        images << img;
    }
    return images;
}

} // namespace pramix::test
