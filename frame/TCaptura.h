#pragma once

#include <QDialog>

// The lookup dialog: picks one row of a server query and hands back chosen column values.
class TCaptura : public QDialog {
    Q_OBJECT
public:
    explicit TCaptura(QWidget *parent = nullptr);
};

extern TCaptura *Captura;
