#pragma once
// Components of a designed form copied and pasted as form text: one "object Name: TClass ...
// end" block per copied component, in the order they were copied. Pasting reads them into a
// form that may already hold components of the same names: a clashing component is renamed
// after its class (Button1 becomes Button2, Button3 ...), and references among the pasted
// components follow the new names.

#include "platform/classes/filer.h"

#include <functional>
#include <memory>
#include <vector>

namespace orv {

class TComponent;
class TParser;
class TStrings;
class TStringList;

// The reader of a designed form's components. Every component read is named uniquely among
// its owner's components; ChangedNames holds OldName=NewName for each one renamed. A reference
// to a renamed name reaches the renamed component. Read errors (an unknown property, a bad
// value, an unknown class) are skipped unless OnReadError clears its handled flag.
class TFDReader : public TReader {
public:
  explicit TFDReader(TStream& AStream, TReaderError AOnReadError = {});
  ~TFDReader() override;

  TStringList* ChangedNames() const { return FChangedNames.get(); }

private:
  void NameComponent(TComponent* AComponent, String& AName);
  void FollowRename(String& AName) const;

  std::unique_ptr<TStringList> FChangedNames;
  TReaderError FOnReadError;
};

// Whether the text can be pasted as components: it begins with "object ".
bool CanPasteComponents(const String& AText);

// The components as form text, each written with its children and with references named
// relative to AForm (the root the components belong to).
String ComponentsToText(TComponent* AForm, const std::vector<TComponent*>& AComponents);
// One component so, in the binary form format with its signature.
QByteArray ComponentToBinary(TComponent* AForm, TComponent* AComponent);

// Reads every object of AText as a new component owned by AForm, with AParent (AForm when nil)
// as the parent of the controls among them, and gives them back in text order. The whole text
// is converted before the form is touched, so text that is not form text (EParserError) pastes
// nothing. AChangedNames, when given, receives OldName=NewName for every renamed component.
//
// AReadExtras, when given, is called after each top-level component with a parser standing
// right behind that component's object text and the renames so far: the objects it converts
// from there on belong to the component (a copy wrote them after it) and are not pasted.
using TPasteExtrasProc =
    std::function<void(TParser& AText, TComponent* AComponent, TStrings* AChangedNames)>;
std::vector<TComponent*> PasteComponents(TComponent* AForm, TComponent* AParent,
                                         const String& AText, TStrings* AChangedNames = nullptr,
                                         TReader::TReaderError AOnReadError = {},
                                         const TPasteExtrasProc& AReadExtras = {});

}  // namespace orv
