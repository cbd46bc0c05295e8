/*
 * Writes a range of prepared pages to a PDF through cairo, in millimetre coordinates. exportPages
 * opens the file and surface, then lets one Writer draw page after page; cairo sends its output to
 * writeToFile as it goes. The Writer keeps fonts, pictures, the current colour and an open path of
 * lines between items, so the order of flushing and resetting matters. The target file is replaced
 * only after cairo has finished without an error.
 */
#include "platform/report/PdfExport.h"

#include "platform/core/Exception.h"
#include "platform/report/FontLibrary.h"
#include "platform/report/PreparedPages.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

namespace pramix::report {

namespace {

// 72 points to the inch of 25.4 mm, about 2.835 points per millimetre.
constexpr double kPtPerMm = 72.0 / 25.4;

// A short write counts as a failure. Cairo keeps the error in the surface, where exportPages reads
// it after finishing.
cairo_status_t writeToFile(void *closure, const unsigned char *data, unsigned int length)
{
    auto *file = static_cast<QSaveFile *>(closure);
    return file->write(reinterpret_cast<const char *>(data), qint64(length)) == qint64(length)
        ? CAIRO_STATUS_SUCCESS
        : CAIRO_STATUS_WRITE_ERROR;
}

// Returns the number of bytes written, so out needs room for four. U+20AC takes the third branch
// and gives E2 82 AC.
int encodeUtf8(char32_t c, char *out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

void setColor(cairo_t *cr, QRgb c)
{
    const double a = qAlpha(c) / 255.0;
    if (a >= 1.0)
        cairo_set_source_rgb(cr, qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0);
    else
        cairo_set_source_rgba(cr, qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0, a);
}

// A picture as cairo embeds it: JPEG bytes as they are, anything else flattened on white and
// compressed to JPEG; the pixels stay alive as long as the surface.
struct PdfImage
{
    QImage pixels;
    QByteArray jpeg;
    cairo_surface_t *surface = nullptr;
    ~PdfImage()
    {
        // Runs before the members are destroyed, so the surface lets go of the pixels and JPEG
        // bytes while they still exist.
        if (surface)
            cairo_surface_destroy(surface);
    }
};

std::unique_ptr<PdfImage> makeImage(const PreparedPages &pages, int index, int quality)
{
    // A picture that could not be decoded gives null, and the caller then draws nothing.
    const QImage &decoded = pages.image(index);
    if (decoded.isNull())
        return nullptr;
    auto img = std::make_unique<PdfImage>();
    // This format has the memory layout of CAIRO_FORMAT_RGB24, 32 bits a pixel, so cairo can read
    // the buffer directly.
    img->pixels = QImage(decoded.size(), QImage::Format_RGB32);
    img->pixels.fill(Qt::white);
    {
        QPainter p(&img->pixels);
        p.drawImage(0, 0, decoded);
    }
    const QByteArray &data = pages.imageData(index);
    // FF D8 opens every JPEG stream. Keeping those bytes avoids a second lossy compression.
    if (data.startsWith("\xFF\xD8")) {
        img->jpeg = data;
    } else {
        QBuffer buffer(&img->jpeg);
        buffer.open(QIODevice::WriteOnly);
        img->pixels.save(&buffer, "JPEG", std::clamp(quality, 1, 100));
    }
    // Cairo uses the buffer without copying it, so pixels must not be replaced or resized while
    // the surface exists.
    img->surface = cairo_image_surface_create_for_data(img->pixels.bits(), CAIRO_FORMAT_RGB24, img->pixels.width(),
                                                       img->pixels.height(), int(img->pixels.bytesPerLine()));
    // With no destroy callback cairo takes no ownership of the bytes; the jpeg member has to hold
    // them.
    if (!img->jpeg.isEmpty())
        cairo_surface_set_mime_data(img->surface, CAIRO_MIME_TYPE_JPEG,
                                    reinterpret_cast<const unsigned char *>(img->jpeg.constData()),
                                    static_cast<unsigned long>(img->jpeg.size()), nullptr, nullptr);
    return img;
}

// Draws pages on one cairo context. Fonts and pictures are prepared at first use and shared by all
// pages, in slots numbered like those of PreparedPages; the slot counts are fixed at construction.
class Writer
{
public:
    Writer(const PreparedPages &pages, cairo_t *cr, const PdfExportSettings &settings)
        : m_pages(pages), m_cr(cr), m_settings(settings), m_fonts(std::size_t(pages.fontCount()), nullptr),
          m_images(std::size_t(pages.imageCount()))
    {
        m_options = cairo_font_options_create();
        // Hinting would shift glyphs and round their metrics, moving text away from the advances
        // it was measured with.
        cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_OFF);
    }
    ~Writer()
    {
        for (cairo_scaled_font_t *f : m_fonts)
            if (f)
                cairo_scaled_font_destroy(f);
        cairo_font_options_destroy(m_options);
    }

    void page(int index)
    {
        // Forgets what the previous page left behind, so each page sets its own colour and font.
        m_hasColor = false;
        m_font = -1;
        m_lineOpen = false;
        // Without the reset the scale would multiply from page to page: 2.835 on the first, about
        // 8.04 on the second.
        cairo_identity_matrix(m_cr);
        cairo_scale(m_cr, kPtPerMm, kPtPerMm);
        if (m_settings.background) {
            cairo_set_source_rgb(m_cr, 1, 1, 1);
            cairo_paint(m_cr);
        }
        m_pages.forEachItem(index, [this](const PageItem &item) {
            if (auto *t = std::get_if<TextItem>(&item)) {
                // Pending lines are stroked before anything else is drawn. This keeps the stacking
                // order, and keeps their open path from being taken in by the next fill or stroke.
                flushLines();
                text(*t);
            } else if (auto *l = std::get_if<LineItem>(&item)) {
                line(*l);
            } else if (auto *r = std::get_if<RectItem>(&item)) {
                flushLines();
                rect(*r);
            } else if (auto *m = std::get_if<ImageItem>(&item)) {
                flushLines();
                image(*m);
            }
        });
        // Lines at the end of the page have no later item to flush them.
        flushLines();
    }

private:
    void color(QRgb c)
    {
        if (!m_hasColor || c != m_color) {
            setColor(m_cr, c);
            m_color = c;
            m_hasColor = true;
        }
    }

    void text(const TextItem &t)
    {
        const PageFont &pageFont = m_pages.font(t.font);
        const FontFace &face = pageFont.face();
        // Points to millimetres, since the context is scaled to millimetres: 10 pt becomes 3.528.
        const double size = pageFont.size / kPtPerMm;
        if (m_font != t.font) {
            // A reference to the slot, so the font created below stays there for later texts and
            // pages.
            cairo_scaled_font_t *&f = m_fonts[std::size_t(t.font)];
            if (!f) {
                cairo_matrix_t fontMatrix, ctm;
                cairo_matrix_init_scale(&fontMatrix, size, size);
                // A scaled font is tied to the matrix it was made with. Reusing it works because
                // page sets the same matrix every time and image restores it after its own
                // scaling.
                cairo_get_matrix(m_cr, &ctm);
                f = cairo_scaled_font_create(face.cairoFace(), &fontMatrix, &ctm, m_options);
            }
            cairo_set_scaled_font(m_cr, f);
            m_font = t.font;
        }
        color(t.color);

        m_glyphs.clear();
        m_clusters.clear();
        // Three bytes per UTF-16 unit are enough: a single unit encodes to at most 3 bytes, and a
        // surrogate pair to 4 for its 2 units.
        m_utf8.resize(t.text.size() * 3 + 4);
        int bytes = 0;
        double x = t.x;
        forEachCodePoint(t.text, [&](char32_t c, qsizetype, qsizetype) {
            m_glyphs.push_back(cairo_glyph_t{face.glyphIndex(c), x, double(t.baseline)});
            x += face.advance(c) * size;
            const int n = encodeUtf8(c, m_utf8.data() + bytes);
            bytes += n;
            // Ties one character's bytes to one glyph, which lets a reader search and copy the
            // text: "é" gives 2 bytes and 1 glyph. The clusters must add up to the byte and glyph
            // counts passed below, or cairo reports an error.
            m_clusters.push_back(cairo_text_cluster_t{n, 1});
        });
        cairo_show_text_glyphs(m_cr, m_utf8.constData(), bytes, m_glyphs.data(), int(m_glyphs.size()),
                               m_clusters.data(), int(m_clusters.size()), cairo_text_cluster_flags_t(0));
        if (t.underline) {
            flushLines();
            // The same offset and thickness factors as in PagePainter, so the underline looks
            // alike on screen and in the PDF.
            const double y = t.baseline + size * 0.12;
            cairo_set_line_width(m_cr, size * 0.07);
            cairo_move_to(m_cr, t.x, y);
            cairo_line_to(m_cr, x, y);
            cairo_stroke(m_cr);
        }
    }

    // Consecutive lines of one pen become one path: far fewer operators for grids of rules.
    void line(const LineItem &l)
    {
        if (l.width <= 0 || (l.x1 == l.x2 && l.y1 == l.y2))
            return;
        // A change of pen strokes what has been gathered first. Three black rules of 0.26 followed
        // by a red one make one stroke for the three and another for the red.
        if (m_lineOpen && (l.color != m_lineColor || l.width != m_lineWidth))
            flushLines();
        if (!m_lineOpen) {
            m_lineOpen = true;
            m_lineColor = l.color;
            m_lineWidth = l.width;
        }
        // Starts a new subpath, so separate lines are not joined to each other.
        cairo_move_to(m_cr, l.x1, l.y1);
        cairo_line_to(m_cr, l.x2, l.y2);
    }

    void flushLines()
    {
        if (!m_lineOpen)
            return;
        color(m_lineColor);
        cairo_set_line_width(m_cr, m_lineWidth);
        // Stroking also clears the path, so the next line starts an empty one.
        cairo_stroke(m_cr);
        m_lineOpen = false;
    }

    void rect(const RectItem &r)
    {
        if (r.filled) {
            color(r.fill);
            // Filling consumes the path, which is why the outline below adds the rectangle again.
            cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
            cairo_fill(m_cr);
        }
        if (r.stroked && r.strokeWidth > 0) {
            color(r.stroke);
            cairo_set_line_width(m_cr, r.strokeWidth);
            cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
            cairo_stroke(m_cr);
        }
    }

    void image(const ImageItem &m)
    {
        // Pictures are converted once per export, however many pages show them.
        std::unique_ptr<PdfImage> &img = m_images[std::size_t(m.image)];
        if (!img) {
            img = makeImage(m_pages, m.image, m_settings.imageQuality);
            if (!img)
                return;
        }
        const double iw = img->pixels.width(), ih = img->pixels.height();
        if (iw <= 0 || ih <= 0 || m.width <= 0 || m.height <= 0)
            return;
        cairo_save(m_cr);
        cairo_translate(m_cr, m.x, m.y);
        // From here one unit is one image pixel: 600 pixels shown 50 mm wide give a scale of
        // 0.0833. The surrounding save and restore bring the millimetres back.
        cairo_scale(m_cr, m.width / iw, m.height / ih);
        cairo_set_source_surface(m_cr, img->surface, 0, 0);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
        m_hasColor = false;
    }

    const PreparedPages &m_pages;
    cairo_t *m_cr;
    const PdfExportSettings &m_settings;
    cairo_font_options_t *m_options = nullptr;
    std::vector<cairo_scaled_font_t *> m_fonts;
    std::vector<std::unique_ptr<PdfImage>> m_images;
    std::vector<cairo_glyph_t> m_glyphs;
    std::vector<cairo_text_cluster_t> m_clusters;
    QByteArray m_utf8;
    int m_font = -1;
    QRgb m_color = 0;
    bool m_hasColor = false;
    bool m_lineOpen = false;
    QRgb m_lineColor = 0;
    float m_lineWidth = 0;
};

} // namespace

void PdfExport::exportPages(const PreparedPages &pages, const QString &fileName, const Progress &progress, int first,
                            int last) const
{
    // A negative or too large last means the final page: with 5 pages, both -1 and 9 become 4.
    // With no pages it becomes -1 and the range is empty.
    if (last < 0 || last >= pages.count())
        last = pages.count() - 1;
    first = std::max(first, 0);

    // Data goes to a temporary file until commit, so a stopped or failed export leaves an existing
    // file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw InOutError(QStringLiteral("Cannot create the file %1: %2").arg(fileName, file.errorString()));

    // For an empty range the page is 215.9 by 279.4 mm, which is 612 by 792 points.
    const double w0 = first <= last ? pages.page(first).width() : 215.9;
    const double h0 = first <= last ? pages.page(first).height() : 279.4;
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(writeToFile, &file, w0 * kPtPerMm, h0 * kPtPerMm);
    auto meta = [&](cairo_pdf_metadata_t key, const QString &value) {
        if (!value.isEmpty())
            cairo_pdf_surface_set_metadata(surface, key, value.toUtf8().constData());
    };
    meta(CAIRO_PDF_METADATA_TITLE, m_settings.title);
    meta(CAIRO_PDF_METADATA_AUTHOR, m_settings.author);
    meta(CAIRO_PDF_METADATA_SUBJECT, m_settings.subject);
    cairo_t *cr = cairo_create(surface);

    bool stopped = false;
    {
        // The inner block ends the Writer, and with it its fonts and pictures, before the context
        // is destroyed.
        Writer writer(pages, cr, m_settings);
        const int total = std::max(0, last - first + 1);
        for (int i = first; i <= last; ++i) {
            const PreparedPage &p = pages.page(i);
            // The size has to be set before the page's first drawing operation; pages may differ
            // in size.
            cairo_pdf_surface_set_size(surface, p.width() * kPtPerMm, p.height() * kPtPerMm);
            writer.page(i);
            cairo_show_page(cr);
            // The callback gets the number of finished pages, starting at 1, and the total;
            // returning false stops the export after the page just written.
            if (progress && !progress(i - first + 1, total)) {
                stopped = true;
                break;
            }
        }
        if (total == 0)
            cairo_show_page(cr);  // a PDF needs a page
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through writeToFile, so the file must still be open
    // here and the status is read only afterwards.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    // Tested before the status, so a stop by the caller is reported as AbortError even if writing
    // failed too.
    if (stopped) {
        file.cancelWriting();
        throw AbortError();
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        file.cancelWriting();
        // The file's own error text is preferred, as cairo knows only that a write failed; its
        // message serves for other faults.
        throw InOutError(QStringLiteral("Cannot write the file %1: %2")
                             .arg(fileName, file.error() != QFileDevice::NoError
                                      ? file.errorString()
                                      : QString::fromUtf8(cairo_status_to_string(status))));
    }
    // Moves the finished file into place; this step can fail even after every write succeeded.
    if (!file.commit())
        throw InOutError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}

} // namespace pramix::report
