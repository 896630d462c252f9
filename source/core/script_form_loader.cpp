#include "source/core/script_form_loader.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "source/core/event_broker.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TScriptFormLoader, "atScript")

namespace {

// Held back until the whole form has been read.
bool IsHeldBack(const String& AName) {
  return SameIdentifier(AName, QStringLiteral("Position")) ||
         SameIdentifier(AName, QStringLiteral("BorderStyle"));
}

bool IsIdentChar(QChar C) { return C.isLetterOrNumber() || C == u'_'; }

}  // namespace

void SplitFailingProperty(const String& AMessage, String& AComponent, String& AEvent) {
  const qsizetype dot = AMessage.indexOf(u'.');
  AComponent.clear();
  AEvent.clear();
  if (dot < 0) return;
  qsizetype start = dot;
  while (start > 0 && IsIdentChar(AMessage[start - 1])) --start;
  AComponent = AMessage.mid(start, dot - start);
  qsizetype end = dot + 1;
  if (end < AMessage.size() && (AMessage[end].isLetter() || AMessage[end] == u'_'))
    while (end < AMessage.size() && IsIdentChar(AMessage[end])) ++end;
  AEvent = AMessage.mid(dot + 1, end - dot - 1);
}

TScriptFormLoader::TScriptFormLoader(IScriptBasedForm* AForm) : FForm(AForm) {
  FForm->SetOnReadState(Bind<&TScriptFormLoader::ReadStateHandler>(this));
}

TScriptFormLoader::~TScriptFormLoader() {
  // A later reading of the form (the designer's) must not call a loader that is gone.
  FForm->SetOnReadState(TNotifyEvent());
}

void TScriptFormLoader::LoadFormResource(const String& AFormRes, bool ALoadEvents) {
  TMemoryStream binary;
  {
    const QByteArray bytes = ObjectTextToBinary(AFormRes);
    binary.WriteBuffer(bytes.constData(), bytes.size());
    binary.SetPosition(0);
  }
  TReader reader(binary, 4096);
  FLastSearchedMethod.clear();
  if (ALoadEvents) {
    // The handler is only named here: left unresolved, the reader reports the property as an
    // error, which records the binding.
    reader.OnFindMethod = [this](TReader&, const String& AName, TMethod& AMethod, bool&) {
      FLastSearchedMethod = AName;
      AMethod = TMethod{};
    };
    reader.OnError = [this](TReader&, const String& AMessage, bool& AHandled) {
      if (FLastSearchedMethod.isEmpty()) return;
      String component, event;
      SplitFailingProperty(AMessage, component, event);
      FForm->GetSaveEvents()->Add(
          QStringLiteral("%1.%2=%3").arg(component, event, FLastSearchedMethod));
      FLastSearchedMethod.clear();
      AHandled = true;
    };
  }
  {
    FReader = &reader;
    auto unset = ScopeExit([this] { FReader = nullptr; });
    reader.ReadRootComponent(FForm->GetForm());
  }
  ApplySavedProperties(true);
}

void TScriptFormLoader::ReadStateHandler(TObject*) {
  BindSavedEvents();
  ApplySavedProperties(false);
}

void TScriptFormLoader::BindSavedEvents() {
  TComponent* form = FForm->GetForm();
  TatScript* script = FForm->GetRunScript();
  TatCustomScripter* scripter = script ? script->Scripter() : nullptr;
  TStrings* events = FForm->GetSaveEvents();
  for (int i = 0; i < events->Count(); ++i) {
    const String name = events->Names(i);
    const qsizetype dot = name.indexOf(u'.');
    const String component = dot < 0 ? name : name.left(dot);
    const String event = dot < 0 ? String() : name.mid(dot + 1);
    TObject* instance = nullptr;
    if (SameIdentifier(component, QStringLiteral("Self")))
      instance = form;
    else if (TComponent* owned = form->FindComponent(component))
      instance = owned;
    else if (!component.isEmpty() && SameIdentifier(component, form->Name()))
      // The reader names a failing event of the form itself by the form's name.
      instance = form;
    if (!instance || !scripter || event.isEmpty()) continue;
    // The form directive comes before the uses clause whose library defines an event's type:
    // such an event is bound once the unit is compiled.
    if (script->Compiling())
      if (const PPropInfo info = GetPropInfo(instance, event);
          info && info->PropType && !EventAdapters()->FindAdapter(info->PropType))
        continue;
    scripter->EventBroker()->SetEvent(instance, event, events->ValueFromIndex(i), scripter,
                                      epReplaceCall, script);
  }
}

void TScriptFormLoader::ApplySavedProperties(bool AHeldBack) {
  TStrings* props = FForm->GetSaveProps();
  for (int i = 0; i < props->Count(); ++i) {
    const String name = props->Names(i);
    if (name.isEmpty() || IsHeldBack(name) != AHeldBack) continue;
    ApplySavedProperty(name, props->ValueFromIndex(i));
  }
}

void TScriptFormLoader::ReportError(const String& AMessage) {
  // Not an unresolved handler: the reader's error handling decides (the loader's own handler
  // leaves it unhandled, so it is raised).
  FLastSearchedMethod.clear();
  if (FReader && FReader->Error(AMessage)) return;
  throw EReadError(AMessage);
}

void TScriptFormLoader::ApplySavedProperty(const String& AName, const String& AValue) {
  TComponent* form = FForm->GetForm();
  const PPropInfo info = GetPropInfo(form, AName);
  if (!info) {
    ReportError(QStringLiteral("Error reading %1.SaveProps: Property %2 does not exist")
                    .arg(form->Name().isEmpty() ? form->ClassName() : form->Name(), AName));
    return;
  }
  const PTypeInfo type = info->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar: SetOrdProp(form, info, StrToInt(AValue)); break;
    case tkEnumeration: {
      const int value = VarToEnum(Variant(AValue), type);
      // An unknown name would store an ordinal outside the enumeration.
      if (value < 0 || value >= GetEnumNameCount(type))
        throw EPropertyConvertError(
            QStringLiteral("Invalid property value %1 for %2").arg(AValue, AName));
      SetOrdProp(form, info, value);
      break;
    }
    case tkFloat: SetFloatProp(form, info, StrToFloat(AValue)); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(form, info, AValue); break;
    case tkSet: SetOrdProp(form, info, SetTextToMask(type, AValue)); break;
    case tkClass: SetObjectProp(form, info, form->FindComponent(AValue)); break;
    case tkVariant: {
      const Variant value(AValue);
      SetPropSlot(form, info, &value);
      break;
    }
    case tkInt64: SetInt64Prop(form, info, StrToInt64(AValue)); break;
    default: break;
  }
}

int64_t TScriptFormLoader::SetTextToMask(PTypeInfo ASetType, const String& AText) {
  if (AText.size() < 3) return 0;
  String text = AText;
  if (text.startsWith(u'[')) text.remove(0, 1);
  if (text.endsWith(u']')) text.chop(1);
  const PTypeInfo elementType = GetTypeData(ASetType)->CompType;
  uint32_t mask = 0;
  for (const String& part : text.split(u',')) {
    const String element = part.trimmed();
    const int value = elementType ? GetEnumValue(elementType, element) : -1;
    if (value < 0)
      throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(element));
    mask |= uint32_t(1) << (value % 32);
  }
  return int64_t(mask);
}

void LoadScriptFormResource(TatScript* AScript, TComponent* AForm) {
  IScriptBasedForm* form = AsScriptBasedForm(AForm);
  if (!form) RaiseInternalError(QStringLiteral("IScriptBasedForm not found in ScriptFormClass"));
  // The unit's own form runs the unit's routines: its events are bound to the unit while it
  // loads. The unit is not made the form's run script for good, which the form would free.
  form->SetRunScript(AScript);
  auto unbind = ScopeExit([form] { form->SetRunScript(nullptr); });
  TScriptFormLoader loader(form);
  TatCustomScripter* scripter = AScript->Scripter();
  loader.LoadFormResource(AScript->ScriptInfo()->FormResource(),
                          scripter && scripter->LoadFormEvents());
}

void BindScriptFormEvents(TatScript* AScript, TComponent* AForm) {
  IScriptBasedForm* form = AsScriptBasedForm(AForm);
  if (!form) return;
  form->SetRunScript(AScript);
  auto unbind = ScopeExit([form] { form->SetRunScript(nullptr); });
  TScriptFormLoader loader(form);
  loader.BindSavedEvents();
}

}  // namespace orv
