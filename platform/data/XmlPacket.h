#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/DataPacket.h"

#include <QString>

namespace data {

// DataSnap XML data packets:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="COD" fieldtype="i4"/> <FIELD attrname="NOM" fieldtype="string" WIDTH="40"/>
//     <FIELD attrname="TEX_EROR" fieldtype="bin.hex" SUBTYPE="Text"/> ...
//   </FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW COD="1" NOM="Uno" TEX_EROR="..."/>...</ROWDATA></DATAPACKET>
// Field types: string (SUBTYPE FixedChar: fixed), string.uni, i1/i2 (small), i4, i8, ui1/ui2/ui4,
// r8 (SUBTYPE Money: currency), fixed/fixedFMT (BCD), boolean, date ("yyyymmdd"), time
// ("hh:nn:sszzz"), dateTime and SQLdateTime ("yyyymmddThh:nn:sszzz"), bin.hex with SUBTYPE Text
// (memo), WideText (wide memo), Binary or Graphics (blob, base64). required="true" and
// readonly="true" are read. A missing attribute in a ROW is a null cell.
//
// Raises rtl::EDatabaseError for text that is not well-formed XML, has no DATAPACKET root or
// FIELDS list, names an unknown field type, or holds a value that does not read as its type.
DATA_API TDataPacket ParseXmlPacket(const QString &xml);
DATA_API QString WriteXmlPacket(const TDataPacket &packet);

} // namespace data
