#pragma once

#include <QString>

#include <functional>

namespace pramix::report {

class PreparedPages;

// What a PDF file of the engine carries. Author and subject go into the document information;
// pictures that are not JPEG already are flattened on white and stored as JPEG of imageQuality.
// The prompt and progress settings are for the preview's export command.
struct PdfExportSettings
{
    QString title;
    QString author;
    QString subject;
    int imageQuality = 95;        // 1 to 100
    bool showProgress = true;     // a progress dialog on long exports
    bool overwritePrompt = false; // ask before replacing a file
    bool background = false;      // paint the page white (otherwise transparent)
};

// Writes prepared pages to a PDF file through cairo: fonts subset and embedded, text searchable
// (every run carries its characters), lines of one pen joined in one path. The file appears
// whole or not at all: it is written aside and renamed at the end. progress(done, total) may
// return false to stop; the export then raises AbortError and leaves no file.
class PdfExport
{
public:
    using Progress = std::function<bool(int done, int total)>;

    explicit PdfExport(const PdfExportSettings &settings = PdfExportSettings()) : m_settings(settings) {}

    // Pages from first to last (0-based, inclusive; -1 for the last page). Raises InOutError
    // when the file cannot be written.
    void exportPages(const PreparedPages &pages, const QString &fileName, const Progress &progress = Progress(),
                     int first = 0, int last = -1) const;

private:
    PdfExportSettings m_settings;
};

} // namespace pramix::report
