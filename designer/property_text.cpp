// The text forms of properties: what the inspector shows and accepts for each kind, the
// drop-down values, and the display text of object properties.

#include "designer/property_model.h"

#include "platform/classes/component.h"
#include "platform/classes/strings.h"
#include "platform/classes/typinfo_variant.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/data/db.h"
#include "platform/data/fielddefs.h"
#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"
#include "platform/gui/shortcuts.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/identifiers.h"

#include <cstring>

namespace orv {

namespace {

// Menu items are known by name: the menu unit's header brings Qt's menus with it.
bool IsMenuItemClass(TClass AClass) {
  for (TClass c = AClass; c; c = c->ClassParent())
    if (std::strcmp(c->ClassNameLatin1(), "TMenuItem") == 0) return true;
  return false;
}

bool TypeIs(PTypeInfo AType, const char* AName) {
  return AType && AType->Name && std::strcmp(AType->Name, AName) == 0;
}

const String NoneText = QStringLiteral("(None)");

// The platform's strings are UTF-16 variants of their own code; they read as "String".
int32_t VariantTypeCode(TVarType AType) {
  return AType == varUString ? int32_t(varString) : int32_t(AType);
}

// The value must fit the property's ordinal type; the platform's setters would cut it.
void CheckOrdinalRange(const TTypeData* AData, int64_t AValue) {
  if (!AData) return;
  int64_t low = AData->MinValue;
  int64_t high = AData->MaxValue;
  if (AData->OrdType == otULong) {
    low = 0;
    high = UINT32_MAX;
  }
  if (low <= high && (AValue < low || AValue > high))
    throw ERangeError(QStringLiteral("Range check error"));
}

}  // namespace

// A set's text: "[" then the member names joined by "," without blanks, then "]". The bit of
// a member is its ordinal, as the platform's sets store them.
String SetText(PTypeInfo ACompType, int64_t AValue) {
  QStringList names;
  if (ACompType)
    for (int v = ACompType->Data.MinValue; v <= ACompType->Data.MaxValue && v < 64; ++v)
      if (v >= 0 && (uint64_t(AValue) >> v) & 1) names << GetEnumName(ACompType, v);
  return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The brackets are optional and blanks around names are ignored. An unknown name raises
// EPropertyException when AStrict, and is skipped when reading a stored text.
int64_t ParseSetText(PTypeInfo ACompType, const String& AText, bool AStrict) {
  String text = AText.trimmed();
  if (text.startsWith(QLatin1Char('['))) text.remove(0, 1);
  if (text.endsWith(QLatin1Char(']'))) text.chop(1);
  uint64_t bits = 0;
  for (const String& piece : text.split(QLatin1Char(','))) {
    const String name = piece.trimmed();
    if (name.isEmpty()) continue;
    const int value = ACompType ? GetEnumValue(ACompType, name) : -1;
    if (value < 0 || value >= 64) {
      if (AStrict) throw EConvertError(QStringLiteral("'%1' is not a member of the set").arg(name));
      continue;
    }
    bits |= uint64_t(1) << value;
  }
  return int64_t(bits);
}

// ---- Objects as text -----------------------------------------------------------------------

// Menu items other than a form's window menu are chosen in the menu editor, never by name.
static bool IsMenuItemByEditor(const TProperty* P) {
  const TClass cls = P->PropClassType();
  return IsMenuItemClass(cls) &&
         !SameIdentifier(P->Name(), QLatin1String("WINDOWMENU"));
}

// A component by its name in the root; any other object by its handle (never its address),
// nil for "" and "0".
TObject* TProperty::StringToObject(const String& Value) const {
  const TClass cls = PropClassType();
  if (IsMenuItemByEditor(this)) return nullptr;
  if (cls && cls->InheritsFrom(TComponent::StaticClass()))
    return FRoot && !Value.isEmpty() ? FRoot->FindComponent(Value) : nullptr;
  bool ok = false;
  const int handle = Value.toInt(&ok);
  return ok ? HandleToObject(handle, cls ? cls : TObject::StaticClass()) : nullptr;
}

String TProperty::ObjectToString(TObject* Value) const {
  if (auto* component = Is<TComponent>(Value)) return component->Name();
  return String::number(ObjectToHandle(Value));
}

// ---- Reading -------------------------------------------------------------------------------

String TProperty::GetStringValue() const {
  if (Emulated()) {
    if (Custom()) {
      return FPropData->GetProc && FInstance
                 ? FPropData->GetProc(FInstance, const_cast<TProperty*>(this))
                 : String();
    }
    if (IsSetElement()) return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    if (IsVariantElement()) {
      const Variant value = OwnerProperty()->AsVariant();
      String ident;
      MapToIdent(VariantTypeIdents(), VariantTypeCode(value.VType()), ident);
      return ident;
    }
    return {};
  }
  if (!Readable()) return {};
  PTypeInfo type = PropType();
  switch (TypeKind()) {
    case tkInteger: {
      const int64_t value = AsInteger();
      if (TypeIs(type, "TCursor")) return CursorToString(TCursor(value));
      if (TypeIs(type, "TColor")) return ColorToString(TColor(value));
      if (TypeIs(type, "TShortCut")) {
        const String text = ShortCutToText(TShortCut(value));
        return text.isEmpty() ? NoneText : text;
      }
      // Shown as the identifier the drop-down offers and writing accepts.
      if (String ident; TypeIs(type, "TFontCharset") && CharsetToIdent(int32_t(value), ident))
        return ident;
      if (String ident; TypeIs(type, "TModalResult") &&
                        MapToIdent(ModalResultIdents(), int32_t(value), ident))
        return ident;
      return String::number(value);
    }
    case tkChar:
    case tkWChar: {
      // Control characters (a bracket style's #0 ...) show as their code, as they are typed.
      const auto code = char16_t(AsInteger());
      return code < 32 ? u'#' + String::number(code) : String(QChar(code));
    }
    case tkEnumeration:
      return Names(int(AsInteger()));
    case tkFloat: {
      const bool dateTime = TypeIs(type, "TDateTime");
      const bool date = TypeIs(type, "TDate");
      const bool time = TypeIs(type, "TTime");
      if (dateTime || date || time) {
        if (AsFloat() == 0) return {};
        if (date) return DateToStr(AsDate());
        if (time) return TimeToStr(AsTime());
        return DateTimeToStr(AsDateTime());
      }
      return FloatToStr(AsFloat());
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return GetStrProp(FInstance, FPropInfo);
    case tkInt64:
      return String::number(GetInt64Prop(FInstance, FPropInfo));
    case tkSet:
      return SetText(CompType(), AsInteger());
    case tkClass:
      return ObjectToString(AsObject());
    case tkMethod:
      return FRoot ? FRoot->MethodName(AsMethod().Code) : String();
    case tkVariant: {
      const Variant value = AsVariant();
      return value.IsNull() ? String() : VarToStr(value);
    }
    case tkInterface: {
      // The last of the root's components that implements it and is the value.
      const TObject* value = AsInterface();
      String name;
      if (value)
        for (TComponent* c : Implementers())
          if (c == value) name = c->Name();
      return name;
    }
    default:
      return {};
  }
}

// ---- Writing -------------------------------------------------------------------------------

void TProperty::SetStringValue(const String& Value) {
  try {
    InternalSetStringValue(Value);
  } catch (const EPropertyException&) {
    throw;
  } catch (const EDatabaseError& e) {
    // The value was taken; the database failed at what it asked for (a timeout, a lost
    // server): that is what the user is told.
    throw EPropertyException(e.Message());
  } catch (const Exception& e) {
    throw EPropertyException(QStringLiteral("Invalid property value. ") + e.Message());
  }
}

void TProperty::InternalSetStringValue(const String& Value) {
  if (Emulated()) {
    if (Custom()) {
      if (FPropData->SetProc && FInstance) FPropData->SetProc(FInstance, this, Value);
      return;
    }
    if (IsSetElement()) {
      SetAsBoolean(GetEnumValue(&typeinfo::Boolean, Value) != 0);
      return;
    }
    if (IsVariantElement()) {
      int32_t code = 0;
      if (!MapToInt(VariantTypeIdents(), Value, code))
        throw EConvertError(QStringLiteral("'%1' is not a variant type").arg(Value));
      TProperty* owner = OwnerProperty();
      const Variant value = owner->AsVariant();
      if (code == varEmpty) owner->SetAsVariant(Variant());
      else if (code == varNull) owner->SetAsVariant(Null());
      else owner->SetAsVariant(VarAsType(value, code == varString ? varUString : code));
      return;
    }
    return;
  }
  PTypeInfo type = PropType();
  switch (TypeKind()) {
    case tkInteger: {
      int64_t value = 0;
      if (TypeIs(type, "TCursor")) {
        value = StringToCursor(Value);
      } else if (TypeIs(type, "TColor")) {
        value = StringToColor(Value);
      } else if (TypeIs(type, "TModalResult")) {
        int32_t result = 0;
        value = MapToInt(ModalResultIdents(), Value, result) ? result : StrToInt64(Value);
      } else if (TypeIs(type, "TShortCut")) {
        // A text that names no keys would silently clear the shortcut.
        value = TextToShortCut(Value);
        if (value == 0 && !Value.trimmed().isEmpty() && Value != NoneText)
          throw EConvertError(QStringLiteral("'%1' is not a valid shortcut").arg(Value));
      } else if (TypeIs(type, "TFontCharset")) {
        int32_t charset = 0;
        value = IdentToCharset(Value, charset) ? charset : StrToInt64(Value);
      } else {
        value = StrToInt64(Value);
      }
      CheckOrdinalRange(FTypeData, value);
      SetAsInteger(value);
      return;
    }
    case tkChar:
    case tkWChar: {
      // "#" and a number is the character of that code; "#" alone is itself.
      bool isCode = false;
      const int code = Value.size() > 1 && Value.at(0) == u'#' ? Value.mid(1).toInt(&isCode) : 0;
      const int64_t value = isCode ? code : Value.isEmpty() ? 0 : Value.at(0).unicode();
      CheckOrdinalRange(FTypeData, value);
      SetAsInteger(value);
      return;
    }
    case tkEnumeration: {
      const int value = Values(Value);
      if (value < MinValue() || value > MaxValue()) throw Exception(String());
      SetAsInteger(value);
      return;
    }
    case tkFloat:
      // The zero date shows as an empty text: that text writes it back.
      if ((TypeIs(type, "TDateTime") || TypeIs(type, "TDate") || TypeIs(type, "TTime")) &&
          Value.trimmed().isEmpty())
        SetAsFloat(0);
      else if (TypeIs(type, "TDateTime")) SetAsDateTime(StrToDateTime(Value));
      else if (TypeIs(type, "TDate")) SetAsDate(StrToDate(Value));
      else if (TypeIs(type, "TTime")) SetAsTime(StrToTime(Value));
      else SetAsFloat(StrToFloat(Value));
      return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(FInstance, FPropInfo, Value);
      return;
    case tkInt64:
      SetInt64Prop(FInstance, FPropInfo, StrToInt64(Value));
      return;
    case tkSet:
      SetAsInteger(ParseSetText(CompType(), Value, true));
      return;
    case tkClass: {
      TObject* object = StringToObject(Value);
      const TClass cls = PropClassType();
      const bool component = cls && cls->InheritsFrom(TComponent::StaticClass());
      // A number never becomes an object reference: only nil is written by text.
      if (!component && !Value.isEmpty() && Value != QLatin1String("0"))
        throw EConvertError(QStringLiteral("'%1' is not an object reference").arg(Value));
      // A mistyped name would silently clear the reference.
      if (component && !object && !Value.isEmpty() && Value != QLatin1String("0") && FRoot &&
          !IsMenuItemByEditor(this))
        throw EConvertError(QStringLiteral("Component '%1' not found").arg(Value));
      if (component && object && !IsCompatibleObject(object))
        throw EConvertError(
            QStringLiteral("'%1' is not a %2").arg(Value, AcceptedClassType()->ClassName()));
      SetAsObject(component ? object : nullptr);
      return;
    }
    case tkMethod:
      if (FRoot) SetAsMethod(TMethod{FRoot->MethodAddress(Value), FRoot});
      return;
    case tkVariant:
      SetAsVariant(Variant(Value));
      return;
    case tkInterface:
      // Only a component of the root that implements the interface is taken; an empty text
      // takes the link away, as it does for a component reference.
      if (Value.isEmpty()) {
        if (FRoot) SetAsInterface(nullptr);
        return;
      }
      for (TComponent* c : Implementers())
        if (SameIdentifier(c->Name(), Value)) {
          SetAsInterface(c);
          return;
        }
      return;
    default:
      return;
  }
}

// ---- Drop-down values ----------------------------------------------------------------------

static void AddIntegerValues(PTypeInfo AType, TStrings* AValues) {
  if (TypeIs(AType, "TColor")) {
    static constexpr TColor Fixed[] = {clBlack, clMaroon, clGreen,  clOlive, clNavy,   clPurple,
                                       clTeal,  clGray,   clSilver, clRed,   clLime,   clYellow,
                                       clBlue,  clFuchsia, clAqua,  clWhite};
    for (TColor c : Fixed) AValues->Add(ColorToString(c));
    for (int i = 0; i <= 32; ++i) {
      String ident;
      if (ColorToIdent(int32_t(clSystemColor | uint32_t(i)), ident)) AValues->Add(ident);
    }
  } else if (TypeIs(AType, "TCursor")) {
    for (int i = 0; i >= -32; --i) {
      String ident;
      if (CursorToIdent(i, ident)) AValues->Add(ident);
    }
  } else if (TypeIs(AType, "TFontCharset")) {
    for (int i = 0; i <= 255; ++i) {
      String ident;
      if (CharsetToIdent(i, ident)) AValues->Add(ident);
    }
  } else if (TypeIs(AType, "TShortCut")) {
    AValues->Add(NoneText);
    auto add = [AValues](int Key, TShiftState Shift) {
      AValues->Add(ShortCutToText(ShortCut(uint16_t(Key), Shift)));
    };
    for (int key = 'A'; key <= 'Z'; ++key) add(key, {ssCtrl});
    for (TShiftState shift : {TShiftState{}, TShiftState{ssCtrl}, TShiftState{ssShift},
                              TShiftState{ssShift, ssCtrl}})
      for (int key = VK_F1; key <= VK_F12; ++key) add(key, shift);
    add(VK_INSERT, {});
    add(VK_INSERT, {ssShift});
    add(VK_INSERT, {ssCtrl});
    add(VK_DELETE, {});
    add(VK_DELETE, {ssShift});
    add(VK_DELETE, {ssCtrl});
    add(VK_BACK, {ssAlt});
    add(VK_BACK, {ssShift, ssAlt});
  } else if (TypeIs(AType, "TModalResult")) {
    for (const TIdentMapEntry& e : ModalResultIdents()) AValues->Add(QString::fromLatin1(e.Name));
  }
}

// The field names of the dataset behind the instance's published DataSource, when it has one.
void TProperty::AddDataFieldNames(TStrings* AValues) const {
  const PPropInfo info = FInstance ? GetPropInfo(FInstance, QStringLiteral("DataSource")) : nullptr;
  if (!info || PropKind(info) != tkClass) return;
  auto* source = Is<TDataSource>(GetObjectProp(FInstance, info));
  TDataSet* dataset = source ? source->DataSet() : nullptr;
  if (!dataset) return;
  dataset->GetFieldNames(AValues);
  if (AValues->Count() > 0) return;
  // A closed dataset without field components names its fields by their definitions.
  TFieldDefs* defs = dataset->FieldDefs();
  defs->Update();
  for (int i = 0; i < defs->Count(); ++i) AValues->Add(defs->Items(i)->Name());
}

void TProperty::ValuesList(TStrings* AValues) const {
  if (!AValues) return;
  AValues->Clear();
  if (IsVariantElement()) {
    for (const TIdentMapEntry& e : VariantTypeIdents()) AValues->Add(QString::fromLatin1(e.Name));
    return;
  }
  PTypeInfo type = PropType();
  switch (TypeKind()) {
    case tkInteger:
      AddIntegerValues(type, AValues);
      return;
    case tkEnumeration:
      for (int v = MinValue(); v <= MaxValue(); ++v) AValues->Add(Names(v));
      return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      if (TypeIs(type, "TFontName") && Screen) AValues->AddStrings(Screen->Fonts());
      else if (Name().toUpper() == QLatin1String("DATAFIELD")) AddDataFieldNames(AValues);
      return;
    case tkClass:
      if (FRoot)
        for (int i = 0; i < FRoot->ComponentCount(); ++i) {
          TComponent* c = FRoot->Components(i);
          if (!c->Name().isEmpty() && IsCompatibleObject(c)) AValues->Add(c->Name());
        }
      return;
    case tkInterface:
      for (TComponent* c : Implementers())
        if (!c->Name().isEmpty()) AValues->Add(c->Name());
      return;
    default:
      return;
  }
}

// ---- Display -------------------------------------------------------------------------------

String TProperty::DisplayValue() const {
  if (TypeKind() != tkClass) return AsString();
  TObject* object = AsObject();
  if (!object) return {};
  if (IsMenuItemClass(object->ClassType())) return QStringLiteral("(Menu)");
  if (auto* component = Is<TComponent>(object)) return component->Name();
  if (auto* graphic = Is<TGraphic>(object); graphic && graphic->Empty()) return NoneText;
  if (auto* picture = Is<TPicture>(object); picture && !picture->Graphic()) return NoneText;
  return QLatin1Char('(') + object->ClassName() + QLatin1Char(')');
}

}  // namespace orv
