/*
 * Implements a notebook: a stack of client-aligned pages of which only the one at FPageIndex is
 * visible. FPages holds the pages in order; a page enters or leaves it through PageParented,
 * called when its parent changes or when its removal is notified. The Pages strings keep no text
 * of their own but read and edit the same pages by caption. After a change of order, membership or
 * index, ShowPage brings the visibility into line, except while loading, when Loaded does it at
 * the end.
 */
#include "platform/gui/extctrls_notebook.h"

#include "platform/gui/graphics.h"

#include <algorithm>

namespace orv {

// ---- Pages ---------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TPage, "ExtCtrls",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit))

// Only the notebook's page shows while designed too.
TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                csDoubleClicks,    csOpaque,       csNoDesignVisible};
  // A page starts hidden; ShowPage alone decides here which one becomes visible.
  SetVisible(false);
  SetAlign(alClient);
}

void TPage::SetParent(TWinControl* AParent) {
  // The old parent is read before the base call replaces it. Leaving comes before joining, and
  // setting the same notebook again does neither, so the page keeps its place.
  auto* before = Is<TNotebook>(Parent());
  TCustomControl::SetParent(AParent);
  if (before && before != AParent) before->PageParented(this, false);
  if (auto* after = Is<TNotebook>(AParent); after && after != before)
    after->PageParented(this, true);
}

// A designer sees the page's edge; at run time the page is plain.
void TPage::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (!ComponentState().Contains(csDesigning)) return;
  c->Pen()->SetStyle(psDash);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, Width(), Height());
}

// ---- The page captions ---------------------------------------------------------------------

class TNotebook::TPageAccess : public TStrings {
public:
  explicit TPageAccess(TNotebook* Notebook) : FNotebook(Notebook) {}
  int Count() const override { return FNotebook->PageCount(); }
  void Insert(int Index, const String& S) override {
    if (Index < 0 || Index > Count()) IndexError(Index);
    auto* page = new TPage(FNotebook);
    page->SetCaption(S);
    page->SetParent(FNotebook);
    // The new page joined at the end; move it to its place.
    auto& pages = FNotebook->FPages;
    // With A, B, C and Index 1, the joined list A, B, C, N becomes A, N, B, C. Index equal to the
    // old count leaves the page last.
    std::rotate(pages.begin() + Index, pages.end() - 1, pages.end());
    FNotebook->ShowPage();
  }
  void Delete(int Index) override {
    if (Index < 0 || Index >= Count()) IndexError(Index);
    // Nothing is erased here: the freed page drops out of FPages through PageParented. Clear
    // relies on this too, since its loop ends only when Count falls.
    FNotebook->PageAt(Index)->Free();
  }
  void Clear() override {
    while (Count() > 0) Delete(Count() - 1);
  }
  void Move(int CurIndex, int NewIndex) override {
    if (CurIndex < 0 || CurIndex >= Count()) IndexError(CurIndex);
    if (NewIndex < 0 || NewIndex >= Count()) IndexError(NewIndex);
    auto& pages = FNotebook->FPages;
    TPage* page = pages[size_t(CurIndex)];
    pages.erase(pages.begin() + CurIndex);
    // NewIndex is the place after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    pages.insert(pages.begin() + NewIndex, page);
    FNotebook->ShowPage();
  }

protected:
  String Get(int Index) const override {
    if (Index < 0 || Index >= Count()) IndexError(Index);
    return FNotebook->PageAt(Index)->Caption();
  }
  void Put(int Index, const String& S) override {
    if (Index < 0 || Index >= Count()) IndexError(Index);
    FNotebook->PageAt(Index)->SetCaption(S);
  }

private:
  // Not owned; the notebook creates this object and deletes it.
  TNotebook* FNotebook;
};

// ---- The notebook --------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TNotebook, "ExtCtrls",
  ORV_PROPERTY(ActivePage, ActivePage, SetActivePage).Stored(false),
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(PageIndex, PageIndex, SetPageIndex).Default(0),
  // The pages stream as children; the captions are reached here, not written twice.
  ORV_PROPERTY(Pages, Pages, SetPages).Stored(false),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnPageChanged, OnPageChanged, OnPageChanged),
  ORV_DRAG_PROPERTIES)

// A new notebook has one page, "Default".
TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner), FAccess(new TPageAccess(this)) {
  FControlStyle = TControlStyle{csClickEvents, csDoubleClicks, csOpaque};
  InitColor(clBtnFace, true);
  SetBounds(0, 0, 150, 150);
  FAccess->Add(QStringLiteral("Default"));
}

TNotebook::~TNotebook() {
  // The pages go with the notebook's children; the strings must not reach them after.
  DestroyHandle();
  while (!FPages.empty()) FPages.back()->Free();
  delete FAccess;
}

TStrings* TNotebook::Pages() const { return FAccess; }

void TNotebook::SetPages(TStrings* Value) { FAccess->Assign(Value); }

// Repeated reports are harmless: a page already listed is not added twice, and one already gone is
// not erased again.
void TNotebook::PageParented(TPage* Page, bool Joined) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (Joined && it == FPages.end()) FPages.push_back(Page);
  if (!Joined && it != FPages.end()) {
    const int index = int(it - FPages.begin());
    FPages.erase(it);
    if (ComponentState().Contains(csDestroying)) return;
    // Keeps the same page shown where possible. With index 2, removing page 0 gives index 1, the
    // same page. Removing page 2 of four keeps 2, so the next page moves up; removing page 2 of
    // three gives 1. An empty book ends at 0.
    if (index < FPageIndex || FPageIndex >= PageCount()) FPageIndex = std::max(0, FPageIndex - 1);
  }
  ShowPage();
}

// A page freed leaves the book (its parent is gone before the destructor could say so).
void TNotebook::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The loop below must return at its match, because PageParented erases from FPages and so
  // invalidates the iterators.
  if (Operation != opRemove) return;
  // By address: a page being destroyed no longer answers as a TPage.
  for (TPage* page : FPages)
    if (static_cast<TComponent*>(page) == AComponent) return PageParented(page, false);
}

void TNotebook::SetPageIndex(int Value) {
  // While loading, the pages may not have been read yet, so the value is kept unchecked and Loaded
  // puts it in range.
  if (ComponentState().Contains(csLoading)) {
    FPageIndex = Value;
    return;
  }
  if (Value < 0 || Value >= PageCount() || Value == FPageIndex) return;
  FPageIndex = Value;
  // The pages switch before the event, so a handler already sees the new one. An index out of
  // range or unchanged fires nothing.
  ShowPage();
  if (OnPageChanged) OnPageChanged(this);
}

String TNotebook::ActivePage() const {
  return FPageIndex >= 0 && FPageIndex < PageCount() ? PageAt(FPageIndex)->Caption() : String();
}

void TNotebook::SetActivePage(const String& Value) {
  const int index = FAccess->IndexOf(Value);
  // An unknown caption leaves the current page as it is.
  if (index >= 0) SetPageIndex(index);
}

void TNotebook::ShowPage() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  for (int i = 0; i < PageCount(); ++i) {
    TPage* page = PageAt(i);
    // Raised before it is shown, so it covers a former page further on in the loop that is not
    // hidden yet.
    if (i == FPageIndex) page->BringToFront();
    page->SetVisible(i == FPageIndex);
  }
}

void TNotebook::GetChildren(const TGetChildProc& Proc, TComponent*) {
  // Children are reported in page order rather than z-order, which BringToFront changes.
  for (TPage* page : FPages) Proc(page);
}

// The pages of the form file replace the default one.
void TNotebook::ReadState(TReader* Reader) {
  while (!FPages.empty()) FPages.back()->Free();
  // The default page must be gone by now, or it would stay as page 0 and shift the pages read
  // against the stored PageIndex.
  TCustomControl::ReadState(Reader);
}

void TNotebook::Loaded() {
  // The base call goes first, as ShowPage does nothing while csLoading is set.
  TCustomControl::Loaded();
  if (FPageIndex < 0 || FPageIndex >= PageCount()) FPageIndex = 0;
  ShowPage();
}

void NotebookHandlesNeeded(TNotebook* Notebook) {
  if (!Notebook) return;
  Notebook->HandleNeeded();
  // Hidden pages get their handles too, after the notebook that is their parent.
  for (int i = 0; i < Notebook->PageCount(); ++i) Notebook->PageAt(i)->HandleNeeded();
}

void RegisterNotebook() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TNotebook::StaticClass(), TPage::StaticClass()});
}

}  // namespace orv
