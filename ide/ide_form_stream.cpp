// Whole-form streams: the writer and reader of the platform, with the form's old content kept
// until the new one is read.

#include "ide/ide_form_stream.h"

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "source/core/script_based_form.h"
#include "source/core/script_form_loader.h"
#include "platform/rtl/identifiers.h"

#include <QByteArray>

#include <memory>

namespace orv {

namespace {

QByteArray WriteBinary(TComponent* AForm) {
  TMemoryStream binary;
  TWriter writer(binary);
  writer.WriteDescendent(AForm, nullptr);
  return binary.Bytes();
}

// A script form's class has no compiled methods, so the reader cannot resolve a handler that
// the form text names ("OnClick = AddButtonClick"). A script form keeps such a binding the way
// it keeps the others, as a line of its saved events ("AddButton.OnClick=AddButtonClick",
// "Self" for the form's own events); what is no script form fails as before.
void KeepEventBindings(TReader& AReader, TComponent* AForm) {
  IScriptBasedForm* scriptForm = AsScriptBasedForm(AForm);
  if (!scriptForm) return;
  auto handler = std::make_shared<String>();
  AReader.OnFindMethod = [handler](TReader&, const String& AName, TMethod& AMethod, bool&) {
    *handler = AName;
    AMethod = TMethod{};
  };
  AReader.OnError = [handler, scriptForm, AForm](TReader&, const String& AMessage,
                                                 bool& AHandled) {
    if (handler->isEmpty()) return;
    String component, event;
    SplitFailingProperty(AMessage, component, event);
    if (SameIdentifier(component, AForm->Name()))
      component = QStringLiteral("Self");
    if (!component.isEmpty() && !event.isEmpty()) {
      scriptForm->GetSaveEvents()->SetValues(component + u'.' + event, *handler);
      AHandled = true;
    }
    handler->clear();
  };
}

// Reads a binary form into AForm after freeing what it owned.
void ReadBinary(TComponent* AForm, const QByteArray& ABinary) {
  ClearForm(AForm);
  TMemoryStream binary(ABinary);
  // Other read errors (an unknown class or property, a bad value) are not skipped: a form read
  // in part would lose the rest at its next save.
  TReader reader(binary, 2048);
  KeepEventBindings(reader, AForm);
  AForm->SetName(String());
  reader.ReadRootComponent(AForm);
}

}  // namespace

void SaveFormToStream(TComponent* AForm, TStream& AStream, TDFMFormat AFormat) {
  if (!AForm) return;
  const QByteArray binary = WriteBinary(AForm);
  if (AFormat == dfmBinary) {
    AStream.WriteBytes(binary);
    return;
  }
  TMemoryStream input(binary);
  ObjectBinaryToText(input, AStream);
}

String SaveFormToString(TComponent* AForm, TDFMFormat AFormat) {
  if (!AForm) return {};
  if (AFormat == dfmText) return ObjectBinaryToText(WriteBinary(AForm));
  return String::fromLatin1(WriteBinary(AForm));
}

void LoadFormFromStream(TComponent* AForm, TStream& AStream, TDFMFormat AFormat) {
  if (!AForm) return;
  // Converting first checks the whole text before the form is touched.
  QByteArray binary;
  if (AFormat == dfmText) {
    TMemoryStream converted;
    ObjectTextToBinary(AStream, converted);
    binary = converted.Bytes();
  } else {
    binary = AStream.ReadBytes(AStream.Size() - AStream.Position());
  }
  const QByteArray previous = WriteBinary(AForm);
  const String previousName = AForm->Name();
  try {
    ReadBinary(AForm, binary);
  } catch (...) {
    try {
      ReadBinary(AForm, previous);
    } catch (...) {
      // What was written a moment ago reads back; should it not, the first error matters.
    }
    if (AForm->Name().isEmpty()) AForm->SetName(previousName);
    throw;
  }
}

void LoadFormFromString(TComponent* AForm, const String& AText, TDFMFormat AFormat) {
  if (!AForm) return;
  TMemoryStream stream(AFormat == dfmText ? AText.toUtf8() : AText.toLatin1());
  LoadFormFromStream(AForm, stream, AFormat);
}

void ClearForm(TComponent* AForm) {
  if (!AForm) return;
  // Free, not delete: a windowed control leaves its parent's lists on the way out only then.
  while (AForm->ComponentCount() > 0)
    AForm->Components(AForm->ComponentCount() - 1)->Free();
}

void SetDesignPosition(TComponent* AComponent, int ALeft, int ATop) {
  AComponent->SetDesignInfo(intptr_t((uint32_t(uint16_t(ATop)) << 16) | uint16_t(ALeft)));
}

int DesignLeft(const TComponent* AComponent) { return int(AComponent->DesignInfo() & 0xFFFF); }

int DesignTop(const TComponent* AComponent) {
  return int((AComponent->DesignInfo() >> 16) & 0xFFFF);
}

}  // namespace orv
