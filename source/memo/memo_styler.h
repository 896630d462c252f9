#pragma once
// The syntax styler the editor core reads: the block words that Enter closes automatically and
// the symbol characters that end words.

#include "platform/classes/component.h"

namespace orv {

class TScrCustomMemoStyler : public TComponent {
  ORV_CLASS(TScrCustomMemoStyler, TComponent)
public:
  explicit TScrCustomMemoStyler(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  // On Enter after a BlockStart word a line with BlockEnd and LineDelimiter is added.
  bool AutoBlockEnd = false;
  String BlockStart;
  String BlockEnd;
  String LineDelimiter;
  // The symbol characters of the first symbol element style: they end words.
  virtual String DelimiterSymbols() const { return FSymbols; }
  void SetDelimiterSymbols(const String& Value) { FSymbols = Value; }

private:
  String FSymbols;
};

}  // namespace orv
