#pragma once
// The editor's text as styled parts per line, for hosts that draw or convert it themselves:
// one TMemoLineItem per line, each holding its pieces (text, colours, font style, whether the
// piece is a URL) as the editor paints them. TScrCustomMemo::BuildMemoLines fills the editor's
// MemoLines.

#include "platform/classes/collections.h"
#include "platform/gui/graphics.h"

#include <memory>

namespace orv {

class TMemoPartItem : public TCollectionItem {
  ORV_CLASS(TMemoPartItem, TCollectionItem)
public:
  explicit TMemoPartItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  TColor Color = clBlack;
  TColor BkgColor = clNone;
  String Text;
  bool URL = false;
  TFontStyles FontStyle;
};

class TMemoParts : public TCollection {
  ORV_CLASS(TMemoParts, TCollection)
public:
  TMemoParts() : TCollection(TMemoPartItem::StaticClass()) {}
  TMemoPartItem* Items(int AIndex) const {
    return static_cast<TMemoPartItem*>(TCollection::Items(AIndex));
  }
  TMemoPartItem* Add() { return static_cast<TMemoPartItem*>(TCollection::Add()); }
  TMemoPartItem* Insert(int AIndex) {
    return static_cast<TMemoPartItem*>(TCollection::Insert(AIndex));
  }
};

class TMemoLineItem : public TCollectionItem {
  ORV_CLASS(TMemoLineItem, TCollectionItem)
public:
  explicit TMemoLineItem(TCollection* ACollection);
  ~TMemoLineItem() override;
  TMemoParts* Parts() const { return FParts.get(); }

private:
  std::unique_ptr<TMemoParts> FParts;
};

class TMemoLines : public TCollection {
  ORV_CLASS(TMemoLines, TCollection)
public:
  TMemoLines() : TCollection(TMemoLineItem::StaticClass()) {}
  TMemoLineItem* Items(int AIndex) const {
    return static_cast<TMemoLineItem*>(TCollection::Items(AIndex));
  }
  TMemoLineItem* Add() { return static_cast<TMemoLineItem*>(TCollection::Add()); }
  TMemoLineItem* Insert(int AIndex) {
    return static_cast<TMemoLineItem*>(TCollection::Insert(AIndex));
  }
};

}  // namespace orv
