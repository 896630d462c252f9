// The form designer's commands: alignment, sizing, grid alignment, z-order, removal, the
// tab-order, alignment and size dialogs, whole-form streams and the clipboard.

#include "designer/design_overlay.h"
#include "designer/designer_dialogs.h"
#include "designer/designer_option_dialogs.h"
#include "designer/form_clipboard.h"
#include "designer/form_designer.h"
#include "designer/nonvisual_icons.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/textcodec.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace orv {

// ---- Geometry commands -------------------------------------------------------------------

void TAdvCustomFormDesigner::RefreshAndReport(const String& OperationName) {
  // With two or more controls selected, the single set of grab handles is left alone here and only
  // the multi-selection marks are redrawn.
  if (FControls.size() < 2) {
    if (TControl* primary = Control()) primary->Invalidate();
    if (FGrabHandles) FGrabHandles->Update(false);
  }
  DrawMultiGrabs();
  // Pending messages are dispatched here, so event handlers can run after the geometry has changed
  // but before the change is reported.
  if (Application) Application->ProcessMessages();
  MoveSizeControls();
  NotifyChange(OperationName);
}

namespace {

// One axis of AlignControls over the listed controls: Pos/Size read, Move writes the position.
template <class Pos, class Size, class Move>
void AlignAxis(const std::vector<TControl*>& Controls, TAlignMode Mode, int ParentExtent, Pos pos,
               Size size, Move move) {
  // An empty list has to stop here: lo and hi would keep their INT_MAX and INT_MIN seeds and the
  // arithmetic below would overflow.
  if (Controls.empty() || Mode == amNoChange) return;
  // lo and hi span the whole group. They are fixed before the first move, so moving one control
  // does not shift the target of the next.
  int lo = INT_MAX, hi = INT_MIN;
  for (TControl* c : Controls) {
    lo = std::min(lo, pos(c));
    hi = std::max(hi, pos(c) + size(c));
  }
  const bool several = Controls.size() >= 2;
  switch (Mode) {
    // The edge modes, centring on each other and spacing all need a second control to relate to; a
    // single control stays where it is.
    case amLeftTop:
      if (several)
        for (TControl* c : Controls) move(c, lo);
      break;
    case amCenters:
      // Each control is centred on the middle of the group. Positions 10 and 50 with sizes 20 and
      // 40 give lo 10, hi 90 and middle 50, so the controls go to 40 and 30.
      if (several)
        for (TControl* c : Controls) move(c, (lo + hi) / 2 - size(c) / 2);
      break;
    case amRightBottom:
      if (several)
        for (TControl* c : Controls) move(c, hi - size(c));
      break;
    case amSpace: {
      if (!several) break;
      std::vector<std::pair<int, TControl*>> ordered;
      for (TControl* c : Controls) ordered.emplace_back(pos(c), c);
      // Sorting by position keeps the visual order whatever the selection order was; controls at
      // the same position keep their selection order.
      std::stable_sort(ordered.begin(), ordered.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      const int first = ordered.front().first;
      // Spacing evens out the distance between leading edges, not the gaps between controls. The
      // division truncates, so the last control can shift a little: 10, 15 and 41 give step 15 and
      // end at 10, 25 and 40.
      const int step = (ordered.back().first - first) / int(ordered.size() - 1);
      for (size_t i = 0; i < ordered.size(); ++i) move(ordered[i].second, first + step * int(i));
      break;
    }
    // This mode works for a single control too. Every control gets the same offset, so the group
    // keeps its inner layout: with extent 200, lo 10 and hi 90 the offset is 60 - 10 = 50, and the
    // group then spans 60 to 140.
    case amWindowCenter:
      for (TControl* c : Controls) move(c, pos(c) + (ParentExtent + lo - hi) / 2 - lo);
      break;
    default: break;
  }
}

}  // namespace

// Each axis is handled on its own by AlignAxis. Locked controls neither move nor count towards the
// extent the others align to, and the primary control's parent supplies the client area for window
// centring.
void TAdvCustomFormDesigner::AlignControls(TAlignMode Hor, TAlignMode Ver) {
  if (!FActive) return;
  PruneSelection(Control(), true);
  if (FControls.empty()) return;
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (!IsLocked(c)) list.push_back(c);
  TWinControl* parent = Control()->Parent();
  const int width = parent ? parent->ClientWidth() : 0;
  const int height = parent ? parent->ClientHeight() : 0;
  AlignAxis(
      list, Hor, width, [](TControl* c) { return c->Left(); },
      [](TControl* c) { return c->Width(); }, [](TControl* c, int v) { c->SetLeft(v); });
  AlignAxis(
      list, Ver, height, [](TControl* c) { return c->Top(); },
      [](TControl* c) { return c->Height(); }, [](TControl* c, int v) { c->SetTop(v); });
  RefreshAndReport(QStringLiteral("Align"));
}

// Width and height are worked out separately over the unlocked controls. A locked control is not
// resized, and its size does not influence the smallest or largest value.
void TAdvCustomFormDesigner::SizeControls(TSizeMode WMode, int WValue, TSizeMode HMode,
                                          int HValue) {
  if (!FActive) return;
  PruneSelection(Control(), true);
  if (FControls.empty()) return;
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (!IsLocked(c)) list.push_back(c);
  // Returns the one size that all listed controls get on an axis. A mode other than smValue and
  // smToSmallest counts as largest: widths 40, 60 and 75 give 40 for smallest and 75 for largest.
  auto target = [&](TSizeMode mode, int value, auto get) {
    int result = mode == smToSmallest ? INT_MAX : INT_MIN;
    if (mode == smValue) return value;
    for (TControl* c : list)
      result = mode == smToSmallest ? std::min(result, get(c)) : std::max(result, get(c));
    return result;
  };
  // The check for an empty list keeps the INT_MAX or INT_MIN seed in target from being used as a
  // size.
  if (!list.empty() && WMode != smNoChange) {
    const int w = target(WMode, WValue, [](TControl* c) { return c->Width(); });
    for (TControl* c : list) c->SetWidth(w);
  }
  if (!list.empty() && HMode != smNoChange) {
    const int h = target(HMode, HValue, [](TControl* c) { return c->Height(); });
    for (TControl* c : list) c->SetHeight(h);
  }
  RefreshAndReport(QStringLiteral("Size"));
}

void TAdvCustomFormDesigner::AlignToGrid(TControl* TheControl) {
  if (!FActive || !IsValidControl(TheControl)) return;
  if (IsLocked(TheControl) || IsTransparent(TheControl) || IsProtected(TheControl)) return;
  const int step = FGridStep;
  // With a step of 8, position 11 leaves remainder 3 and goes to 8, while 12 leaves remainder 4
  // and goes to 16.
  auto nearest = [step](int v) {
    // Truncating division: a remainder of at least half a step goes up.
    return (v / step + (v % step >= step / 2 ? 1 : 0)) * step;
  };
  // Only the position snaps to the grid; the size is passed back unchanged.
  TheControl->SetBounds(nearest(TheControl->Left()), nearest(TheControl->Top()),
                        TheControl->Width(), TheControl->Height());
  if (FGrabHandles) FGrabHandles->Update(false);
  DrawMultiGrabs();
  MoveSizeControls();
  // While FHeldReports is above zero the caller is handling several controls and makes one report
  // for them itself.
  if (FHeldReports == 0) NotifyChange(QStringLiteral("Align"));
}

void TAdvCustomFormDesigner::AlignControlsToGrid() {
  bool aligned = false;
  {
    // The whole selection is one step: the controls' own reports wait for it.
    auto held = ScopedIncrement(FHeldReports);
    // The loop runs over a copy, so a selection change set off by a move cannot invalidate the
    // iteration.
    for (TControl* c : std::vector(FControls))
      if (!IsLocked(c)) {
        AlignToGrid(c);
        aligned = true;
      }
  }
  // This comes after the block has closed, when the hold on reports has been released again.
  if (aligned) NotifyChange(QStringLiteral("Align"));
}

void TAdvCustomFormDesigner::BringControlsToFront() {
  // Walking backwards puts the first selected control in front last, so it ends up topmost among
  // the selected ones and their order follows the selection.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (!dynamic_cast<TComponentContainer*>(*it)) (*it)->BringToFront();
  // Icons stay above the controls.
  if (TCustomForm* form = ParentForm())
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* container = dynamic_cast<TComponentContainer*>(form->Components(i)))
        container->BringToFront();
  Update();
}

void TAdvCustomFormDesigner::SendControlsToBack() {
  // The first selected control is sent back last and so ends up at the very bottom. Icons are
  // skipped, which keeps them from sinking below the controls.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (!dynamic_cast<TComponentContainer*>(*it)) (*it)->SendToBack();
  Update();
}

void TAdvCustomFormDesigner::RemoveSelectedControls() {
  std::vector<TComponent*> nonVisual;
  while (!FControls.empty()) {
    // The front entry is read afresh on each pass, because freeing a control can take further
    // entries out of FControls. Each pass must remove at least this entry or the loop would not
    // end.
    TControl* first = FControls.front();
    if (auto* container = dynamic_cast<TComponentContainer*>(first)) {
      // The component behind an icon is only noted here and freed after the loop, once the
      // selection has been emptied and its icon is gone.
      if (container->Component()) nonVisual.push_back(container->Component());
      DeleteControl(container);
      container->Free();
      continue;
    }
    first->Free();
    // Freeing removes it through the notification; a control that stays is dropped here.
    if (!FControls.empty() && FControls.front() == first) DeleteControl(first);
  }
  for (TComponent* component : nonVisual) component->Free();
  SelectionChange();
}

// ---- Dialogs -----------------------------------------------------------------------------

bool TAdvCustomFormDesigner::AlignDialog() {
  std::unique_ptr<TfrmAlign> dialog(new TfrmAlign(Application));
  bool result = false;
  try {
    // The result is set before aligning, so a failure inside AlignControls still returns true,
    // while a failure in ShowModal returns false.
    result = dialog->ShowModal() == mrOk;
    // The radio item indexes are cast straight to TAlignMode, so the item order in both groups has
    // to match the order of the enum.
    if (result)
      AlignControls(TAlignMode(dialog->rgrHorizontal->ItemIndex()),
                    TAlignMode(dialog->rgrVertical->ItemIndex()));
  } catch (const Exception&) {
    // The dialog's failures are absorbed; what was done stays.
  }
  return result;
}

bool TAdvCustomFormDesigner::SizeDialog() {
  std::unique_ptr<TfrmSize> dialog(new TfrmSize(Application));
  if (dialog->ShowModal() != mrOk) return false;
  auto mode = [](TRadioButton* a, TRadioButton* b, TRadioButton* c) {
    // The fourth choice, a typed value, has no button passed in: it is what remains when none of
    // the three is checked.
    return a->Checked() ? smNoChange : b->Checked() ? smToSmallest : c->Checked() ? smToLargest
                                                                                  : smValue;
  };
  const TSizeMode w = mode(dialog->rbtWNoChange, dialog->rbtWToSmallest, dialog->rbtWToLargest);
  const TSizeMode h = mode(dialog->rbtHNoChange, dialog->rbtHToSmallest, dialog->rbtHToLargest);
  // A text that is no whole number sizes nothing; the dialog was still confirmed.
  auto value = [](const String& text, bool& ok) {
    // An empty box counts as 0 and leaves ok untouched, unlike a text such as 12a, which clears ok
    // and so stops both axes from being sized.
    if (text.isEmpty()) return 0;
    bool good = false;
    const int v = text.toInt(&good);
    ok = ok && good;
    return v;
  };
  bool ok = true;
  // A box is parsed only if its axis uses a typed value, so stray text in an unused box cannot
  // block the other axis.
  const int wv = w == smValue ? value(dialog->edtWidth->Text(), ok) : 0;
  const int hv = h == smValue ? value(dialog->edtHeight->Text(), ok) : 0;
  if (ok) SizeControls(w, wv, h, hv);
  return true;
}

// Picks the container whose children the tab-order dialog lists: the selected windowed control, or
// the parent of a control that is not windowed. With no valid selection it is the form.
TWinControl* TAdvCustomFormDesigner::TabOrderContainer() {
  TCustomForm* form = ParentForm();
  TControl* primary = Control();
  if (!IsValidControl(primary)) return form;
  auto* container = dynamic_cast<TWinControl*>(primary);
  if (!container) container = primary->Parent();
  // A container without children has nothing to order, so the search climbs: with a childless
  // button selected on a panel, the panel is used.
  while (container && IsValidControl(container) && container->ControlCount() == 0 &&
         container->Parent())
    container = container->Parent();
  return IsValidControl(container) ? container : form;
}

std::vector<TWinControl*> TAdvCustomFormDesigner::TabOrderControls(TWinControl* Container) {
  std::vector<TWinControl*> all, result;
  if (!Container) return result;
  Container->GetTabOrderList(all);
  for (TWinControl* c : all) {
    // The list can also hold controls nested deeper. Tab order is relative to the parent, so only
    // direct children are kept.
    if (c->Parent() != Container) continue;
    // Grab handles and component icons belong to the designer, not to the form being designed, and
    // must not show up in its tab order.
    if (FGrabHandles && FGrabHandles->IsGrabHandle(c)) continue;
    if (dynamic_cast<TComponentContainer*>(c)) continue;
    result.push_back(c);
  }
  return result;
}

bool TAdvCustomFormDesigner::TabOrderDialog() {
  PruneSelection(Control(), false);
  const std::vector<TWinControl*> controls = TabOrderControls(TabOrderContainer());
  std::unique_ptr<TfrmTabOrder> dialog(new TfrmTabOrder(Application));
  // The control pointer travels with its row as the item object, so the rows can be reordered
  // without looking controls up by name afterwards.
  for (TWinControl* c : controls)
    dialog->lsbControls->Items()->AddObject(c->Name() + QStringLiteral(": ") + c->ClassName(), c);
  if (controls.empty()) dialog->btnOK->SetEnabled(false);
  else dialog->lsbControls->SetItemIndex(0);
  if (dialog->ShowModal() != mrOk) return false;
  TStrings* items = dialog->lsbControls->Items();
  // The final row number becomes the tab order: rows B, A, C give B 0, A 1 and C 2.
  for (int i = 0; i < items->Count(); ++i)
    static_cast<TWinControl*>(items->Objects(i))->SetTabOrder(i);
  NotifyChange(QStringLiteral("Tab Order"));
  return true;
}

bool TAdvCustomFormDesigner::OptionsDialog() {
  std::unique_ptr<TfrmDesignerOptions> dialog(new TfrmDesignerOptions(nullptr));
  dialog->SetDesigner(this);
  if (dialog->ShowModal() != mrOk) return false;
  dialog->Apply();
  return true;
}

bool TAdvCustomFormDesigner::EditControlLists(TListType DefaultList) {
  return EditDesignerControlLists(this, DefaultList);
}

TForm* TAdvCustomFormDesigner::AlignmentPaletteForm() {
  if (!FAPForm) {
    // FAPForm has to be assigned before SetAlignmentPalette is called, because that method only
    // stores the options while there is no palette form.
    FAPForm = new TfrmAlignmentPalette(this);
    SetAlignmentPalette(FAlignmentPalette);
  }
  return FAPForm;
}

void TAdvCustomFormDesigner::SetAlignmentPalette(TAlignmentPaletteOptions Value) {
  FAlignmentPalette = Value;
  // The cast relies on FAPForm being the TfrmAlignmentPalette that AlignmentPaletteForm creates.
  // Without a form, the stored options are applied when it is created.
  auto* palette = static_cast<TfrmAlignmentPalette*>(FAPForm);
  if (!palette) return;
  palette->SetFormStyle(Value.Contains(apStayOnTop) ? fsStayOnTop : fsNormal);
  palette->SetShowHint(Value.Contains(apShowHints));
  palette->SetFlatButtons(Value.Contains(apFlatButtons));
}

void TAdvCustomFormDesigner::ShowAlignmentPalette() {
  TForm* palette = AlignmentPaletteForm();
  palette->SetFormStyle(FAlignmentPalette.Contains(apStayOnTop) ? fsStayOnTop : fsNormal);
  // The handler gets the palette before it is shown, so it can still adjust it, for instance its
  // position.
  if (OnShowAlignmentPalette) OnShowAlignmentPalette(this, palette);
  palette->Show();
}

void TAdvCustomFormDesigner::HideAlignmentPalette() {
  if (FAPForm) FAPForm->Hide();
}

// ---- Whole-form streams ------------------------------------------------------------------

namespace {

// The designer never goes into the form's stream: it leaves the form's components while the
// form is written.
class TDesignerOutOfForm {
public:
  // FForm stays null when the designer is not owned by this form; then neither the constructor nor
  // the destructor touches the component list. Otherwise the destructor puts the designer back
  // even if writing throws.
  TDesignerOutOfForm(TComponent* Designer, TComponent* Form)
      : FDesigner(Designer), FForm(Designer->Owner() == Form ? Form : nullptr) {
    if (FForm) FForm->RemoveComponent(FDesigner);
  }
  ~TDesignerOutOfForm() {
    if (FForm) FForm->InsertComponent(FDesigner);
  }

private:
  TComponent* FDesigner;
  TComponent* FForm;
};

// Returns the stream's content from its current position as binary, converting text on the way. A
// binary stream of 100 bytes at position 20 yields the last 80.
QByteArray ReadRest(TStream& Stream, TDFMFormat Format) {
  if (Format == dfmText) {
    TMemoryStream converted;
    ObjectTextToBinary(Stream, converted);
    return converted.Bytes();
  }
  return Stream.ReadBytes(Stream.Size() - Stream.Position());
}

}  // namespace

void TAdvCustomFormDesigner::SaveToStream(TStream& Stream, TDFMFormat DFMFormat) {
  TCustomForm* form = ParentForm();
  if (!form) return;
  std::vector<TComponent*> selection;
  // The selection is remembered by component, not by icon: the icons are destroyed below and
  // created anew, so pointers to them would dangle.
  for (TControl* c : FControls) {
    auto* container = dynamic_cast<TComponentContainer*>(c);
    selection.push_back(container ? container->Component() : c);
  }
  ++FUpdatingSelection;
  // Runs on every exit, including a failed write. The inner block has ended by then, so the
  // designer is back among the form's components before icons and selection are rebuilt; the
  // selection counter drops last.
  auto restore = ScopeExit([&] {
    if (FActive) {
      CreateContainers();
      LoadContainerPositions();
    }
    FControls.clear();
    for (TComponent* component : selection)
      if (component) AddComponent(component);
    --FUpdatingSelection;
  });
  SetControl(nullptr);
  // Icon positions must be saved while the icons still exist; the restore step above reads them
  // back for the new ones.
  SaveContainerPositions();
  DestroyContainers();
  // The form is written to memory first, so a failure while writing it leaves the caller's stream
  // untouched. The text format also needs the finished binary as its source.
  TMemoryStream binary;
  {
    TDesignerOutOfForm out(this, form);
    form->SetActiveControl(nullptr);
    const TPoint shown{form->Left(), form->Top()};
    // The stream should hold the designed place, not where the form happens to be shown. A form
    // shown at 300,200 with a designed place of 0,0 is written as 0,0 and then moved back to
    // 300,200.
    MoveFormForStream(form, FDesignedPlace.value_or(shown));
    auto back = ScopeExit([&] { MoveFormForStream(form, shown); });
    TWriter writer(binary);
    writer.WriteDescendent(form, FAncestor);
  }
  if (DFMFormat == dfmBinary) {
    Stream.WriteBytes(binary.Bytes());
  } else {
    // Writing left the position at the end; the converter reads from the current position, so it
    // has to be rewound.
    binary.SetPosition(0);
    ObjectBinaryToText(binary, Stream);
  }
}

void TAdvCustomFormDesigner::LoadFromStream(TStream& Stream, TDFMFormat DFMFormat) {
  TCustomForm* form = ParentForm();
  if (!form) return;
  // Converting first: text that is not a form text fails before the form is touched.
  const QByteArray binary = ReadRest(Stream, DFMFormat);
  DestroyContainers();
  // Icons and design state come back even if reading throws, so a failed load does not leave an
  // active designer without them.
  auto finish = ScopeExit([&] {
    if (FActive) {
      CreateContainers();
      LoadContainerPositions();
      UpdateDesignState();
    }
    form->Invalidate();
  });
  if (FClearBeforeLoad) ClearForm();
  TMemoryStream memory(binary);
  TFDReader reader(memory, OnReadError);
  form->SetName(String());
  const TPoint shown{form->Left(), form->Top()};
  reader.ReadRootComponent(form);
  // When a designed place is tracked, the position just read becomes that place and the form
  // returns to where it was shown: shown at 300,200 and read as 10,20, it keeps 10,20 only in
  // FDesignedPlace. Otherwise the form stays at the position read.
  if (FDesignedPlace) {
    FDesignedPlace = TPoint{form->Left(), form->Top()};
    MoveFormForStream(form, shown);
  }
}

void TAdvCustomFormDesigner::MoveFormForStream(TCustomForm* Form, const TPoint& Place) {
  if (Form->Left() == Place.X && Form->Top() == Place.Y) return;
  // The flag is up only while SetBounds runs, so code reacting to the move can tell it from a real
  // change of place. The guard lowers it even if a handler throws.
  FMovingFormForStream = true;
  auto done = ScopeExit([this] { FMovingFormForStream = false; });
  Form->SetBounds(Place.X, Place.Y, Form->Width(), Form->Height());
}

void TAdvCustomFormDesigner::SaveComponentToStream(TStream& Stream, TComponent* Component,
                                                   TDFMFormat DFMFormat) {
  TCustomForm* form = ParentForm();
  if (!form || !Component) return;
  TMemoryStream binary(ComponentToBinary(form, Component));
  if (DFMFormat == dfmBinary) Stream.WriteBytes(binary.Bytes());
  else ObjectBinaryToText(binary, Stream);
}

TComponent* TAdvCustomFormDesigner::LoadComponentFromStream(TStream& Stream,
                                                            TComponent* Component,
                                                            TDFMFormat DFMFormat) {
  TCustomForm* form = ParentForm();
  if (!form) return nullptr;
  TMemoryStream memory(ReadRest(Stream, DFMFormat));
  TFDReader reader(memory, OnReadError);
  // References between components are collected while reading and resolved by FixupReferences once
  // the component is complete, since a property may name something read later. The guard closes
  // the bracket on failure too.
  reader.BeginReferences();
  auto referenced = ScopeExit([&reader] { reader.EndReferences(); });
  reader.SetRoot(form);
  reader.SetOwner(form);
  // The loaded component goes into the current design control, unless that is the very component
  // being read, which would then become its own parent.
  reader.SetParent(FDesignControl && FDesignControl != Component ? FDesignControl : form);
  reader.ReadSignature();
  TComponent* result = reader.ReadComponent(Component);
  reader.FixupReferences();
  return result;
}

String TAdvCustomFormDesigner::GetComponentProperties(TComponent* AComponent) {
  if (!AComponent) return {};
  TMemoryStream binary;
  binary.WriteComponent(AComponent);
  return ObjectBinaryToText(binary.Bytes());
}

void TAdvCustomFormDesigner::SetComponentProperties(TComponent* AComponent,
                                                    const String& Props) {
  if (!AComponent) return;
  // The text is converted in full before the component is touched, so malformed text fails without
  // changing any property.
  TMemoryStream binary(ObjectTextToBinary(Props));
  binary.ReadComponent(AComponent);
}

String TAdvCustomFormDesigner::FormData() {
  TStringStream stream;
  SaveToStream(stream, dfmText);
  return stream.DataString();
}

void TAdvCustomFormDesigner::SetFormData(const String& Value) {
  TStringStream stream(Value);
  LoadFromStream(stream, dfmText);
}

void TAdvCustomFormDesigner::SaveToDFM(const String& FileName, TDFMFormat DFMFormat) {
  if (!ParentForm()) return;
  // The file is written only after the whole form has been streamed to memory, so a failure while
  // streaming leaves an existing file as it was.
  TMemoryStream memory;
  SaveToStream(memory, DFMFormat);
  WriteFileAtomic(FileName, memory.Bytes());
}

void TAdvCustomFormDesigner::LoadFromDFM(const String& FileName, TDFMFormat DFMFormat) {
  if (!ParentForm()) return;
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file, DFMFormat);
}

void TAdvCustomFormDesigner::ClearForm() {
  TCustomForm* form = ParentForm();
  if (!form) return;
  const bool wasActive = FActive;
  SetActive(false);
  auto reactivate = ScopeExit([this, wasActive] { SetActive(wasActive); });
  // Freeing one component can free others, so the index is checked again on each pass. If freeing
  // index 9 of ten also takes 8 and 7, those two passes are skipped and the loop goes on at 6.
  for (int i = form->ComponentCount() - 1; i >= 0; --i) {
    if (i >= form->ComponentCount()) continue;
    TComponent* component = form->Components(i);
    // The designer may itself be owned by the form and must survive its own command.
    if (component != this) component->Free();
  }
}

// ---- Layout file -------------------------------------------------------------------------

void TAdvCustomFormDesigner::SaveToFile(const String& FileName) {
  TCustomForm* form = ParentForm();
  if (!form) return;
  TFormLayout layout(form, this);
  layout.OnSaveControl = OnSaveControl;
  layout.SaveToFile(FileName);
}

void TAdvCustomFormDesigner::LoadFromFile(const String& FileName) {
  TCustomForm* form = ParentForm();
  if (!form) return;
  // The icons and grab handles go and come back around the new controls.
  const bool wasActive = FActive;
  SetActive(false);
  auto reactivate = ScopeExit([this, wasActive] { SetActive(wasActive); });
  // Declared after the guard, so the layout object is destroyed before the designer is switched
  // back on.
  TFormLayout layout(form, this);
  layout.OnLoadControl = OnLoadControl;
  layout.LoadFromFile(FileName);
}

// ---- Clipboard ---------------------------------------------------------------------------

bool TAdvCustomFormDesigner::CanPaste() const {
  return CanPasteComponents(Clipboard()->AsText());
}

void TAdvCustomFormDesigner::CopyToClipboard() {
  TCustomForm* form = ParentForm();
  PruneSelection(Control(), false);
  if (!form || FControls.empty()) return;
  std::vector<TComponent*> nonVisual;
  // Icons leave the selection so that the components behind them are copied instead. The loop
  // needs a copy of the list because DeleteControl changes FControls.
  for (TControl* c : std::vector(FControls))
    if (auto* container = dynamic_cast<TComponentContainer*>(c)) {
      if (container->Component()) nonVisual.push_back(container->Component());
      DeleteControl(container);
    }
  // Puts the icons back into the selection on every exit, looking each one up by its component
  // because CreateContainers may have made a new one.
  auto restore = ScopeExit([&] {
    if (FActive) {
      CreateContainers();
      LoadContainerPositions();
    }
    for (TComponent* component : nonVisual) AddControl(FindComponentContainer(component));
  });
  SaveContainerPositions();
  // A control travels inside its selected parent, once.
  std::vector<TComponent*> copied;
  for (TControl* c : FControls) {
    bool insideSelected = false;
    // All ancestors are checked, not just the parent: with a panel and a button anywhere inside it
    // selected, only the panel is written, and the button comes along as its child.
    for (TControl* p = c->Parent(); p; p = p->Parent())
      if (ControlIndex(p) >= 0) insideSelected = true;
    if (!insideSelected) copied.push_back(c);
  }
  // Nested controls also leave the selection and are not put back. Afterwards it holds just what
  // was copied, which is what CutToClipboard then removes.
  for (TControl* c : std::vector(FControls))
    if (std::find(copied.begin(), copied.end(), c) == copied.end()) DeleteControl(c);
  copied.insert(copied.end(), nonVisual.begin(), nonVisual.end());
  String text;
  for (TComponent* component : copied) {
    // Each component is written as its own object text with its extras directly behind it; on
    // pasting, the callback given to PasteComponents reads them back through ReadComponentExtras.
    text += ComponentsToText(form, {component});
    TMemoryStream extras;
    TWriter writer(extras);
    WriteComponentExtras(writer, component);
    if (extras.Size() > 0) text += ObjectBinaryToText(extras.Bytes());
    if (OnCopyComponent) OnCopyComponent(this, component);
  }
  // The clipboard is set once, at the end, so a failure part of the way through leaves its
  // previous content in place.
  Clipboard()->SetAsText(text);
}

void TAdvCustomFormDesigner::CutToClipboard() {
  // Copying comes first: if it throws, nothing has been removed yet.
  CopyToClipboard();
  RemoveSelectedControls();
  NotifyChange(QStringLiteral("Cut"));
}

void TAdvCustomFormDesigner::PasteFromClipboard() {
  TCustomForm* form = ParentForm();
  const String text = Clipboard()->AsText();
  if (!form || text.isEmpty()) return;
  TControl* primary = Control();
  TWinControl* target = nullptr;
  if (IsValidControl(primary)) {
    target = dynamic_cast<TWinControl*>(primary);
    if (!target) target = primary->Parent();
  }
  // Climbs to the nearest control that accepts children: with a button selected on a panel, the
  // paste goes into the panel. If none is found, the form is the target.
  while (target && IsValidControl(target) &&
         !target->ControlStyle().Contains(csAcceptsControls))
    target = target->Parent();
  if (!target || !IsValidControl(target)) target = form;
  // The old selection is dropped so that the pasted components, added one by one below, form the
  // new one.
  SetControl(nullptr);
  FChangedNames->Clear();
  // Refreshes the designer if PasteComponents throws. After success it is dismissed, because the
  // method ends with its own Update.
  auto failed = ScopeExit([this] { Update(); });
  const std::vector<TComponent*> pasted =
      PasteComponents(form, target, text, FChangedNames, OnReadError,
                      [this](TParser& AText, TComponent* AComponent, TStrings* AChangedNames) {
                        ReadComponentExtras(AText, AComponent, AChangedNames);
                      });
  failed.Dismiss();
  for (TComponent* component : pasted) {
    if (OnPasteComponent) OnPasteComponent(this, component);
    // An inactive designer still raises the paste event, but design state, selection and icons are
    // set up only while it is active.
    if (!FActive) continue;
    if (auto* control = dynamic_cast<TControl*>(component)) {
      if (!IsProtected(control)) control->SetDesigning(true, true);
      if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->HandleNeeded();
      AddControl(control);
    } else {
      // A component that is not a control needs an icon before it can be selected, so the icons
      // are created first and the one for this component is then looked up.
      CreateContainers();
      if (TComponentContainer* container = FindComponentContainer(component)) {
        // The icon moves to the design position kept for the component; its size stays as created.
        container->SetBounds(DesignLeftOf(component), DesignTopOf(component), container->Width(),
                             container->Height());
        container->UpdateContainer();
        AddControl(container);
      }
    }
  }
  NotifyChange(QStringLiteral("Paste"));
  Update();
}

}  // namespace orv
