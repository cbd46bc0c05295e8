#pragma once

#include <QString>
#include <QStringList>

namespace pramix {

// An ini file read and written as the original platform does: sections and keys matched
// without regard to letter case (the first match wins), values read as text with blanks and
// one pair of enclosing quotes removed, no splitting of values into lists, lines starting with
// ";" kept as comments. Every call reads the file afresh, so edits by others show at once.
// Writing changes or adds one line and keeps everything else (order, comments, line endings,
// other sections); the file is replaced atomically. Files are UTF-8 (a byte order mark is kept).
class IniFile
{
public:
    explicit IniFile(const QString &fileName);

    const QString &fileName() const { return m_fileName; }
    bool exists() const;

    // The value, or defaultValue when the file, section or key is missing. A key written
    // with nothing after "=" gives "".
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // keys, in file order
    QStringList readSections() const;

    // Raise InOutError "Unable to write to <file>" when the file cannot be written, and for a
    // name or value that would change the file's structure (a line break, "]" in a section, "="
    // in a key).
    void writeString(const QString &section, const QString &key, const QString &value);
    void addSection(const QString &section); // an empty section, when missing
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

private:
    QString m_fileName;
};

} // namespace pramix
