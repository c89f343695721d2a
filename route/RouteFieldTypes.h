#pragma once

#include <QString>
#include <QStringList>

namespace route {

// The kinds of route field. None to ResponseFactor are the choices of slots 1 to 14 in the
// order their type boxes offer them; the single-use rule compares these positions.
enum class FieldType {
    None,
    String,
    PickList,
    Number,
    HiddenKey,
    LeakRate,
    DeadBandRate,
    ResponseFactor,
    Tag,
    Unknown
};

// "None", "String", ... "Response Factor": the eight choices of slots 1 to 14.
const QStringList &slotTypeChoices();
// "Tag": the only choice of slot 0.
QString tagTypeName();
// The type a type box's text names: Unknown for any other text, the empty one included.
FieldType fieldTypeOf(const QString &name);
// Whether a slot with this type text holds a field: any text but "" and "None".
bool isUsedType(const QString &name);
// Hidden Key, Leak Rate, Dead Band Rate and Response Factor: at most one of each.
bool isSingleUse(FieldType type);
// The letter that opens a field's line in the template file ("T", "S", "P", ...).
char typeLetter(FieldType type);
// The character that fills a field's column in the sample line: "X" for text, "0" for numbers.
char sampleCharacter(FieldType type);

} // namespace route
