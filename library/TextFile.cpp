/*
 * Writes UTF-8 text files line by line over a QFile that exists only between a successful open and
 * close. rewrite() and append() share open(), which first closes a file still open, and failures
 * are raised as InOutError.
 */
#include "library/TextFile.h"

#include "platform/core/Exception.h"

#include <cerrno>

namespace {

// The runtime's number for a file that is not open.
constexpr int kFileNotOpen = 103;

} // namespace

void TextFile::assign(const QString &fileName)
{
    if (isOpen())
        close();
    m_fileName = fileName;
}

void TextFile::open(QIODevice::OpenMode mode)
{
    if (isOpen())
        close();
    m_file = std::make_unique<QFile>(m_fileName);
    if (m_fileName.isEmpty() || !m_file->open(mode | QIODevice::Text)) {
        // Copied before reset() destroys the object that holds it; after the reset, isOpen() is
        // false again.
        const QString why = m_file->errorString();
        m_file.reset();
        throw pramix::InOutError(QStringLiteral("Cannot open \"%1\": %2").arg(m_fileName, why), errno);
    }
}

void TextFile::rewrite()
{
    open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TextFile::append()
{
    open(QIODevice::WriteOnly | QIODevice::Append);
}

void TextFile::writeLine(const QString &text)
{
    if (!isOpen())
        throw pramix::InOutError(QStringLiteral("File not open"), kFileNotOpen);
    // Converted first because write() counts bytes, not characters.
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    if (m_file->write(line) != line.size() || !m_file->flush())
        throw pramix::InOutError(QStringLiteral("Cannot write to \"%1\": %2").arg(m_fileName, m_file->errorString()));
}

void TextFile::close()
{
    if (!m_file)
        throw pramix::InOutError(QStringLiteral("File not open"), kFileNotOpen);
    // Result and reason are kept before close() can clear them, and the throw waits until the file
    // is released.
    const bool ok = m_file->flush();
    const QString why = m_file->errorString();
    m_file->close();
    m_file.reset();
    if (!ok)
        throw pramix::InOutError(QStringLiteral("Cannot close \"%1\": %2").arg(m_fileName, why));
}
