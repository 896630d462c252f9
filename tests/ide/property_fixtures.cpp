/*
 * Publishes the properties and handlers of two test components under their names and manages the
 * few objects those components own. Access by property name ends in the field or setter given in
 * the table, and what a constructor creates its destructor frees.
 */
#include "tests/ide/property_fixtures.h"

#include "platform/classes/strings.h"

namespace orv::idetest {

// A field named twice is read and written directly. Int goes through SetInt, which counts the
// writes, and Font through SetFont, which copies into the owned font. Stamp, Day and Clock are
// plain doubles in C++, so Type is what tells them apart from Ratio.
ORV_IMPLEMENT_PUBLISHED(TPropKinds, "PropTests",
  ORV_PROPERTY(Int, Int, SetInt),
  ORV_PROPERTY(Byte, FByte, FByte),
  ORV_PROPERTY(Big, FInt64, FInt64),
  ORV_PROPERTY(Ratio, FDouble, FDouble),
  ORV_PROPERTY(Small, FSingle, FSingle),
  ORV_PROPERTY(Money, FCurrency, FCurrency),
  ORV_PROPERTY(Stamp, FDateTime, FDateTime).Type(&typeinfo::TDateTime),
  ORV_PROPERTY(Day, FDate, FDate).Type(&typeinfo::TDate),
  ORV_PROPERTY(Clock, FTime, FTime).Type(&typeinfo::TTime),
  ORV_PROPERTY(Text, FString, FString),
  ORV_PROPERTY(Letter, FChar, FChar),
  ORV_PROPERTY(Flag, FBool, FBool),
  ORV_PROPERTY(Align, FAlign, FAlign),
  ORV_PROPERTY(Styles, FStyles, FStyles),
  ORV_PROPERTY(Color, FColor, FColor),
  ORV_PROPERTY(Cursor, FCursor, FCursor),
  ORV_PROPERTY(ShortCut, FShortCut, FShortCut).Type(&TShortCut_OrvTypeInfo),
  ORV_PROPERTY(ModalResult, FModalResult, FModalResult).Type(&TModalResult_OrvTypeInfo),
  ORV_PROPERTY(Charset, FCharset, FCharset),
  ORV_PROPERTY(Value, FVariant, FVariant),
  ORV_PROPERTY(Font, Font, SetFont),
  ORV_PROPERTY(Link, FLink, FLink),
  ORV_PROPERTY(Plain, FPlain, FPlain),
  ORV_PROPERTY(OnClick, FOnClick, FOnClick),
  ORV_PROPERTY(OnQuery, FOnQuery, FOnQuery))

TPropKinds::TPropKinds(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont) {}

TPropKinds::~TPropKinds() { delete FFont; }

ORV_IMPLEMENT_PUBLISHED(TTestScriptForm, "PropTests",
  ORV_METHOD(Button1Click),
  ORV_METHOD(FormCreate))

TTestScriptForm::TTestScriptForm(TComponent* AOwner)
    : TForm(AOwner, 0), FSaveProps(new TStringList), FSaveEvents(new TStringList) {}

TTestScriptForm::~TTestScriptForm() {
  delete FSaveProps;
  delete FSaveEvents;
}

// The form keeps ownership: callers edit this list in place and must not free it.
TStrings* TTestScriptForm::GetSaveProps() { return FSaveProps; }
TStrings* TTestScriptForm::GetSaveEvents() { return FSaveEvents; }

}  // namespace orv::idetest
