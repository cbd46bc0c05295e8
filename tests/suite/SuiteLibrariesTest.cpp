/*
 * Loads the suite's shared libraries at run time and calls their exported functions through
 * pointers from dlsym. One test checks that a text set in a library is shared by everything in the
 * process that loads it; the other checks the dialogs shown for an exception. The pointers are
 * valid only until the library is closed, so dlclose comes last.
 */
#include "platform/core/Exception.h"
#include "platform/ui/Dialogs.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <exception>
#include <stdexcept>

namespace {

// RTLD_NOW makes an unresolved function fail here, with a null result, instead of at its first
// call. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later.
void *open(const char *name)
{
    const QByteArray path = QByteArray(PRAMIX_BINARY_DIR "/lib/") + name;
    return dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

TEST(ZOpParams, OneTextPerProcess)
{
    void *lib = open("libZOpParams.so");
    ASSERT_NE(lib, nullptr) << dlerror();
    auto get = reinterpret_cast<const char16_t *(*)()>(dlsym(lib, "GetParams"));
    auto set = reinterpret_cast<void (*)(const char16_t *)>(dlsym(lib, "SetParams"));
    ASSERT_TRUE(get && set);

    set(u"ficha-ñ-1");
    EXPECT_EQ(QString::fromUtf16(get()), QStringLiteral("ficha-ñ-1"));
    // Loading it again reaches the same text.
    void *again = open("libZOpParams.so");
    // dlopen on a loaded library returns the same handle and adds a reference, hence the two
    // dlclose calls at the end.
    auto get2 = reinterpret_cast<const char16_t *(*)()>(dlsym(again, "GetParams"));
    EXPECT_EQ(QString::fromUtf16(get2()), QStringLiteral("ficha-ñ-1"));
    set(u"");
    EXPECT_EQ(QString::fromUtf16(get()), QString());
    set(nullptr);
    EXPECT_EQ(QString::fromUtf16(get()), QString());
    dlclose(again);
    dlclose(lib);
}

TEST(ZOpError, ShowsTitleKindAndMessage)
{
    void *lib = open("libZOpError.so");
    ASSERT_NE(lib, nullptr) << dlerror();
    using Fn = void (*)(quintptr, const char16_t *, const char16_t *, int, const std::exception *);
    auto show = reinterpret_cast<Fn>(dlsym(lib, "PGnMostrarError"));
    ASSERT_NE(show, nullptr);

    pramix::ScriptedDialogs dialogs;
    // The scripted dialogs must be in place before the first call, so that messages are recorded
    // in order.
    pramix::ScopedDialogs scope(dialogs);
    const pramix::DatabaseError db(QStringLiteral("Tabla «nm_contr» no existe"));
    show(0, u"Reporte Desprendible Quiroval", u"D", 0, &db);
    const std::runtime_error other("otro");
    show(0, u"T", u"X", 0, &other);
    show(0, nullptr, nullptr, 0, nullptr);

    ASSERT_EQ(dialogs.shown().size(), 3);
    // The caption is the title followed by the kind in parentheses.
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Reporte Desprendible Quiroval (D)"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Tabla «nm_contr» no existe"));
    EXPECT_EQ(dialogs.shown()[0].icon, pramix::MessageIcon::Error);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("otro"));
    EXPECT_FALSE(dialogs.shown()[2].text.isEmpty());
    dlclose(lib);
}
