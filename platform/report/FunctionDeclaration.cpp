/*
 * Turns the text of a function or procedure heading into a FunctionDeclaration. One regular
 * expression splits off the kind, name, parameter list and result type; the list is then cut at
 * semicolons into groups and at commas into names. The first rule that is broken raises
 * ReportError with the whole text and the reason, so no partly filled declaration is returned.
 */
#include "platform/report/FunctionDeclaration.h"

#include "platform/report/ReportError.h"

#include <QRegularExpression>

namespace pramix::report {

namespace {

bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace

FunctionDeclaration FunctionDeclaration::parse(const QString &text)
{
    // Always throws; the return type only lets callers write "return fail(...)".
    auto fail = [&](const QString &why) -> FunctionDeclaration {
        throw ReportError(QStringLiteral("Invalid function declaration \"%1\": %2").arg(text, why));
    };
    // The parentheses may be absent, and the dot also matches line breaks, so a parameter list may
    // run over several lines.
    static const QRegularExpression heading(
        QStringLiteral("^\\s*(function|procedure)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:\\((.*)\\))?\\s*(?::\\s*([A-Za-z_][A-Za-z0-9_]*))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = heading.match(text);
    if (!m.hasMatch())
        return fail(QStringLiteral("a heading \"function Name(params): Type;\" expected"));

    FunctionDeclaration d;
    const bool isFunction = m.captured(1).compare(QLatin1String("function"), Qt::CaseInsensitive) == 0;
    d.name = m.captured(2);
    d.returnType = m.captured(4);
    if (isFunction && d.returnType.isEmpty())
        return fail(QStringLiteral("a function needs a result type"));
    if (!isFunction && !d.returnType.isEmpty())
        return fail(QStringLiteral("a procedure has no result type"));

    const QString params = m.captured(3).trimmed();
    if (!params.isEmpty()) {
        for (const QString &group : params.split(u';')) {
            QString g = group.trimmed();
            // Also rejects a semicolon after the last parameter, as in "(a: Integer;)".
            if (g.isEmpty())
                return fail(QStringLiteral("empty parameter group"));
            bool byRef = false;
            // The space belongs to the keyword, so a parameter named "variant" is not read as
            // "var". One keyword at most is removed from a group.
            for (const char *kw : {"var ", "const ", "out "}) {
                if (g.startsWith(QLatin1String(kw), Qt::CaseInsensitive)) {
                    byRef = qstrcmp(kw, "const ") != 0;
                    g = g.mid(qsizetype(qstrlen(kw))).trimmed();
                    break;
                }
            }
            const qsizetype colon = g.indexOf(u':');
            if (colon < 0)
                return fail(QStringLiteral("parameter \"%1\" has no type").arg(g));
            const QString type = g.mid(colon + 1).trimmed();
            if (!isIdentifier(type))
                return fail(QStringLiteral("bad type \"%1\"").arg(type));
            // Names of one group share its type and passing mode: "var a, b: Integer" adds a and
            // b, both by reference.
            for (const QString &n : g.left(colon).split(u',')) {
                const QString name = n.trimmed();
                if (!isIdentifier(name))
                    return fail(QStringLiteral("bad parameter name \"%1\"").arg(name));
                d.params.push_back(FunctionParam{name, type, byRef});
            }
        }
    }
    return d;
}

} // namespace pramix::report
