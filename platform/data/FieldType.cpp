/*
 * Maps each field type to the way its values are kept in memory and to its textual name.
 * storageKindOf is the central switch: isTextType and isIntegerType are derived from it, so moving
 * a type to another storage kind changes their answers too. The name lookups both scan one table
 * from its start.
 */
#include "platform/data/FieldType.h"

#include <array>
#include <utility>

namespace pramix {

namespace {

// A new enumerator needs a row here and a larger array size. Without its row, fieldTypeName
// answers "ftUnknown" for it and fieldTypeFromName can't find it.
const std::array<std::pair<FieldType, const char *>, 32> kNames = {{
    {ftUnknown, "ftUnknown"},       {ftString, "ftString"},         {ftSmallint, "ftSmallint"},
    {ftInteger, "ftInteger"},       {ftWord, "ftWord"},             {ftBoolean, "ftBoolean"},
    {ftFloat, "ftFloat"},           {ftCurrency, "ftCurrency"},     {ftBCD, "ftBCD"},
    {ftDate, "ftDate"},             {ftTime, "ftTime"},             {ftDateTime, "ftDateTime"},
    {ftBytes, "ftBytes"},           {ftVarBytes, "ftVarBytes"},     {ftAutoInc, "ftAutoInc"},
    {ftBlob, "ftBlob"},             {ftMemo, "ftMemo"},             {ftGraphic, "ftGraphic"},
    {ftFmtMemo, "ftFmtMemo"},       {ftFixedChar, "ftFixedChar"},   {ftWideString, "ftWideString"},
    {ftLargeint, "ftLargeint"},     {ftVariant, "ftVariant"},       {ftTimeStamp, "ftTimeStamp"},
    {ftFMTBcd, "ftFMTBcd"},         {ftFixedWideChar, "ftFixedWideChar"}, {ftWideMemo, "ftWideMemo"},
    {ftLongWord, "ftLongWord"},     {ftShortint, "ftShortint"},     {ftByte, "ftByte"},
    {ftExtended, "ftExtended"},     {ftSingle, "ftSingle"},
}};

} // namespace

StorageKind storageKindOf(FieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftShortint:
    case ftByte:
        return StorageKind::Int32;
    // An unsigned 32-bit value reaches 4294967295, beyond the qint32 limit of 2147483647, so
    // ftLongWord shares the 64-bit storage.
    case ftLargeint:
    case ftLongWord:
        return StorageKind::Int64;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
    // Dates and times are kept as numbers, in the same storage as floats and currency.
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return StorageKind::Double;
    case ftBoolean:
        return StorageKind::Boolean;
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
        return StorageKind::Text;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
        return StorageKind::Bytes;
    // These two have no fixed storage and leave the switch for the Variant answer below, as does a
    // value outside the enumeration.
    case ftUnknown:
    case ftVariant:
        break;
    }
    return StorageKind::Variant;
}

QString fieldTypeName(FieldType type)
{
    for (const auto &[t, name] : kNames)
        if (t == type)
            return QString::fromLatin1(name);
    return QStringLiteral("ftUnknown");
}

FieldType fieldTypeFromName(const QString &name)
{
    for (const auto &[t, n] : kNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return t;
    return ftUnknown;
}

bool isTextType(FieldType type)
{
    return storageKindOf(type) == StorageKind::Text;
}

bool isIntegerType(FieldType type)
{
    // Going by storage makes ftAutoInc an integer type as well, while ftBoolean, which has its own
    // kind, is not.
    const StorageKind kind = storageKindOf(type);
    return kind == StorageKind::Int32 || kind == StorageKind::Int64;
}

bool isDateTimeType(FieldType type)
{
    // The types are listed one by one because their storage kind, Double, is shared with ftFloat
    // and ftCurrency and can't tell them apart.
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

} // namespace pramix
