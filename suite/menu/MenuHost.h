#pragma once

#include "suite/menu/MenuOptions.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

// The host's frame: it leaves the hand-off token, loads the report module, starts it with the
// host strings, embeds the window it returns, forwards its own size to the module's caps and
// ends and unloads the module when it closes.
class MenuHost : public QWidget {
    Q_OBJECT
public:
    explicit MenuHost(QWidget *parent = nullptr);
    ~MenuHost() override;

    // Loads the module library; false (with the reason) when it or an entry point is missing.
    bool loadModule(const QString &path, QString *error);
    // The module next to the host: ../lib/libCNmTalqo.so.
    static QString defaultModulePath();

    // Leaves the token, starts the module and embeds its window; false when no window came back.
    bool start(const MenuOptions &options, QString *error);
    QWidget *form() const { return m_form; }

    // Ends the module (once) and unloads the library.
    void unload();

    // The token for the module's next login, in the parameter library and the user settings, and
    // the user's session on the application server.
    static void leaveToken(const QString &user);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using LoadFn = WId (*)(int32_t, char16_t *, char16_t *, char16_t *, char16_t *, char16_t *, char16_t *,
                           char16_t *, char16_t *);
    using UnloadFn = void (*)();
    using SizeFn = void (*)(int32_t, int32_t);

    void forwardSize();

    void *m_library = nullptr;
    LoadFn m_load = nullptr;
    UnloadFn m_unloadModule = nullptr;
    SizeFn m_size = nullptr;
    bool m_started = false;
    QPointer<QWidget> m_form;
};
