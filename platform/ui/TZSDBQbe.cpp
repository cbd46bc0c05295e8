/*
 * Narrows and sorts a dataset's query by conditions the user picks, then reopens it. SetDataset
 * and Inicializar take the current command text as the base, m_base; Seleccionar builds on that
 * base and not on its own last result, so each selection replaces the one before. A click runs
 * MostrarDialogo, which passes the dialog's choices to Seleccionar, where values travel as bound
 * parameters. Zquery is the direct route, for condition text the caller has written.
 */
#include "platform/ui/TZSDBQbe.h"

#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/NumberFormat.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/SelectList.h"
#include "platform/ui/TZSDBQbeDialog.h"

namespace pramix {

namespace {

// CamposSeleccionables leaves these out, in upper or lower case, unless m_sinRestriccion is set.
const char *const kAuditFields[] = {"act_usua", "act_hora", "act_esta"};

// The two text comparisons leave the switch and end in LIKE; Seleccionar puts the % signs into the
// value.
const char *operador(QbeCondicion::Comparacion c)
{
    switch (c) {
    case QbeCondicion::Igual: return "=";
    case QbeCondicion::Distinto: return "<>";
    case QbeCondicion::Menor: return "<";
    case QbeCondicion::MenorIgual: return "<=";
    case QbeCondicion::Mayor: return ">";
    case QbeCondicion::MayorIgual: return ">=";
    case QbeCondicion::Contiene:
    case QbeCondicion::EmpiezaPor: break;
    }
    return "LIKE";
}

} // namespace

const QStringList &TZSDBQbe::TextosComparacion()
{
    static const QStringList texts{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                   QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">="),
                                   QStringLiteral("Contiene"), QStringLiteral("Empieza por")};
    return texts;
}

TZSDBQbe::TZSDBQbe(QWidget *parent)
    : GlyphButton(parent)
{
    // First connection: the selection is made before any handler the form binds to clicked.
    connect(this, &QAbstractButton::clicked, this, [this] { MostrarDialogo(); });
}

ClientDataSet &TZSDBQbe::dataset() const
{
    if (!m_dataSet)
        throw DatabaseError(QStringLiteral("The selection button %1 has no dataset").arg(objectName()));
    return *m_dataSet;
}

void TZSDBQbe::SetDataset(ClientDataSet *dataSet)
{
    m_dataSet = dataSet;
    m_base = dataSet ? dataSet->commandText() : QString();
    m_condiciones.clear();
    m_orden.clear();
}

// Whatever command text the dataset holds now becomes the base, so it should be the query without
// a selection.
void TZSDBQbe::Inicializar(bool sinRestriccion)
{
    m_sinRestriccion = sinRestriccion;
    m_base = m_dataSet ? m_dataSet->commandText() : QString();
    m_condiciones.clear();
    m_orden.clear();
}

void TZSDBQbe::Zquery(const QString &condicion)
{
    ClientDataSet &ds = dataset();
    ds.close();
    // Joined on as it stands, so condicion brings its own leading space and keyword, as in " WHERE
    // X = 1".
    ds.setCommandText(m_base + condicion);
    ds.open();
}

QStringList TZSDBQbe::CamposSeleccionables() const
{
    QStringList out;
    if (!m_dataSet)
        return out;
    QStringList names;
    // Persistent fields are known even while the dataset is closed; without them only an open one
    // has fields to list. If neither holds the list is empty, and Seleccionar rejects any field
    // name.
    if (m_dataSet->hasPersistentFields()) {
        for (const FieldDef &d : m_dataSet->fieldDefs())
            names << d.name;
    } else if (m_dataSet->active()) {
        for (Field *f : m_dataSet->fields())
            names << f->fieldName();
    }
    for (const QString &n : names) {
        bool audit = false;
        for (const char *a : kAuditFields)
            audit = audit || n.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
        if (m_sinRestriccion || !audit)
            out << n;
    }
    return out;
}

// Checks the fields, converts the values, and only then changes the dataset's text and reopens it.
// Two empty lists bring back the base query.
void TZSDBQbe::Seleccionar(const QList<QbeCondicion> &condiciones, const QStringList &orden)
{
    ClientDataSet &ds = dataset();
    const QStringList campos = CamposSeleccionables();
    const QHash<QString, QString> expresiones = selectListExpressions(m_base);
    FieldDefs defs;
    if (ds.hasPersistentFields())
        defs = ds.fieldDefs();
    else if (ds.active())
        for (Field *f : ds.fields())
            defs.append(f->def());

    // Matches in either letter case but only among the selectable fields, so a field held back
    // there raises the same error as an unknown one. The reference points into defs, which must
    // not change while it is used.
    auto campo = [&](const QString &name) -> const FieldDef & {
        for (const FieldDef &d : defs)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0 && campos.contains(d.name))
                return d;
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    };
    // Standard SQL does not accept a select alias in WHERE, so the expression behind it is used; a
    // field without an entry keeps its own name.
    auto expresion = [&](const FieldDef &d) { return expresiones.value(d.name.toUpper(), d.name); };

    // Every value is read before the dataset is touched: a bad one changes nothing.
    struct Enlace {
        QString nombre;
        FieldType tipo;
        Variant valor;
    };
    QList<Enlace> enlaces;
    QStringList partes;
    for (const QbeCondicion &c : condiciones) {
        const FieldDef &d = campo(c.campo);
        // Numbered by condition and not by field, so a range on one field works: its two limits
        // become PQBE1 and PQBE2.
        const QString nombre = QStringLiteral("PQBE%1").arg(enlaces.size() + 1);
        Variant valor;
        FieldType tipo = d.dataType;
        if (c.comparacion == QbeCondicion::Contiene || c.comparacion == QbeCondicion::EmpiezaPor) {
            if (!isTextType(d.dataType))
                throw ConversionError(QStringLiteral("'%1' only compares as text").arg(d.name));
            // For the value "an", Contiene binds %an% and EmpiezaPor binds an%.
            valor = Variant(c.comparacion == QbeCondicion::Contiene ? QLatin1Char('%') + c.valor + QLatin1Char('%')
                                                                    : c.valor + QLatin1Char('%'));
        } else if (isIntegerType(d.dataType)) {
            valor = Variant(qint64(StrToInt64(c.valor.trimmed())));
        } else if (isDateTimeType(d.dataType)) {
            FormatSettingsGuard guard;
            // A blank m_formatoFecha leaves the current date format in force for the parse below.
            if (!m_formatoFecha.trimmed().isEmpty())
                formatSettings().shortDateFormat = m_formatoFecha;
            valor = Variant::fromDateTime(StrToDateTime(c.valor.trimmed()));
        } else if (d.dataType == ftBoolean) {
            const QString v = c.valor.trimmed().toUpper();
            // These three, in either letter case, mean true; any other text, blank included, means
            // false.
            valor = Variant(v == QLatin1String("1") || v == QLatin1String("S") || v == QLatin1String("TRUE"));
        } else if (isTextType(d.dataType)) {
            valor = Variant(c.valor);
        } else {
            valor = Variant(StrToFloat(c.valor.trimmed()));
            // The value was parsed as floating point, so it is bound as ftFloat in place of the
            // field's own type.
            tipo = ftFloat;
        }
        partes << QStringLiteral("%1 %2 :%3").arg(expresion(d), QLatin1String(operador(c.comparacion)), nombre);
        enlaces.append({nombre, tipo, valor});
    }
    QStringList columnas;
    for (const QString &o : orden)
        columnas << expresion(campo(o));

    QString texto = m_base;
    // Tag 1 stands for a base that already has its WHERE, which the conditions continue. With Tag
    // 0, two conditions give " WHERE A = :PQBE1 AND B > :PQBE2".
    if (!partes.isEmpty())
        texto += (Tag() == 1 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + partes.join(QStringLiteral(" AND "));
    if (!columnas.isEmpty())
        texto += QStringLiteral(" ORDER BY ") + columnas.join(QStringLiteral(", "));

    ds.close();
    // The text goes in before the parameters are looked up, because the PQBE names occur only in
    // it.
    ds.setCommandText(texto);
    for (const Enlace &e : enlaces) {
        Param &p = ds.paramByName(e.nombre);
        p.setDataType(e.tipo);
        p.setValue(e.valor);
    }
    // Stored before open, so they match the command text even if open raises.
    m_condiciones = condiciones;
    m_orden = orden;
    ds.open();
}

void TZSDBQbe::MostrarDialogo()
{
    if (!m_dataSet)
        return;
    // No parent: the forms are disabled while a modal window is up.
    TZSDBQbeDialog dialog(*this);
    // Cancelling leaves the dataset and the last selection as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    Seleccionar(dialog.Condiciones(), dialog.Orden());
}

} // namespace pramix
