/*
 * Runs a form that lives in a shared library: loads the module, passes it the session's texts and
 * takes the window it returns as a child. The order is loadModule, start, unload, as start calls
 * the entry points that loadModule resolved. m_started means that the module's own unload function
 * is still due, m_library that a handle is still open. Closing the window and destroying the host
 * both lead to unload, which clears each mark, so a second call does nothing.
 */
#include "suite/menu/MenuHost.h"

#include "appserver/StandInServer.h"
#include "platform/core/Bstr.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/SuiteFolder.h"
#include "platform/core/UserSettingsStore.h"
#include "platform/core/Version.h"
#include "platform/ui/Application.h"
#include "suite/menu/ConsoleDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <dlfcn.h>

MenuHost::MenuHost(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuHost"));
    setWindowTitle(QStringLiteral("PramiX"));
    resize(1000, 740);
}

MenuHost::~MenuHost()
{
    unload();
}

QString MenuHost::defaultModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libCNmTalqo.so");
}

bool MenuHost::loadModule(const QString &path, QString *error)
{
    // Kept mapped after the unload: objects left with the application object may still need it.
    m_library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m_library) {
        *error = QStringLiteral("cannot load the module %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    m_load = reinterpret_cast<LoadFn>(dlsym(m_library, "ZOpLoadDll"));
    m_unloadModule = reinterpret_cast<UnloadFn>(dlsym(m_library, "ZOpUnLoadDll"));
    m_size = reinterpret_cast<SizeFn>(dlsym(m_library, "CambiarTamano"));
    // With one entry point missing the handle is closed and cleared, which leaves unload nothing
    // to do.
    if (!m_load || !m_unloadModule || !m_size) {
        *error = QStringLiteral("the module %1 lacks its entry points").arg(path);
        dlclose(m_library);
        m_library = nullptr;
        return false;
    }
    return true;
}

// The session goes out along separate routes: the server's record, the parameter library and the
// user settings. An exception from the first is printed as a warning and the others still run.
void MenuHost::leaveToken(const QString &user)
{
    // The server accepts a login that the menu handed over: it records the user's session.
    try {
        pramix::appserver::StandInServer::shared()->recordMenuSession(user);
    } catch (const pramix::Exception &e) {
        ConsoleDialogs::print(QStringLiteral("warning"), QStringLiteral("pramix-menu"),
                              QStringLiteral("no session handed over: %1").arg(e.message()));
    }
    const QString token = QString::number(QRandomGenerator::system()->generate64(), 16);
    const QString params = pramix::SuiteFolder::libraryPath(QStringLiteral("ZOpParams"));
    if (!params.isEmpty()) {
        // Stays loaded: the text lives in the library for the module to read.
        if (void *lib = dlopen(QFile::encodeName(params).constData(), RTLD_NOW | RTLD_GLOBAL)) {
            if (auto set = reinterpret_cast<void (*)(const char16_t *)>(dlsym(lib, "SetParams")))
                set(reinterpret_cast<const char16_t *>(token.utf16()));
        }
    }
    pramix::UserSettingsStore store;
    if (store.openKey(QStringLiteral("CoSymUndoAsq"), true)) {
        store.writeString(QStringLiteral("CusVerZ"), token);
        store.closeKey();
    }
}

bool MenuHost::start(const MenuOptions &o, QString *error)
{
    // Done before m_load so that the token is already in place when the module's code runs.
    if (o.token)
        leaveToken(o.user);
    const QString version =
        o.version ? *o.version : pramix::platformVersion() + QLatin1Char(';') + pramix::DateTimeToStr(pramix::Now());
    // The texts go as BSTRs that the host owns and frees after the call.
    QList<pramix::BSTR> texts;
    // The order here is the order of m_load's arguments after the first, so moving an entry would
    // give the module the wrong text.
    for (const QString *s : {&o.protocol, &o.login1, &o.computer, &o.user, &o.login2, &o.permissions, &o.conditions,
                             &version})
        texts.append(pramix::SysAllocString(*s));
    const WId handle = m_load(0, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7]);
    for (pramix::BSTR b : texts)
        pramix::SysFreeString(b);
    // Set before the window is checked: the load function has run, so its counterpart is due even
    // when no window came back.
    m_started = true;
    m_form = QWidget::find(handle);
    if (!m_form) {
        *error = QStringLiteral("the module returned no window");
        return false;
    }
    if (!pramix::Application::instance().title().isEmpty())
        setWindowTitle(pramix::Application::instance().title());
    // setParent hides a widget, so show has to follow even if the module had already shown the
    // form.
    m_form->setParent(this);
    m_form->show();
    // Resizes before this point were not passed on, so the form is given the current size now.
    forwardSize();
    return true;
}

void MenuHost::forwardSize()
{
    // Height goes first: a host of 1000 by 740 passes 740, then 1000.
    if (m_started && m_form)
        m_size(height(), width());
}

void MenuHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    forwardSize();
}

void MenuHost::closeEvent(QCloseEvent *event)
{
    // A closed widget can live on, so the module is released here without waiting for the
    // destructor.
    unload();
    event->accept();
}

void MenuHost::unload()
{
    if (m_started) {
        // Cleared before the call, so a resize or close that happens during the module's unload
        // does not call into it again.
        m_started = false;
        m_unloadModule();
    }
    if (m_library) {
        // What a second start left with the application goes before the module's code does.
        pramix::Application::instance().freeComponents();
        dlclose(m_library);
        m_library = nullptr;
    }
}
