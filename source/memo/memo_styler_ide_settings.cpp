// The Pascal styler's colours from a development environment's editor highlight settings in
// the user's registry (on this platform the registry's per-user hive file).

#include "platform/classes/registry_store.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_styler.h"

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
  auto read = [&](const char* Element, int32_t& Text, int32_t& Background) {
    const String element = QString::fromLatin1(Element);
    Text = ColourValue(store, base, element, "Foreground Color New");
    Background = ColourValue(store, base, element, "Background Color New");
  };
  // Reserved words colour element style 0, strings 1, symbols 3.
  std::vector<TElementStyle>& styles = AllStyles();
  for (const auto& [element, index] : {std::pair{"Reserved Word", size_t(0)},
                                       std::pair{"Symbol", size_t(3)},
                                       std::pair{"String", size_t(1)}}) {
    int32_t unused[2];
    TElementStyle* style = index < styles.size() ? &styles[index] : nullptr;
    read(element, style ? style->FontColor : unused[0], style ? style->BGColor : unused[1]);
  }
  read("Comment", CommentStyle.TextColor, CommentStyle.BkColor);
  read("Number", NumberStyle.TextColor, NumberStyle.BkColor);
}

}  // namespace orv
