// Copy and paste of a designed form's components as form text.

#include "designer/form_clipboard.h"

#include "platform/classes/component.h"
#include "platform/classes/filer_parser.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

namespace orv {

namespace {

// Names references relative to the form the copied components belong to, as the form's own
// writer does.
class TComponentTextWriter : public TWriter {
public:
  TComponentTextWriter(TStream& AStream, TComponent* AForm) : TWriter(AStream) {
    SetRoot(AForm);
    FLookupRoot = AForm;
  }
};

}  // namespace

TFDReader::TFDReader(TStream& AStream, TReaderError AOnReadError)
    : TReader(AStream, 2048),
      FChangedNames(std::make_unique<TStringList>()),
      FOnReadError(std::move(AOnReadError)) {
  OnError = [this](TReader& Reader, const String& Message, bool& Handled) {
    Handled = true;
    if (FOnReadError) FOnReadError(Reader, Message, Handled);
  };
  OnSetName = [this](TReader&, TComponent* Component, String& Name) {
    NameComponent(Component, Name);
  };
  OnReferenceName = [this](TReader&, String& Name) { FollowRename(Name); };
}

TFDReader::~TFDReader() = default;

void TFDReader::NameComponent(TComponent* AComponent, String& AName) {
  TComponent* owner = AComponent->Owner();
  if (!owner || AName.isEmpty()) return;
  const String oldName = AName;
  String newName = AName;
  // The class name without its "T", numbered from 2: a second Button1 becomes Button2.
  const String base = AComponent->ClassName().mid(1);
  for (int n = 2; owner->FindComponent(newName); ++n) newName = base + String::number(n);
  try {
    AComponent->SetName(newName);
    if (newName != oldName) FChangedNames->SetValues(oldName, newName);
  } catch (const Exception&) {
    // A name the component cannot take (not an identifier) leaves it unnamed.
    AComponent->SetName(String());
    newName.clear();
  }
  AName = newName;
}

void TFDReader::FollowRename(String& AName) const {
  if (FChangedNames->Count() == 0) return;
  const qsizetype dot = AName.indexOf(u'.');
  if (dot < 0) {
    if (FChangedNames->IndexOfName(AName) >= 0) AName = FChangedNames->Values(AName);
    return;
  }
  // "Form1.Button1": a component of the form the components are read into.
  TComponent* root = Root();
  const String tail = AName.mid(dot + 1);
  if (root && SameIdentifier(AName.left(dot), root->Name()) &&
      FChangedNames->IndexOfName(tail) >= 0)
    AName = FChangedNames->Values(tail);
}

bool CanPasteComponents(const String& AText) {
  return AText.startsWith(QLatin1String("object "));
}

QByteArray ComponentToBinary(TComponent* AForm, TComponent* AComponent) {
  TMemoryStream binary;
  TComponentTextWriter writer(binary, AForm);
  writer.WriteSignature();
  writer.WriteComponent(AComponent);
  return binary.Bytes();
}

String ComponentsToText(TComponent* AForm, const std::vector<TComponent*>& AComponents) {
  String text;
  for (TComponent* component : AComponents)
    if (component) text += ObjectBinaryToText(ComponentToBinary(AForm, component));
  return text;
}

std::vector<TComponent*> PasteComponents(TComponent* AForm, TComponent* AParent,
                                         const String& AText, TStrings* AChangedNames,
                                         TReader::TReaderError AOnReadError,
                                         const TPasteExtrasProc& AReadExtras) {
  std::vector<TComponent*> pasted;
  if (!AForm) return pasted;
  // Every object is converted first; the components are then read in one pass, so a reference
  // to a component pasted later in the text is resolved as well as one to an earlier one.
  QByteArray binary;
  std::vector<qsizetype> binaryEnds;  // where each object ends in the binary form
  std::vector<qsizetype> textEnds;    // and in the text (the next token's position)
  TParser parser(AText);
  while (parser.Token() != toEOF) {
    binary += ObjectTextToBinary(parser);
    binaryEnds.push_back(binary.size());
    textEnds.push_back(parser.Token() == toEOF ? AText.size() : parser.SourcePos());
  }
  if (binary.isEmpty()) return pasted;
  binary += char(vaNull);
  TMemoryStream stream(binary);
  TFDReader reader(stream, std::move(AOnReadError));
  // The object the reader has just finished: the last one ending where it stands.
  auto objectRead = [&]() -> size_t {
    const qsizetype consumed = binary.size() - reader.Remaining();
    size_t index = 0;
    while (index + 1 < binaryEnds.size() && binaryEnds[index] < consumed) ++index;
    return index;
  };
  auto readExtras = [&](TComponent* AComponent) {
    pasted.push_back(AComponent);
    if (!AReadExtras) return;
    const size_t index = objectRead();
    const qsizetype from = textEnds[index];
    TParser extras(AText.mid(from));
    AReadExtras(extras, AComponent, reader.ChangedNames());
    const qsizetype upTo =
        from + (extras.Token() == toEOF ? AText.size() - from : extras.SourcePos());
    // The objects the extras took are passed over in the binary form.
    for (size_t next = index + 1; next < textEnds.size() && textEnds[next] <= upTo; ++next) {
      reader.ReadSignature();
      reader.SkipComponent(true);
    }
  };
  const int before = AForm->ComponentCount();
  // A paste that stops on an error takes back everything it had placed, the components read
  // inside others included (the form owns them too): none or all of the text.
  auto failed = ScopeExit([AForm, before] {
    while (AForm->ComponentCount() > before)
      AForm->Components(AForm->ComponentCount() - 1)->Free();
  });
  reader.ReadComponents(AForm, AParent ? AParent : AForm, readExtras);
  failed.Dismiss();
  if (AChangedNames) AChangedNames->AddStrings(reader.ChangedNames());
  return pasted;
}

}  // namespace orv
