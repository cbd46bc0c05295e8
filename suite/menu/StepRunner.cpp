/*
 * Drives the embedded window by component name, one call of run for each step. run looks the
 * component up, refuses a disabled one and then acts according to its class. A --pdf step only
 * stores a file name, which the preview hook uses when a later step opens a preview. The event
 * filter on the application closes modal dialogs that would otherwise hold a step in their own
 * event loop.
 */
#include "suite/menu/StepRunner.h"

#include "platform/report/PreviewWindow.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TZSDBQbe.h"
#include "suite/menu/ConsoleDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>

#include <cstdio>

StepRunner::StepRunner(QWidget *form)
    : m_form(form)
{
    // On the application object the filter also sees the events of dialogs that are created only
    // later, while a step runs.
    qApp->installEventFilter(this);
    // The next preview after a --pdf step is exported and closed before it shows; an export
    // error goes to whoever opened the preview, like any error of the report run.
    m_previousHook = pramix::report::PreviewWindow::setShowHook([this](pramix::report::PreviewWindow &window) {
        if (m_pendingPdf.isEmpty())
            return;
        const QString file = m_pendingPdf;
        // Emptied before the export, so that a failing export neither leaves the file waiting for
        // the next preview nor makes main report that no preview opened.
        m_pendingPdf.clear();
        window.exportToPdf(file);
        window.closePreview();
        ConsoleDialogs::print(QStringLiteral("pdf"), QString(), file);
    });
}

StepRunner::~StepRunner()
{
    // The hook set in the constructor holds this, so it has to be replaced before the object is
    // gone.
    pramix::report::PreviewWindow::setShowHook(m_previousHook);
}

QObject *StepRunner::find(const QString &name, QString *error) const
{
    // findChild searches only below m_form, so the window's own name is compared first.
    QObject *o = m_form->objectName() == name ? m_form : m_form->findChild<QObject *>(name);
    if (!o)
        *error = QStringLiteral("no component named %1").arg(name);
    return o;
}

namespace {

// A widget also counts as disabled when one of its parents is. Objects that are neither widgets
// nor actions have no such state here and pass.
bool enabled(QObject *o)
{
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->isEnabled();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isEnabled();
    return true;
}

} // namespace

bool StepRunner::run(const MenuStep &step, QString *error)
{
    using Kind = MenuStep::Kind;
    if (step.kind == Kind::Pdf) {
        // Nothing is exported yet, so this step has to come before the one that opens the preview.
        // The file stays pending over other steps in between.
        m_pendingPdf = step.name;
        return true;
    }
    if (step.kind == Kind::SelectAll) {
        // The window's selection button, run as if the user accepted an empty selection.
        auto *qbe = m_form->findChild<pramix::TZSDBQbe *>(QStringLiteral("DBQbe1"));
        if (!qbe) {
            *error = QStringLiteral("no selection button DBQbe1");
            return false;
        }
        if (!qbe->isEnabled()) {
            *error = QStringLiteral("DBQbe1 is disabled");
            return false;
        }
        pramix::runGuarded(qbe, [qbe] { qbe->SeleccionarTodo(); });
        return true;
    }
    QObject *o = find(step.name, error);
    if (!o)
        return false;
    // Handled ahead of the enabled check, so a script can also read disabled components.
    if (step.kind == Kind::Print) {
        const QString line = step.name + QLatin1Char('=') + printable(o) + QLatin1Char('\n');
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        return true;
    }
    // click() and trigger() do nothing on a disabled button or action, so without this check such
    // a step would pass without any effect.
    if (!enabled(o)) {
        *error = QStringLiteral("%1 is disabled").arg(step.name);
        return false;
    }
    // toInt refuses an empty text and one such as 2a; the step then fails with the reason before
    // an index is used.
    auto number = [&](int *out) {
        bool ok = false;
        *out = step.value.toInt(&ok);
        if (!ok)
            *error = QStringLiteral("%1: '%2' is not a number").arg(step.name, step.value);
        return ok;
    };
    switch (step.kind) {
    case Kind::Set:
        if (auto *e = qobject_cast<QLineEdit *>(o)) {
            e->setText(step.value);
            return true;
        }
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            int i = 0;
            if (!number(&i))
                return false;
            // With 3 items, 0 to 2 are accepted; -1, Qt's index for no current item, is refused
            // here.
            if (i < 0 || i >= c->count()) {
                *error = QStringLiteral("%1 has no item %2").arg(step.name, step.value);
                return false;
            }
            c->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, so a slot connected to that signal would
            // miss the step without this line.
            emit c->activated(i); // as the user's choice
            return true;
        }
        if (auto *r = qobject_cast<pramix::RadioGroup *>(o)) {
            int i = 0;
            if (!number(&i))
                return false;
            // Unlike the combo box, a radio group takes -1: with 3 items the range is -1 to 2.
            if (i < -1 || i >= r->items().size()) {
                *error = QStringLiteral("%1 has no item %2").arg(step.name, step.value);
                return false;
            }
            r->setItemIndex(i);
            return true;
        }
        if (auto *b = qobject_cast<QAbstractButton *>(o); b && b->isCheckable()) {
            if (step.value != QLatin1String("0") && step.value != QLatin1String("1")) {
                *error = QStringLiteral("%1: a check box takes 0 or 1").arg(step.name);
                return false;
            }
            b->setChecked(step.value == QLatin1String("1"));
            return true;
        }
        *error = QStringLiteral("%1 takes no value").arg(step.name);
        return false;
    case Kind::Check:
        if (auto *b = qobject_cast<QAbstractButton *>(o); b && b->isCheckable()) {
            // setChecked emits toggled only when the state changes and does not emit clicked, so
            // slots on clicked need a --click step.
            b->setChecked(true);
            return true;
        }
        *error = QStringLiteral("%1 is not a check box").arg(step.name);
        return false;
    case Kind::Click:
        if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            b->click();
            return true;
        }
        if (auto *a = qobject_cast<QAction *>(o)) {
            a->trigger();
            return true;
        }
        if (auto *img = qobject_cast<pramix::Image *>(o)) {
            emit img->clicked();
            return true;
        }
        *error = QStringLiteral("%1 cannot be clicked").arg(step.name);
        return false;
    case Kind::Print:
    case Kind::SelectAll:
    case Kind::Pdf:
        break;
    }
    return false;
}

QString StepRunner::printable(QObject *o)
{
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(o)) {
        // Every item; the chosen one marked with a star.
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << (i == c->currentIndex() ? QStringLiteral("*") : QString()) + c->itemText(i);
        // Items A, B and C with the second chosen give A|*B|C; when the current index is -1 no
        // item has a star.
        return items.join(QLatin1Char('|'));
    }
    if (auto *r = qobject_cast<pramix::RadioGroup *>(o)) {
        QStringList items = r->items();
        for (int i = 0; i < items.size(); ++i)
            if (i == r->itemIndex())
                items[i].prepend(QLatin1Char('*'));
        return items.join(QLatin1Char('|'));
    }
    // For an item view only the number of top-level rows is given, or 0 when it has no model.
    if (auto *v = qobject_cast<QAbstractItemView *>(o))
        return QString::number(v->model() ? v->model()->rowCount() : 0);
    // A checked box with the text Detalle gives "Detalle [1]"; a button that cannot be checked
    // gives its text alone.
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->isCheckable() ? QStringLiteral("%1 [%2]").arg(b->text(), b->isChecked() ? QStringLiteral("1")
                                                                                         : QStringLiteral("0"))
                                : b->text();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    // Comes after the line edit, combo box, button and label, which are widgets too and would
    // otherwise give their window title.
    if (auto *w = qobject_cast<QWidget *>(o)) {
        if (auto *g = qobject_cast<QGroupBox *>(o))
            return g->title();
        return w->windowTitle();
    }
    return o->objectName();
}

bool StepRunner::eventFilter(QObject *watched, QEvent *event)
{
    if (m_closeStray && event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isModal()) {
            ConsoleDialogs::print(QStringLiteral("dialog"), dialog->windowTitle(), QStringLiteral("closed"));
            // Queued because the dialog is still being shown: the call runs once its event loop
            // turns, and is dropped if the dialog is deleted first.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
