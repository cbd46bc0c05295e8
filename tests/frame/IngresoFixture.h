#pragma once

#include "support/SuiteHomeGuard.h"

#include "frame/ModuleLifecycle.h"
#include "platform/core/FormatSettings.h"
#include "platform/data/RemoteServer.h"
#include "platform/data/RemoteServerRegistry.h"
#include "platform/ui/Dialogs.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The stand-in server as the module reaches it in these tests: every call and request passes on
// to it, the method calls are recorded, and a test may rewrite the login's answer.
class ServidorIntermedio : public pramix::RemoteServer {
public:
    pramix::Variant invoke(const QString &method, std::span<pramix::Variant> args) override;
    pramix::DataTable fetch(const QString &provider, const QString &commandText,
                            const QList<pramix::ProviderParam> &params) override;

    // Runs on ProgramLogin's answer before the module sees it.
    std::function<void(pramix::Variant &respuesta)> reescribirRespuesta;
    // The methods called, as "name(first argument)" for the ones whose argument says something.
    QStringList llamadas;
};

// One start of the module against a small demo database (users DEMOA, DEMOD and DEMOC, companies
// 1 to 3), in a suite folder and user settings of its own, with scripted dialogs. Each test
// leaves the tokens and sessions it needs; the module is ended after each test.
class IngresoTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The host strings of the menu: protocol, user and permission string, version and date.
    static HostStrings anfitrion(const QString &usuario, const QString &permisos,
                                 const QString &protocolo = QStringLiteral("TCP"));
    WId iniciar(const HostStrings &host);

    void sql(const QString &statement);
    // What the menu leaves: a session on the server, a token in either place.
    void abrirSesion(const QString &usuario);
    void dejarTokenParametros(const QString &token);
    QString tokenParametros() const;
    void dejarTokenRegistro(const QString &token);
    QString tokenRegistro() const;

    // The dialogs shown, as "icon|caption|text" (icon: none, information, warning, error,
    // question).
    QStringList mensajes() const;

    pramix::test::SuiteHomeGuard suite;
    pramix::FormatSettingsGuard formatos;
    pramix::ScriptedDialogs dialogos;
    pramix::ScopedDialogs alcance{dialogos};
    std::shared_ptr<ServidorIntermedio> servidor = std::make_shared<ServidorIntermedio>();
    std::unique_ptr<pramix::RemoteServerRegistration> registroDcom;
    std::unique_ptr<pramix::RemoteServerRegistration> registroRed;
    int terminaciones = 0;
    QObject contexto;
    QString baseDatos;
};

// The text of a message icon as mensajes() writes it.
QString nombreIcono(pramix::MessageIcon icono);
