/*
 * Reads and edits ini files as a list of lines, so comments, blank lines and order survive a
 * change. Each call loads the document, finds the section and then the key within it; names match
 * without regard to case, and the first match counts. A writing call changes its own copy and
 * saves the whole file again. load() returns a cached copy when the file looks unchanged, and
 * cacheMutex guards that cache.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <sys/stat.h>
#include <time.h>


namespace pramix {

namespace {

// Saving writes only text; name and value serve lookups. An edit must therefore change text, or it
// never reaches the file.
struct Line
{
    enum Kind { Other, Section, Key } kind = Other;
    QString text; // the line as in the file
    QString name; // section name or key, trimmed
    QString value;
};

// The byte order mark, line ending and final line break are kept so that save() can write the file
// in its own style. The defaults are those of a new file.
struct Document
{
    QList<Line> lines;
    bool bom = false;
    QString eol = QStringLiteral("\n");
    bool endsWithEol = true;
};

// Removes one pair of equal quotes. The size check keeps a lone quote from counting as both ends.
QString unquote(const QString &v)
{
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

Line parseLine(const QString &text)
{
    Line l;
    l.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return l;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        // A "[" without "]" is not a header; the line stays Other and is kept as it is. Text after
        // the "]" is ignored.
        if (close > 0) {
            l.kind = Line::Section;
            l.name = t.mid(1, close - 1).trimmed();
        }
        return l;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // The first "=" splits, so "a=b=c" is key "a" with value "b=c". A line that starts with "="
    // has no key and stays Other.
    if (eq > 0) {
        l.kind = Line::Key;
        l.name = t.left(eq).trimmed();
        l.value = unquote(t.mid(eq + 1).trimmed());
    }
    return l;
}

Document parseFile(const QString &fileName)
{
    Document doc;
    QFile f(fileName);
    // A file that cannot be opened reads as an empty document, not as an error.
    if (!f.open(QIODevice::ReadOnly))
        return doc;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.bom = true;
        bytes.remove(0, 3);
    }
    const QString text = QString::fromUtf8(bytes);
    // One CRLF is enough for the whole file to be saved with CRLF.
    if (text.contains(QLatin1String("\r\n")))
        doc.eol = QStringLiteral("\r\n");
    doc.endsWithEol = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    QStringList raw = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty piece that is no line. An empty file gives just
    // that piece and so ends with no lines.
    if (raw.size() > 0 && raw.last().isEmpty())
        raw.removeLast();
    for (QString &r : raw) {
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        doc.lines << parseLine(r);
    }
    return doc;
}

// Reports read the same small files once per page; a parsed copy is kept while the file's
// identity, size and modification time stay the same, so edits still show at once. File times
// are coarse (a few milliseconds), so a file changed in the last two seconds is always re-read.
struct CacheEntry
{
    // Device and inode reveal a file that was replaced by another of the same size and time.
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    Document doc;
};

// Held for each access to cache, but not while a file is parsed.
QMutex cacheMutex;
QHash<QString, CacheEntry> cache;

Document load(const QString &fileName)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(fileName);
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        const QMutexLocker lock(&cacheMutex);
        // The entry goes as soon as the path is no longer a regular file, and callers see an empty
        // document.
        cache.remove(fileName);
        return Document();
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // A modification time in the future gives a negative difference, so such a file is re-read as
    // well.
    if (now.tv_sec - st.st_mtim.tv_sec < 2)
        return parseFile(fileName);
    {
        const QMutexLocker lock(&cacheMutex);
        const auto it = cache.constFind(fileName);
        if (it != cache.constEnd() && it->dev == st.st_dev && it->ino == st.st_ino && it->size == st.st_size
            && it->mtime.tv_sec == st.st_mtim.tv_sec && it->mtime.tv_nsec == st.st_mtim.tv_nsec)
            return it->doc;
    }
    Document doc = parseFile(fileName);
    const QMutexLocker lock(&cacheMutex);
    // The entry carries the state taken before parsing. If the file changed in between, the next
    // load sees a difference and reads it again.
    cache.insert(fileName, CacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, doc});
    return doc;
}

void save(const QString &fileName, const Document &doc)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves the old file in place.
    QSaveFile f(fileName);
    QByteArray out;
    if (doc.bom)
        out += "\xEF\xBB\xBF";
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        out += doc.lines.at(i).text.toUtf8();
        if (i + 1 < doc.lines.size() || doc.endsWithEol)
            out += doc.eol.toUtf8();
    }
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw InOutError(QStringLiteral("Unable to write to %1").arg(fileName));
}

// Index of the first header of the section, and the index just past the section's last
// key or comment (blank lines before the next section are left after it).
struct SectionRange
{
    qsizetype header = -1;
    qsizetype end = -1;
};

// For the lines "[a]", "x=1", an empty one and "[b]", section a has header 0 and end 2. A key
// inserted at 2 lands before the empty line.
SectionRange findSection(const Document &doc, const QString &section)
{
    SectionRange r;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line &l = doc.lines.at(i);
        if (r.header < 0) {
            if (l.kind == Line::Section && l.name.compare(section, Qt::CaseInsensitive) == 0) {
                r.header = i;
                r.end = i + 1;
            }
            continue;
        }
        if (l.kind == Line::Section)
            break;
        if (!l.text.trimmed().isEmpty())
            r.end = i + 1;
    }
    return r;
}

// Index of the key's first line in the section, or -1 if the key or the section is missing.
qsizetype findKey(const Document &doc, const SectionRange &r, const QString &key)
{
    if (r.header < 0)
        return -1;
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        const Line &l = doc.lines.at(i);
        if (l.kind == Line::Key && l.name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

void checkSection(const QString &fileName, const QString &section)
{
    // A line break would split the header in two, and "]" would end the name early: "a]b" would
    // read back as "a".
    if (hasLineBreak(section) || section.contains(QLatin1Char(']')))
        throw InOutError(QStringLiteral("Unable to write to %1").arg(fileName));
}

void checkEntry(const QString &fileName, const QString &key, const QString &value)
{
    const QString k = key.trimmed();
    // Refuses keys that parseLine would read as a comment, a header or a shorter key. A value may
    // hold "=", since only the first one splits.
    if (k.isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char(';'))
        || k.startsWith(QLatin1Char('[')) || hasLineBreak(value))
        throw InOutError(QStringLiteral("Unable to write to %1").arg(fileName));
}

// Goes through parseLine so that text and name agree.
Line makeSection(const QString &section)
{
    return parseLine(QLatin1Char('[') + section + QLatin1Char(']'));
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}

bool IniFile::exists() const
{
    return QFileInfo(m_fileName).isFile();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Document doc = load(m_fileName);
    const qsizetype i = findKey(doc, findSection(doc, section), key);
    // The default is for a missing key only; "key=" gives an empty string.
    return i < 0 ? defaultValue : doc.lines.at(i).value;
}

bool IniFile::sectionExists(const QString &section) const
{
    const Document doc = load(m_fileName);
    return findSection(doc, section).header >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Document doc = load(m_fileName);
    return findKey(doc, findSection(doc, section), key) >= 0;
}

QStringList IniFile::readSection(const QString &section) const
{
    const Document doc = load(m_fileName);
    const SectionRange r = findSection(doc, section);
    QStringList keys;
    if (r.header >= 0)
        for (qsizetype i = r.header + 1; i < r.end; ++i)
            if (doc.lines.at(i).kind == Line::Key)
                keys << doc.lines.at(i).name;
    return keys;
}

QStringList IniFile::readSections() const
{
    const Document doc = load(m_fileName);
    QStringList names;
    // A section that occurs twice in the file is listed twice.
    for (const Line &l : doc.lines)
        if (l.kind == Line::Section)
            names << l.name;
    return names;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Both checks come before the load, so bad input throws with the file untouched.
    checkSection(m_fileName, section);
    checkEntry(m_fileName, key, value);
    Document doc = load(m_fileName);
    const SectionRange r = findSection(doc, section);
    const qsizetype k = findKey(doc, r, key);
    if (k >= 0) {
        // The key keeps its spelling; only what follows "=" changes.
        Line &l = doc.lines[k];
        // A Key line is known to contain "=", so eq is valid here.
        const qsizetype eq = l.text.indexOf(QLatin1Char('='));
        l.text = l.text.left(eq + 1) + value;
        l.value = unquote(value.trimmed());
    } else {
        const Line entry = parseLine(key.trimmed() + QLatin1Char('=') + value);
        if (r.header >= 0) {
            // Right after the section's last key or comment, ahead of the blank lines that part it
            // from the next one.
            doc.lines.insert(r.end, entry);
        } else {
            doc.lines << makeSection(section.trimmed()) << entry;
        }
    }
    doc.endsWithEol = true;
    save(m_fileName, doc);
}

void IniFile::addSection(const QString &section)
{
    checkSection(m_fileName, section);
    Document doc = load(m_fileName);
    // An existing section leaves the file unwritten.
    if (findSection(doc, section).header >= 0)
        return;
    doc.lines << makeSection(section.trimmed());
    doc.endsWithEol = true;
    save(m_fileName, doc);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Document doc = load(m_fileName);
    const qsizetype k = findKey(doc, findSection(doc, section), key);
    if (k < 0)
        return;
    // Only the first match goes; a later duplicate of the key then becomes the one that is read.
    doc.lines.removeAt(k);
    save(m_fileName, doc);
}

void IniFile::eraseSection(const QString &section)
{
    Document doc = load(m_fileName);
    const SectionRange r = findSection(doc, section);
    if (r.header < 0)
        return;
    // Removes the header, keys and comments; blank lines after them stay.
    doc.lines.remove(r.header, r.end - r.header);
    save(m_fileName, doc);
}

} // namespace pramix
