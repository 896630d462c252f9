// Text typed into the object inspector, written into a property of every kind. A bad text must
// end in EPropertyException and leave the value alone; a text that is taken must read back as
// a text that is taken again unchanged.
//
// Input: the first byte picks the property (sub-properties included), the rest is UTF-8 text.

#include "ide/property_model.h"
#include "platform/classes/rtti.h"
#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"
#include "platform/gui/shortcuts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace orv;

namespace {

ORV_ENUM(TFuzzStyle, fzBold, fzItalic, fzUnder, fzStrike, fzWide)
using TFuzzStyles = TSet<TFuzzStyle>;
ORV_SET_TYPEINFO(TFuzzStyles, TFuzzStyle)
[[maybe_unused]] PTypeInfo StyleInfo() { return TypeInfo<TFuzzStyle>(); }

class TFuzzSubject : public TComponent {
  ORV_CLASS(TFuzzSubject, TComponent)
public:
  explicit TFuzzSubject(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TFont* Font() const { return const_cast<TFont*>(&FFont); }
  void SetFont(TFont* Value) { FFont.Assign(Value); }
  void Click(TObject*) {}

  int FInt = 0;
  uint8_t FByte = 0;
  int64_t FInt64 = 0;
  double FDouble = 0;
  float FSingle = 0;
  Currency FCurrency;
  double FDateTime = 0;
  double FDate = 0;
  double FTime = 0;
  String FString;
  QChar FChar;
  bool FBool = false;
  TAlign FAlign = alNone;
  TFuzzStyles FStyles;
  TColor FColor = clWindow;
  TCursor FCursor = crDefault;
  TShortCut FShortCut = 0;
  TModalResult FModalResult = 0;
  TFontCharset FCharset = DEFAULT_CHARSET;
  Variant FVariant;
  TComponent* FLink = nullptr;
  TFont* FPlain = nullptr;
  TNotifyEvent FOnClick;

private:
  TFont FFont;
};

}  // namespace

ORV_IMPLEMENT_PUBLISHED(TFuzzSubject, "PropertyFuzz",
  ORV_PROPERTY(Int, FInt, FInt),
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
  ORV_METHOD(Click))

namespace {

void Collect(TPropertyList* AList, std::vector<TProperty*>& AOut) {
  for (int i = 0; i < AList->Count(); ++i) {
    AOut.push_back(AList->Properties(i));
    Collect(AList->Properties(i)->Properties(), AOut);
  }
}

[[noreturn]] void Fail(const char* AWhat, TProperty* P, const String& AText) {
  fprintf(stderr, "%s: %s <- '%s'\n", AWhat, qPrintable(P->FullName()), qPrintable(AText));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TFuzzSubject root;
  root.SetName(QStringLiteral("Root"));
  auto* subject = new TFuzzSubject(&root);
  subject->SetName(QStringLiteral("Subject"));
  TPropertyList list;
  list.SetRoot(&root);
  list.SetInstance(subject);
  std::vector<TProperty*> properties;
  Collect(&list, properties);
  TProperty* p = properties[data[0] % properties.size()];
  const String text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));

  const String before = p->GetStringValue();
  try {
    p->SetStringValue(text);
  } catch (const EPropertyException&) {
    if (p->GetStringValue() != before) Fail("a refused text changed the value", p, text);
    return 0;
  }
  const String shown = p->GetStringValue();
  // A zero date or time shows as an empty text, which is no date to write.
  if (shown.isEmpty() && p->TypeKind() == tkFloat) return 0;
  try {
    p->SetStringValue(shown);
  } catch (const EPropertyException&) {
    Fail("the text read back is refused", p, shown);
  }
  if (p->GetStringValue() != shown) Fail("the text read back reads otherwise", p, shown);
  (void)p->DisplayValue();
  return 0;
}
