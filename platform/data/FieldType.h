#pragma once

#include <QString>

namespace pramix {

// Data types of fields and parameters, under the names the module's code uses.
enum FieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftVariant,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftSingle,
};

// Direction of a parameter.
enum ParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// What a field is: data from the rows, or values the dataset would compute.
enum FieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

// How a field's values are kept in memory.
enum class StorageKind { Int32, Int64, Double, Boolean, Text, Bytes, Variant };

StorageKind storageKindOf(FieldType type);

// "ftString" and back; unknown names give ftUnknown.
QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(const QString &name);

bool isTextType(FieldType type);
bool isIntegerType(FieldType type);
bool isDateTimeType(FieldType type);

} // namespace pramix
