/*
 * Checks the dialog layer behind messageDlg() and dialogs(), first with scripted answers and then
 * with a real Qt message box. A ScopedDialogs puts a ScriptedDialogs in charge for its own scope,
 * so calls made meanwhile take the queued answers and are recorded in shown(). The Qt case opens a
 * modal box, so its answer has to be scheduled before the call.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pramix;

TEST(ScriptedDialogs, AnswersInOrderThenDefaults)
{
    ScriptedDialogs dlg;
    ScopedDialogs scope(dlg);
    dlg.queueAnswer(MessageButton::No);

    EXPECT_EQ(messageDlg(QStringLiteral("¿Guardar?"), MessageIcon::Question, MessageButton::Yes | MessageButton::No),
              MessageButton::No);
    // Queue empty: the first of the buttons.
    EXPECT_EQ(messageDlg(QStringLiteral("¿Otra vez?"), MessageIcon::Question, MessageButton::Yes | MessageButton::No),
              MessageButton::Yes);
    // With no colour queued the result is empty, not the colour passed in, yet the call still
    // counts in shown().
    EXPECT_FALSE(dialogs().color(QString(), Qt::white).has_value());
    dlg.queueColor(QColor(Qt::red));
    EXPECT_EQ(dialogs().color(QString(), Qt::white), QColor(Qt::red));
    dlg.queueFile(QStringLiteral("/tmp/x.txt"));
    EXPECT_EQ(dialogs().saveFile({QStringLiteral("PramiX - Exportar "), QStringLiteral("txt"), {}, {}}),
              QStringLiteral("/tmp/x.txt"));

    // Two messages, two colour requests and one save make five, so index 4 is the save.
    ASSERT_EQ(dlg.shown().size(), 5);
    EXPECT_EQ(dlg.shown()[0].text, QStringLiteral("¿Guardar?"));
    EXPECT_EQ(dlg.shown()[0].answer, MessageButton::No);
    EXPECT_EQ(dlg.shown()[4].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dlg.shown()[4].caption, QStringLiteral("PramiX - Exportar "));
}

TEST(ScriptedDialogs, ReplacedOnlyWhileInScope)
{
    ScriptedDialogs outer;
    {
        ScopedDialogs a(outer);
        ScriptedDialogs inner;
        {
            ScopedDialogs b(inner);
            EXPECT_EQ(&dialogs(), &inner);
        }
        EXPECT_EQ(&dialogs(), &outer);
    }
    EXPECT_NE(dynamic_cast<QtDialogs *>(&dialogs()), nullptr);
}

TEST(QtDialogs, MessageBoxShowsCaptionTextAndButtons)
{
    Application::instance().setTitle(QStringLiteral("PramiX"));
    QString caption, text;
    int buttons = 0;
    // messageDlg() blocks in the modal loop where this timer fires, so the captured locals are
    // still alive. The box is read before the click that closes it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(messageDlg(QStringLiteral("Desea Guardar"), MessageIcon::Question, MessageButton::Yes | MessageButton::No),
              MessageButton::No);
    EXPECT_EQ(caption, QStringLiteral("PramiX"));
    EXPECT_EQ(text, QStringLiteral("Desea Guardar"));
    EXPECT_EQ(buttons, 2);
}
