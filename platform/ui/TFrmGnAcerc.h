#pragma once

#include <QDialog>

class QLabel;

namespace pramix {

// The suite's about box: the module's title, its program code, the client's date and version and
// the application server's date and version.
class TFrmGnAcerc : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGnAcerc(QWidget *parent = nullptr);

    void PGn_Acercade(const QString &titulo, const QString &programa, const QString &fechaCliente,
                      const QString &versionCliente, const QString &fechaServidor, const QString &versionServidor);

    QLabel *LblTitulo;
    QLabel *LblPrograma;
    QLabel *LblFechaCliente;
    QLabel *LblVersionCliente;
    QLabel *LblFechaServidor;
    QLabel *LblVersionServidor;
};

// The about box while it is shown.
extern TFrmGnAcerc *FrmGnAcerc;

} // namespace pramix
