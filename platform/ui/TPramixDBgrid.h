#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/DataSetModel.h"

#include <QTableView>

#include <optional>

namespace pramix {

class DataSource;

// The suite's data grid over a data source: rows painted alternately in ColorFilaA and ColorFilaB,
// the focused cell in ColorFoco, unless colouring is off. The grid's current row and the
// dataset's cursor follow each other; moving in the grid moves the dataset (its scroll events run,
// and what they raise goes to the application's exception hook).
class TPramixDBgrid : public QTableView {
    Q_OBJECT
public:
    // The component's own colours, which "G" restores.
    static constexpr TColor DefaultColorFilaA = clWhite;
    static constexpr TColor DefaultColorFilaB = clInfoBk;
    static constexpr TColor DefaultColorFoco = clHighlight;

    explicit TPramixDBgrid(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_model->dataSource(); }
    void setDataSource(DataSource *source);

    // The layout's columns; without any, every field of the dataset is shown.
    QList<GridColumn> Columns() const { return m_model->columns(); }
    void setColumns(const QList<GridColumn> &columns) { m_model->setColumns(columns); }
    // Appends a column; an open dataset without that field raises its field-not-found error.
    void addColumn(const QString &fieldName, const QString &title = QString());

    TColor ColorFilaA() const { return m_filaA; }
    TColor ColorFilaB() const { return m_filaB; }
    TColor ColorFoco() const { return m_foco; }
    void setColorFilaA(TColor c);
    void setColorFilaB(TColor c);
    void setColorFoco(TColor c);
    bool Coloreando() const { return m_coloring; }

    // Kind "F", "A" or "B" with a colour sets that colour; "G" without one restores the component's
    // colours (off false) or stops colouring (off true). Anything else changes nothing.
    void EstablecerColores(bool off, const QString &kind, std::optional<TColor> color);

    // The background a cell gets (invalid when the style's own applies).
    QColor backgroundOf(const QModelIndex &index) const;
    // The text colour that stays legible on a cell of that colour.
    static QColor textColorOn(const QColor &background);

private:
    void followDataSet();
    void moveDataSet(const QModelIndex &current);

    DataSetModel *m_model;
    bool m_following = false;
    TColor m_filaA = DefaultColorFilaA;
    TColor m_filaB = DefaultColorFilaB;
    TColor m_foco = DefaultColorFoco;
    bool m_coloring = true;
};

} // namespace pramix
