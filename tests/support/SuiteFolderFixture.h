/*
 * Gives a test its own suite folder and points PRAMIX_HOME at it until the test ends. The folder
 * exists before the variable is set, and the old value is put back before the folder goes.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// Sets an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    // Tells an unset variable from an empty one, which qgetenv reports alike.
    bool m_had;
    QByteArray m_old;
};

// A throw-away suite folder ($PRAMIX_HOME) with its lib/ and Version/ folders.
class TempSuiteFolder {
public:
    TempSuiteFolder()
        : m_env("PRAMIX_HOME", m_dir.path())
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("lib"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Version"));
    }
    QString path() const { return m_dir.path(); }
    QString lib(const QString &name) const { return m_dir.path() + QStringLiteral("/lib/") + name; }
    QString version(const QString &name) const { return m_dir.path() + QStringLiteral("/Version/") + name; }

    void putLibrary(const QString &from, const QString &name) const
    {
        // QFile::copy does not overwrite, so an older copy is removed first.
        QFile::remove(lib(name));
        QFile::copy(from, lib(name));
    }
    void putText(const QString &path, const QByteArray &content) const
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
    }

private:
    // Must stay ahead of m_env, whose constructor reads its path.
    QTemporaryDir m_dir;
    ScopedEnv m_env;
};
