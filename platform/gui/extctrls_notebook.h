#pragma once
// The notebook: a stack of pages of which one shows, chosen by index or by the page's caption.
// The pages are its own child controls (written inside it in form files, without names); the
// Pages strings name them and add or remove pages.

#include "platform/classes/strings.h"
#include "platform/gui/controls.h"

#include <vector>

namespace orv {

class TNotebook;

// One page: fills the notebook and holds controls.
class TPage : public TCustomControl {
  ORV_CLASS(TPage, TCustomControl)
public:
  explicit TPage(TComponent* AOwner);
  void SetParent(TWinControl* AParent) override;

protected:
  void Paint() override;
};

class TNotebook : public TCustomControl {
  ORV_CLASS(TNotebook, TCustomControl)
public:
  explicit TNotebook(TComponent* AOwner);
  ~TNotebook() override;

  // The captions of the pages. Adding a string adds a page; deleting one frees its page.
  TStrings* Pages() const;
  void SetPages(TStrings* Value);
  int PageIndex() const { return FPageIndex; }
  // An index outside the pages is ignored.
  void SetPageIndex(int Value);
  // The caption of the page showing; setting it shows the first page of that caption.
  String ActivePage() const;
  void SetActivePage(const String& Value);
  int PageCount() const { return int(FPages.size()); }
  TPage* PageAt(int Index) const { return FPages[size_t(Index)]; }

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }
  void ReadState(TReader* Reader) override;

  TNotifyEvent OnPageChanged;

  // Internal to the pages: one joined or left.
  void PageParented(TPage* Page, bool Joined);

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  class TPageAccess;
  void ShowPage();
  std::vector<TPage*> FPages;
  TPageAccess* FAccess;
  int FPageIndex = 0;
};

// Makes the window of every page, hidden ones included (what a page's controls need before it
// first shows).
void NotebookHandlesNeeded(TNotebook* Notebook);

void RegisterNotebook();

}  // namespace orv
