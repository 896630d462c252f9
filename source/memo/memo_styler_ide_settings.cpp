// The Pascal styler's colours from a development environment's editor highlight settings in
// the user's registry (on this platform the registry's per-user hive file).

#include "platform/classes/registry_store.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_styler.h"

#include <functional>

namespace orv {

namespace {

// The environments' keys, newest version first: the vendor's, then its former vendor's.
QStringList HighlightKeys() {
  QStringList keys;
  for (int version : {20, 19, 18, 17, 16, 15, 14, 12, 11, 10, 9, 8})
    keys << QStringLiteral("Software\\Embarcadero\\BDS\\%1.0\\Editor\\Highlight").arg(version);
  keys << QStringLiteral("Software\\CodeGear\\BDS\\7.0\\Editor\\Highlight");
  return keys;
}

// A colour value of a subkey of the open key, through the colour-name conversion; a value
// that is missing reads as empty, which the conversion refuses.
int32_t ColourValue(TRegistryStore& Store, int32_t Base, const String& Element,
                    const char* Name) {
  String text;
  int32_t key = 0;
  if (Store.OpenKey(Base, Element, key) == ERROR_SUCCESS) {
    auto closed = ScopeExit([&] { Store.CloseKey(key); });
    TRegistryValue value;
    if (Store.QueryValue(key, QString::fromLatin1(Name), value) == ERROR_SUCCESS)
      text = value.Text;
  }
  return MemoColorText().FromText(text);
}

}  // namespace

void TScrPascalMemoStyler::LoadFromIdeSettings() {
  TRegistryStore& store = TRegistryStore::Instance();
  int32_t base = 0;
  for (const String& path : HighlightKeys())
    if (store.OpenKey(HKEY_CURRENT_USER, path, base) == ERROR_SUCCESS) break;
  if (!base) return;
  auto closed = ScopeExit([&] { store.CloseKey(base); });
  // Each value is applied as soon as it is read: those before a bad one stay.
  auto read = [&](const char* Element, const std::function<void(int32_t)>& SetText,
                  const std::function<void(int32_t)>& SetBackground) {
    const String element = QString::fromLatin1(Element);
    SetText(ColourValue(store, base, element, "Foreground Color New"));
    SetBackground(ColourValue(store, base, element, "Background Color New"));
  };
  // Reserved words colour element style 0, strings 1, symbols 3.
  for (const auto& [element, index] : {std::pair{"Reserved Word", 0}, std::pair{"Symbol", 3},
                                       std::pair{"String", 1}}) {
    TCustomElementStyle* style = index < AllStyles()->Count() ? AllStyles()->Items(index) : nullptr;
    read(element, [style](int32_t C) { if (style) style->SetFontColor(C); },
         [style](int32_t C) { if (style) style->SetBGColor(TColor(C)); });
  }
  for (const auto& [element, elementStyle] :
       {std::pair{"Comment", CommentStyle()}, std::pair{"Number", NumberStyle()}}) {
    auto* charStyle = elementStyle;  // clang 14 cannot capture a structured binding
    read(element, [charStyle](int32_t C) { charStyle->SetTextColor(TColor(C)); },
         [charStyle](int32_t C) { charStyle->SetBkColor(TColor(C)); });
  }
}

}  // namespace orv
