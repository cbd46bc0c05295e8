// File helpers and the SQL Server version setting of TDtmGnLibre.
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/StringUtils.h"
#include "platform/core/SuiteFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace pramix;

namespace {

// Both searches stop after this many candidates instead of looping for ever.
constexpr int kMaxCandidatos = 999;
constexpr int kMaxSorteos = 1000;

bool existe(const QString &nombre)
{
    return QFileInfo::exists(nombre);
}

// Opens the file with the given mode and takes an exclusive advisory lock on it, the nearest
// thing here to the original's open without sharing. True when both succeed.
bool abrirExclusivo(const QString &nombre, int modo)
{
    const QByteArray ruta = QFile::encodeName(nombre);
    const int fd = ::open(ruta.constData(), modo | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return libre;
}

[[noreturn]] void sinNombreLibre(const QString &nombre)
{
    throw InOutError(QStringLiteral("No se encontró un nombre de archivo libre para %1").arg(nombre));
}

} // namespace

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist) const
{
    const qsizetype barra = pStFileName.lastIndexOf(u'/');
    const QString carpeta = pStFileName.left(barra + 1);
    const QString archivo = pStFileName.mid(barra + 1);
    const qsizetype punto = archivo.lastIndexOf(u'.');
    const QString extension = punto >= 0 ? archivo.mid(punto) : QString();
    // The base ends where the extension text first occurs; no extension, no base.
    const QString base = Copy(archivo, 1, Pos(extension, archivo) - 1);

    auto candidato = [&](int n) {
        return carpeta + base + u'_' + Format(QStringLiteral("%.3d"), {Variant(n)}) + extension;
    };
    QString nombre = candidato(1);
    if (!existe(nombre))
        return nombre;
    for (int n = 1;;) {
        if (pBoUseExist && !ArchivoenUso(nombre))
            return nombre;
        if (++n > kMaxCandidatos)
            sinNombreLibre(pStFileName);
        nombre = candidato(n);
        if (!existe(nombre))
            return nombre;
    }
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                          QString &pStArchivoError) const
{
    QRandomGenerator azar(quint32(QDateTime::currentMSecsSinceEpoch()));
    auto sortear = [&] {
        return pStFileName + FormatFloat(QStringLiteral("00#"), double(azar.bounded(100))) + u'.' + pStFileExt;
    };
    QString nombre = sortear();
    for (int sorteos = 1; existe(nombre); ++sorteos) {
        // An existing file that can be written is reused.
        if (abrirExclusivo(nombre, O_WRONLY))
            break;
        if (sorteos >= kMaxSorteos)
            sinNombreLibre(pStFileName);
        nombre = sortear();
    }
    pStArchivoError = nombre;
}

bool TDtmGnLibre::ArchivoenUso(const QString &pStFileName) const
{
    if (!existe(pStFileName))
        return false;
    return !abrirExclusivo(pStFileName, O_RDWR);
}

qint16 TDtmGnLibre::VersionMSSQL() const
{
    const IniFile ini(SuiteFolder::versionFile(QStringLiteral("textos.ini")));
    const QString texto = ini.readString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65"));
    int version = 65;
    if (!TryStrToInt(texto, version))
        version = 65;
    return qint16(version);
}
