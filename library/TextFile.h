#pragma once

#include <QFile>
#include <QString>

#include <memory>

// A text file as the library's log and flag files use it: a name is assigned first, then the
// file is opened (anew or to append), written line by line and closed. Every failure, writing to
// a file that is not open included, raises the platform's input/output error.
class TextFile
{
public:
    TextFile() = default;
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    void assign(const QString &fileName);
    const QString &fileName() const { return m_fileName; }
    void rewrite();
    void append();
    // The text, then a line break.
    void writeLine(const QString &text);
    void close();
    bool isOpen() const { return m_file && m_file->isOpen(); }

private:
    void open(QIODevice::OpenMode mode);
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
};
