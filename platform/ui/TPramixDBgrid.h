#pragma once

#include "platform/ui/Color.h"

#include <QTableView>

#include <optional>

namespace pramix {

// The suite's data grid: rows painted alternately in ColorFilaA and ColorFilaB, the focused cell
// in ColorFoco, unless colouring is off.
class TPramixDBgrid : public QTableView {
    Q_OBJECT
public:
    // The component's own colours, which "G" restores.
    static constexpr TColor DefaultColorFilaA = clWhite;
    static constexpr TColor DefaultColorFilaB = clInfoBk;
    static constexpr TColor DefaultColorFoco = clHighlight;

    explicit TPramixDBgrid(QWidget *parent = nullptr);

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

private:
    TColor m_filaA = DefaultColorFilaA;
    TColor m_filaB = DefaultColorFilaB;
    TColor m_foco = DefaultColorFoco;
    bool m_coloring = true;
};

} // namespace pramix
