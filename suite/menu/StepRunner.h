#pragma once

#include "suite/menu/MenuOptions.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace pramix::report {
class PreviewWindow;
}

// Runs the host's steps against the embedded window, finding components by name. A step that
// cannot run (no such component, a disabled one, a bad value) fails with the reason.
class StepRunner : public QObject {
    Q_OBJECT
public:
    explicit StepRunner(QWidget *form);
    ~StepRunner() override;

    // The file of a --pdf step whose preview has not opened yet.
    QString pendingPdf() const { return m_pendingPdf; }

    bool run(const MenuStep &step, QString *error);

    // While steps run, modal windows that no step expects are reported and closed, since nobody
    // is there to close them.
    void setCloseStrayDialogs(bool on) { m_closeStray = on; }

    // The text --print gives for a component.
    static QString printable(QObject *component);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *find(const QString &name, QString *error) const;

    QWidget *m_form;
    bool m_closeStray = false;
    QString m_pendingPdf;
    std::function<void(pramix::report::PreviewWindow &)> m_previousHook;
};
