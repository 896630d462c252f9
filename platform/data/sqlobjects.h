#pragma once
// PostgreSQL's composite-type and array columns as object fields: a composite column opens as
// an ADT field with a member per attribute, an array column as an array field whose elements
// are of the element type. Their values come as PostgreSQL's text forms ("(1,\"Elm 1\")",
// "{1,NULL,3}"), which are outside input and are parsed with care.

#include "platform/data/dataset.h"
#include "platform/data/sql_support.h"

#include <optional>
#include <vector>

namespace orv {

// One element of a text form: its text, or none for NULL.
using TObjectElement = std::optional<String>;

// The attributes of a composite value's text form. EDatabaseError for a malformed text.
std::vector<TObjectElement> ParseCompositeText(const String& Text);
// The elements of an array's text form (with or without its "[1:3]=" bounds); the elements
// of a many-dimensional array are its sub-arrays, as their texts, marked in SubArrays.
// EDatabaseError for a malformed text.
std::vector<TObjectElement> ParseArrayText(const String& Text,
                                           std::vector<bool>* SubArrays = nullptr);
// The text forms PostgreSQL reads back.
String CompositeText(const std::vector<TObjectElement>& Elements);
String ArrayText(const std::vector<TObjectElement>& Elements);

// The object column of a PostgreSQL type, or none where the type is not a composite or an
// array: ftADT with a member per attribute, or ftArray with one member, the element. Asks the
// catalog.
std::optional<TColumnInfo> PostgreSQLObjectColumn(sql::TSqlConnection& Db, const String& Name,
                                                  int TypeId, int TypeModifier);
// The value of an object column (a Variant array, nested for nested objects) from its text
// form; a member's text becomes a value of the member's type.
Variant ObjectValue(const TColumnInfo& Column, const Variant& Text);
// The text form of an object column's value, for writing it back.
Variant ObjectText(const TColumnInfo& Column, const Variant& Value);
// The largest number of elements the array values hold, nested arrays of members included, so
// that an array column's definition gets that many element fields.
void SizeArrays(TColumnInfo& Column, const Variant& Value);

}  // namespace orv
