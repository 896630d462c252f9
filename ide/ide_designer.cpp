// The engine-bound form designer and the string forms of a designer's form.

#include "ide/ide_designer.h"

#include "designer/component_editors.h"
#include "designer/dataset_fields_editor.h"
#include "designer/design_surface.h"
#include "designer/nonvisual_icons.h"
#include "ide/event_bindings.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_links.h"
#include "ide/ide_palette.h"
#include "ide/ide_palette_glyphs.h"
#include "platform/classes/filer.h"
#include "platform/classes/filer_parser.h"
#include "platform/classes/streams.h"
#include "platform/gui/images.h"

#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEFormDesigner, "IDEEngine")

namespace {

// Fields chosen in a dataset's fields window go to the inspector of the designer's engine.
bool GiveFieldsToInspector(TAdvCustomFormDesigner* Designer,
                           const std::vector<TComponent*>& Fields) {
  // A designer of another class, one without an engine, or an engine without an inspector gives
  // False, and nothing has been changed by then.
  auto* designer = dynamic_cast<TIDEFormDesigner*>(Designer);
  TIDEEngine* engine = designer ? designer->CurrentEngine() : nullptr;
  TIDEInspector* inspector = engine ? engine->Inspector() : nullptr;
  if (!inspector) return false;
  // The inspector is emptied before the fields are added one by one, so the previous selection
  // does not mix with them.
  inspector->SetInstance(static_cast<TComponent*>(nullptr));
  for (TComponent* field : Fields) inspector->AddInstance(field);
  return true;
}

}  // namespace

TIDEFormDesigner::TIDEFormDesigner(TComponent* AOwner) : TBaseAdvFormDesigner(AOwner) {
  // The handler is a plain function that keeps no designer; it finds the engine through the
  // designer passed to it, so each new designer can register the same one.
  SetFieldsSelectionHandler(&GiveFieldsToInspector);
}

// Goes through the setter so that the engine's side of the link is undone as well.
TIDEFormDesigner::~TIDEFormDesigner() { SetEngine(nullptr); }

void TIDEFormDesigner::SetEngine(TIDEEngine* Value) {
  // The engine's getter and setter are handed over so that both ends of the link change together.
  LinkEngine(this, FEngine, Value, &TIDEEngine::FormDesigner, &TIDEEngine::SetFormDesigner);
}

TIDEEngine* TIDEFormDesigner::CurrentEngine() const {
  // The direct link wins over the surface's engine. The result may be null, and callers test for
  // it.
  if (FEngine) return FEngine;
  if (auto* surface = dynamic_cast<TIDEFormDesignControl*>(DesignControl()))
    return dynamic_cast<TIDEEngine*>(surface->Engine());
  return nullptr;
}

void TIDEFormDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  TBaseAdvFormDesigner::Notification(AComponent, Operation);
  // The engine is being destroyed, so the pointer is just dropped, without the two-way unlinking
  // of SetEngine.
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

void TIDEFormDesigner::NotifyChange(const String& OperationName) {
  TBaseAdvFormDesigner::NotifyChange(OperationName);
  // A change made while the engine sets the designer is the engine's own, reported there.
  if (TIDEEngine* engine = CurrentEngine(); engine && !SynchroLocked())
    engine->NotifyDesignerChange(OperationName);
}

void TIDEFormDesigner::SelectionChange() {
  TBaseAdvFormDesigner::SelectionChange();
  // Intermediate states of a selection update, and selections made while the designer is being
  // synchronized, are not passed on.
  if (UpdatingSelection() || SynchroLocked()) return;
  if (TIDEEngine* engine = CurrentEngine()) engine->DesignerSelectionChanged();
}

void TIDEFormDesigner::ControlDblClick(TControl* Control) {
  TBaseAdvFormDesigner::ControlDblClick(Control);
  TIDEEngine* engine = CurrentEngine();
  if (!engine) return;
  TComponent* component = Control;
  // A non-visual component is shown through a container control; the event belongs to the
  // component inside, not to the container.
  if (auto* container = dynamic_cast<TComponentContainer*>(Control))
    component = container->Component();
  if (!component) return;
  TIDEComponentEditor* editor = FindComponentEditor(component);
  // An editor may be found and still have nothing to open, so HasEditor decides too.
  if (!editor || !editor->HasEditor()) engine->CreateDefaultEvent(component);
}

void TIDEFormDesigner::ComponentCreated(TComponent* Component) {
  TBaseAdvFormDesigner::ComponentCreated(Component);
  if (TIDEEngine* engine = CurrentEngine()) engine->ComponentPlaced(Component);
}

void TIDEFormDesigner::GetComponentBitmap(TComponent* Component, TBitmap* Bitmap,
                                          bool& Handled) {
  TBaseAdvFormDesigner::GetComponentBitmap(Component, Bitmap, Handled);
  TIDEEngine* engine = CurrentEngine();
  // A picture already supplied by the inherited method stands.
  if (Handled || !Component || !engine) return;
  TIDERegisteredComp* entry = engine->RegisteredComps()->FindByClass(Component->ClassType());
  if (!entry) return;
  // The engine is asked first; the palette picture is used only if Handled is still False
  // afterwards.
  engine->DoGetComponentImage(entry, Bitmap, Handled);
  // Otherwise the icon is the class's palette picture, so that the form shows what was picked.
  if (!Handled && LoadClassGlyph(Component->ClassType(), Bitmap)) {
    Bitmap->SetTransparent(true);
    Handled = true;
  }
}

// ---- Clipboard extras --------------------------------------------------------------------------

namespace {

// Only written: reading recognizes the object by its class, not by this name.
const char* const EventsObjectName = "Events__";

[[noreturn]] void EventsNotFound() {
  throw EReadError(QStringLiteral("Invalid clipboard format. Events not found."));
}

// The class named in the header of the object the parser stands on; empty when it stands on
// no object header.
String PeekObjectClass(const TParser& AText) {
  // Looks ahead on a copy, so the caller's parser still stands on the header when the object is
  // converted. For "object Events__: TCompEvents" the copy passes the keyword, the name and the
  // colon and gives "TCompEvents"; "object TCompEvents", with no colon, gives an empty string.
  TParser header = AText;
  if (header.Token() != toSymbol) return {};
  const String kind = header.TokenString().toLower();
  if (kind != QLatin1String("object") && kind != QLatin1String("inherited") &&
      kind != QLatin1String("inline"))
    return {};
  header.NextToken();
  if (header.Token() == toSymbol) header.NextToken();  // the name
  if (header.Token() != u':') return {};
  header.NextToken();
  return header.Token() == toSymbol ? header.TokenString() : String();
}

}  // namespace

void TIDEFormDesigner::WriteComponentExtras(TWriter& Writer, TComponent* Component) {
  TBaseAdvFormDesigner::WriteComponentExtras(Writer, Component);
  // Reading makes the same test, so the events object is written and expected only where there is
  // an engine.
  if (!CurrentEngine()) return;
  auto events = std::make_unique<TCompEvents>(nullptr);
  events->FillEvents(Component);
  events->SetName(QString::fromLatin1(EventsObjectName));
  // The signature has to precede the component, because ReadComponentExtras reads the two in this
  // order.
  Writer.WriteSignature();
  Writer.WriteComponent(events.get());
}

void TIDEFormDesigner::ReadComponentExtras(TParser& Text, TComponent* Component,
                                           TStrings* ChangedNames) {
  TBaseAdvFormDesigner::ReadComponentExtras(Text, Component, ChangedNames);
  if (!CurrentEngine()) return;
  // Checked before anything is converted, so a missing or different object raises the error with
  // no handler bound.
  if (!SameIdentifier(PeekObjectClass(Text), TCompEvents::StaticClass()->ClassName()))
    EventsNotFound();
  // TReader works on the binary form, so the object's text is converted first.
  TMemoryStream binary(ObjectTextToBinary(Text));
  TReader reader(binary, 2048);
  reader.SetRoot(this);
  reader.SetOwner(this);
  reader.SetParent(this);
  // A temporary carrier without an owner: it is freed on return, also when reading raises, once
  // its bindings have been applied to the component.
  auto events = std::make_unique<TCompEvents>(nullptr);
  reader.ReadSignature();
  reader.ReadComponent(events.get());
  events->LoadEvents(Component, ChangedNames);
}

// ---- Designer form as a string -----------------------------------------------------------------

namespace {

// Binary form travels in a string byte for byte.
QStringConverter::Encoding StringEncoding(TDFMFormat Format) {
  // Latin-1 maps bytes 0 to 255 to the characters of the same number and back, so byte E9 stays
  // one byte; UTF-8 would make it the two bytes C3 A9 and spoil the binary form. A string must
  // therefore be loaded with the format it was saved in.
  return Format == dfmBinary ? QStringConverter::Latin1 : QStringConverter::Utf8;
}

}  // namespace

void LoadDesignerFromString(TAdvCustomFormDesigner* Designer, const String& Text,
                            TDFMFormat Format) {
  TStringStream stream(Text, StringEncoding(Format));
  stream.SetPosition(0);
  Designer->LoadFromStream(stream, Format);
}

void SaveDesignerToString(TAdvCustomFormDesigner* Designer, TDFMFormat Format, String& Text) {
  // Cleared first, so a save that raises leaves an empty string instead of the old contents.
  Text.clear();
  TStringStream stream(String(), StringEncoding(Format));
  Designer->SaveToStream(stream, Format);
  stream.SetPosition(0);
  Text = stream.DataString();
}

}  // namespace orv
