/*
 * Keeps one text for the whole process behind two C entry points that take the same mutex.
 * GetParams returns a pointer into the stored string and not a copy.
 */
#include "suite/params/ZOpParams.h"

#include <QMutex>
#include <QString>

namespace {

QString &text()
{
    static QString value;
    return value;
}

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char16_t *GetParams()
{
    QMutexLocker locker(&lock());
    return reinterpret_cast<const char16_t *>(text().utf16());
}

__attribute__((visibility("default"))) void SetParams(const char16_t *value)
{
    QMutexLocker locker(&lock());
    text() = value ? QString::fromUtf16(value) : QString();
}

} // extern "C"
