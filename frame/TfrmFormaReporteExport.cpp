#include "frame/TfrmFormaReporte.h"

#include "frame/ModuleState.h"
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"

#include <QFile>

namespace {

// Puts the default cursor back when the export ends, also on failure.
struct CursorEspera {
    CursorEspera() { pramix::Application::instance().setCursor(pramix::Cursor::HourGlass); }
    ~CursorEspera() { pramix::Application::instance().setCursor(pramix::Cursor::Default); }
};

// Each line followed by CR LF, the last one included; UTF-8 without a byte-order mark.
void escribirLineas(const QString &archivo, const QStringList &lineas)
{
    QFile file(archivo);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw pramix::InOutError(QStringLiteral("Cannot create file %1: %2").arg(archivo, file.errorString()));
    QByteArray bytes;
    for (const QString &linea : lineas) {
        bytes += linea.toUtf8();
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw pramix::InOutError(QStringLiteral("Cannot write file %1: %2").arg(archivo, file.errorString()));
}

} // namespace

void TfrmFormaReporte::Texto1Click(QObject *)
{
    Exportar.defaultExtension = QStringLiteral("txt");
    Exportar.filters = {{QStringLiteral("Texto"), QStringLiteral("*.txt")}};
    if (const std::optional<QString> archivo = pramix::dialogs().saveFile(Exportar))
        ExportarDatos(1, *archivo);
}

bool TfrmFormaReporte::CampoExportable(const pramix::Field &Campo) const
{
    if (Campo.fieldKind() == pramix::fkCalculated || Campo.fieldKind() == pramix::fkLookup)
        return false;
    if (gBoUsuarioTipoA)
        return true;
    // The audit columns are for type-A users only, in whatever letter case the engine names them.
    for (const char *auditoria : {"act_usua", "act_hora", "act_esta"})
        if (Campo.fieldName().compare(QLatin1String(auditoria), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void TfrmFormaReporte::ExportarDatos(int Tipo, const QString &Archivo)
{
    if (Tipo != 1 && Tipo != 2)
        return;
    pramix::DataSet *ds = DtsFrm->dataSet();
    if (!ds)
        throw pramix::DatabaseError(QStringLiteral("The data source %1 has no dataset").arg(DtsFrm->objectName()));
    CursorEspera cursor;

    if (Tipo == 2) {
        auto *cds = qobject_cast<pramix::ClientDataSet *>(ds);
        if (!cds)
            throw pramix::DatabaseError(QStringLiteral("%1 is not a client dataset").arg(ds->objectName()));
        cds->saveToFile(Archivo);
        return;
    }

    // The first failure is the one raised; a later one goes to the exception hook, so none is lost.
    std::exception_ptr error;
    auto guardar = [&](std::exception_ptr e) {
        if (!error)
            error = e;
        else
            pramix::Application::instance().handleException(this, e);
    };

    ds->disableControls();
    const int actual = ds->active() ? ds->recNo() : 0;
    QStringList lineas;
    try {
        ds->first();
        while (!ds->eof()) {
            // A tab between every two exported fields, empty ones included, so that each value
            // stays in its column.
            QStringList valores;
            for (pramix::Field *campo : ds->fields())
                if (CampoExportable(*campo))
                    valores.append(campo->asString());
            lineas.append(valores.join(QLatin1Char('\t')));
            ds->next();
        }
    } catch (...) {
        guardar(std::current_exception());
    }
    // What was read is written, also after a failure part-way.
    try {
        escribirLineas(Archivo, lineas);
    } catch (...) {
        guardar(std::current_exception());
    }
    try {
        if (ds->active() && actual > 0)
            ds->setRecNo(actual);
    } catch (...) {
        guardar(std::current_exception());
    }
    ds->enableControls();
    if (error)
        std::rethrow_exception(error);
}
