#pragma once

#include "platform/data/DataTable.h"

#include <QByteArray>

namespace pramix {

// The XML data packet in which a client dataset saves its fields and rows. UTF-8:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <DATAPACKET Version="1">
//     <FIELDS>
//       <FIELD Name="TXT_ERRO" Type="ftString" Size="1024" Fixed="false" Required="false"
//              ReadOnly="false" Label="Texto"/>
//     </FIELDS>
//     <ROWDATA>
//       <ROW><V>first field</V><V Null="true"/>...</ROW>
//     </ROWDATA>
//   </DATAPACKET>
//
// FIELD: Name and Type (the field type's name) are required; Size defaults to 0, Fixed,
// Required and ReadOnly to false, Label to empty. Each ROW holds one V per field, in field order.
// A null value is <V Null="true"/>; an empty V is an empty text (or, for a field that is not
// text, a null). Value forms: integers in decimal; numbers with "." and up to 17 significant
// digits; dates and times as yyyy-MM-ddTHH:mm:ss.zzz (kept to the millisecond); Booleans "true"
// or "false"; binary values in base64; texts as they are, except a text holding characters that
// XML cannot carry (controls other than tab and line feed, a lone surrogate), which is written
// as <V Encoding="utf16le-base64">...</V>. Values of untyped fields also carry VarType="n",
// the variant type code of the value.
class DataPacket
{
public:
    static QByteArray write(const DataTable &table);
    // Raises DatabaseError "Invalid data packet: ..." for anything else.
    static DataTable read(const QByteArray &xml);
};

} // namespace pramix
