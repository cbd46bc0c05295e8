#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/ui/GlyphButton.h"

#include <QPointer>
#include <QStringList>

namespace pramix {


// One condition of a selection: a field of the bound dataset, a comparison and the value as the
// user typed it.
struct QbeCondicion {
    enum Comparacion { Igual, Distinto, Menor, MenorIgual, Mayor, MayorIgual, Contiene, EmpiezaPor };
    QString campo;
    Comparacion comparacion = Igual;
    QString valor;
};

// The selection-by-example button. Bound to a client dataset, it keeps the dataset's text as its
// base (taken when the dataset is bound and when Inicializar runs) and re-opens the dataset with
// the base followed by a condition: Zquery(" AND 1=0") and the like from the program, or the
// conditions and order the user composes in its dialog (a click). The values the user types are
// bound as parameters of the dataset, never written into the text; the fields and comparisons come
// from fixed lists. Tag 1 says the base text already has a WHERE clause.
class TZSDBQbe : public GlyphButton {
    Q_OBJECT
public:
    static const QStringList &TextosComparacion();

    explicit TZSDBQbe(QWidget *parent = nullptr);

    void SetDataset(ClientDataSet *dataSet);
    ClientDataSet *Dataset() const { return m_dataSet; }

    // Takes the dataset's text as the new base and forgets the last selection. Without
    // `sinRestriccion` the audit fields are not offered for selection.
    void Inicializar(bool sinRestriccion);
    QString TextoBase() const { return m_base; }

    // Re-opens the dataset with the base text followed by `condicion`.
    void Zquery(const QString &condicion);

    // Re-opens the dataset on the base text with the conditions (joined by AND) and the order.
    // A value that does not read as its field's type raises the conversion error and leaves the
    // dataset as it was.
    void Seleccionar(const QList<QbeCondicion> &condiciones, const QStringList &orden);
    void SeleccionarTodo() { Seleccionar({}, {}); }
    QList<QbeCondicion> UltimasCondiciones() const { return m_condiciones; }
    QStringList UltimoOrden() const { return m_orden; }

    // The fields offered in the dialog, in the dataset's order.
    QStringList CamposSeleccionables() const;

    QString FormatoFecha() const { return m_formatoFecha; }
    void setFormatoFecha(const QString &formato) { m_formatoFecha = formato; }
    QString CodigoEmpresa() const { return m_codigoEmpresa; }
    void setCodigoEmpresa(const QString &codigo) { m_codigoEmpresa = codigo; }
    bool ModoCaptura() const { return m_modoCaptura; }
    void setModoCaptura(bool on) { m_modoCaptura = on; }
    bool CamposMayusculas() const { return m_camposMayusculas; }
    void setCamposMayusculas(bool on) { m_camposMayusculas = on; }
    bool SinRestriccion() const { return m_sinRestriccion; }

private:
    void MostrarDialogo();
    ClientDataSet &dataset() const;

    QPointer<ClientDataSet> m_dataSet;
    QString m_base;
    QList<QbeCondicion> m_condiciones;
    QStringList m_orden;
    QString m_formatoFecha;
    QString m_codigoEmpresa;
    bool m_modoCaptura = false;
    bool m_camposMayusculas = false;
    bool m_sinRestriccion = true;
};

} // namespace pramix
