#pragma once

#include <QString>

namespace pramix {

// The current user's settings in place of the per-user registry: one ini file,
// $XDG_CONFIG_HOME/pramix/hkcu.ini (default ~/.config/pramix/hkcu.ini), with one section per
// key path ("CoSymUndoAsq", "Software\Pramix\Menu"). Key paths are matched without regard to
// case and surrounding backslashes are ignored. Only its owner may read the file: it holds
// hand-off tokens.
class UserSettingsStore
{
public:
    UserSettingsStore();
    explicit UserSettingsStore(const QString &fileName);

    static QString defaultFileName();
    const QString &fileName() const { return m_fileName; }

    bool keyExists(const QString &key) const;
    // Opens the key for the value calls below; a missing key is created only when canCreate
    // is true, else the call returns false and no key is open.
    bool openKey(const QString &key, bool canCreate);
    bool createKey(const QString &key);
    void closeKey();
    bool hasOpenKey() const { return !m_current.isEmpty(); }
    const QString &currentKey() const { return m_current; }

    // On the open key; with no key open they raise Exception "No key is open". A missing
    // value reads as "".
    bool valueExists(const QString &name) const;
    QString readString(const QString &name) const;
    void writeString(const QString &name, const QString &value);

private:
    void prepareFile() const;
    const QString &requireKey() const;

    QString m_fileName;
    QString m_current;
};

} // namespace pramix
