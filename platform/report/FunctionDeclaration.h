#pragma once

#include <QString>

#include <vector>

namespace pramix::report {

struct FunctionParam
{
    QString name;
    QString type;
    bool byReference = false;  // "var"
};

// A user function as the caller declares it to a report:
//   "function CalculaSaldo(pExCodEmpl: Extended; pStNroCont: String; pSmCodConc: Smallint): Extended;"
// Keywords and the names' letter case are kept as written; calls match the name without regard
// to case.
struct FunctionDeclaration
{
    QString name;
    std::vector<FunctionParam> params;
    QString returnType;  // empty for a procedure
    QString category;
    QString description;

    // Raises ReportError for a text that is not a function or procedure heading.
    static FunctionDeclaration parse(const QString &text);
};

} // namespace pramix::report
