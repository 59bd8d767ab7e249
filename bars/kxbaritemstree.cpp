// The tree combo: a combo item whose drop-down is a tree of nodes framed
// with a size grip and a close button; choosing a node puts its text into
// the item. In menus a click opens a selection dialog with the same tree.
#include <algorithm>
#include <memory>

#include "bars/kxbaritemsext.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"
#include "treechart/dropdownhelpers.h"

namespace kxbaritemstree {

const char* const kOkCaption = "\xC8\xB7\xB6\xA8";      // 确定
const char* const kCancelCaption = "\xC8\xA1\xCF\xFB";  // 取消

// Falls back to the enhanced painter when there is no item, no manager or no painter class yet, so
// WndProc can use the result without a null check.
TkxBarItemControlPainterClass PainterOf(TkxBarItem* Item) {
  TkxBarManager* m = Item ? Item->BarManager() : nullptr;
  return m && m->PainterClass() ? m->PainterClass() : TkxBarItemControlEnhancedPainter::Instance();
}

// Right and bottom edges are outside: a rectangle from 10 to 20 holds x = 19 but not x = 20, and
// an empty one holds no point.
bool InRect(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// The tree combo's selection dialog, alive while it is shown.
class TTreeSelectDialog : public TObject {
 public:
  explicit TTreeSelectDialog(TkxBarTreeViewCombo* Item) : FItem(Item) {}
  void Execute();

 private:
  // Has the signature of a notify event, so Execute can hook it to the form's OnResize as well as
  // call it directly.
  void Layout(TObject*);
  TkxBarTreeViewCombo* FItem;
  TForm* FForm = nullptr;
  TkxBarTreeView* FTree = nullptr;
  TButton* FOk = nullptr;
  TButton* FCancel = nullptr;
  // Button width, button height and margin in pixels. Execute takes them from the dialog layout
  // helper before the first Layout, which would otherwise place everything with zeros.
  int FW = 0, FH = 0, FM = 0;
};

void TTreeSelectDialog::Layout(TObject*) {
  // Execute clears both pointers when it is done, so a resize that arrives while the form is being
  // freed does nothing.
  if (!FForm || !FTree) return;
  int cw = FForm->ClientWidth(), ch = FForm->ClientHeight();
  // The three margins lie left of the tree, between tree and buttons, and right of the buttons.
  // With a client width of 400, a button width of 75 and a margin of 8 the tree is 301 wide and
  // ends at 309, and the buttons start at 317. The lower bound of 10 keeps the size positive in a
  // tiny window.
  FTree->SetBounds(FM, FM, std::max(cw - FW - 3 * FM, 10), std::max(ch - 2 * FM, 10));
  FOk->SetBounds(cw - FM - FW, FM, FW, FH);
  FCancel->SetBounds(cw - FM - FW, 2 * FM + FH, FW, FH);
}

void TTreeSelectDialog::Execute() {
  // The deleter calls Free, so the form also goes when something below throws. It owns the tree
  // and both buttons, which go with it.
  std::unique_ptr<TForm, void (*)(TForm*)> form(new TForm(nullptr, 0), [](TForm* f) { f->Free(); });
  FForm = form.get();
  TkxBarTreeView* source = FItem->TreeView();
  if (FItem->AllowResizing()) {
    form->SetBorderStyle(bsSizeable);
    form->SetBorderIcons(TBorderIcons());
  } else {
    form->SetBorderStyle(bsDialog);
  }
  form->SetCaption(uxTranslateString(kxBarSelectItemCaption));
  if (TkxBarManager* m = FItem->BarManager()) form->Font()->Assign(m->Font());
  form->SetPosition(poScreenCenter);
  TkxBarSelectionDialogLayout lay(form->Font());
  FW = lay.ButtonWidth;
  FH = lay.ButtonHeight;
  FM = lay.Margin;
  // Created with DropDown false: this tree is an ordinary child window, its WndProc passes
  // messages straight on, and the combo's own tree pointer keeps naming the drop-down tree.
  FTree = new TkxBarTreeView(form.get(), FItem, false);
  FTree->SetParent(form.get());
  FTree->SetVisible(true);
  FTree->SetImages(source->Images());
  FTree->SetStateImages(source->StateImages());
  FTree->SetIndent(source->Indent());
  // The nodes here are copies, not the combo's nodes, so no node pointer may leave the dialog; the
  // choice travels back as text.
  FTree->Items()->Assign(source->Items());
  FTree->SetShowButtons(source->ShowButtons());
  FTree->SetShowLines(source->ShowLines());
  FTree->SetShowRoot(source->ShowRoot());
  FTree->SetSortType(source->SortType());
  FTree->SetBounds(FM, FM, 100, 100);
  // The drop-down size is applied to the client area, and the same measure is read back at the
  // end, so opening and closing without resizing leaves it unchanged.
  FTree->SetClientWidth(FItem->DropDownWidth());
  FTree->SetClientHeight(FItem->DropDownHeight());
  FOk = new TButton(form.get());
  FOk->SetParent(form.get());
  FOk->SetCaption(uxTranslateString(kOkCaption));
  FOk->SetModalResult(mrOk);
  FOk->SetDefault(true);
  FCancel = new TButton(form.get());
  FCancel->SetParent(form.get());
  FCancel->SetCaption(uxTranslateString(kCancelCaption));
  FCancel->SetModalResult(mrCancel);
  FCancel->SetCancel(true);
  // The reverse of the sum in Layout, so the first Layout call gives the tree the very width it
  // has now.
  form->SetClientWidth(FTree->Width() + FW + 3 * FM);
  form->SetClientHeight(FTree->Height() + 2 * FM);
  Layout(nullptr);
  // Hooked up only now, because Layout uses both buttons without checking them.
  if (FItem->AllowResizing()) form->OnResize = TNotifyEvent(this, &TTreeSelectDialog::Layout);
  if (FItem->FullExpand()) FTree->FullExpand();
  // Starts on the node that matches the item's text; without a match the first node gets the
  // focus.
  if (TTreeNode* n = FTree->FindNodeByText(FItem->Text())) FTree->SetSelected(n);
  else if (TTreeNode* first = FTree->Items()->GetFirstNode()) first->SetFocused(true);
  // The OK result comes from the button or from ChooseNode. In the second case the text is already
  // set, and SetText returns early on the equal value.
  if (form->ShowModal() == mrOk)
    if (TTreeNode* n = FTree->Selected()) FItem->SetText(n->Text());
  // a resized dialog resizes the drop-down too
  FItem->SetDropDownWidth(FTree->ClientWidth());
  // Outside the test for OK, so a new size is kept after Cancel too. It has to be read before the
  // form is freed.
  FItem->SetDropDownHeight(FTree->ClientHeight());
  FTree = nullptr;
  FForm = nullptr;
}

}  // namespace kxbaritemstree

using namespace kxbaritemstree;

// ===========================================================================
// TkxBarTreeView

TkxBarTreeView::TkxBarTreeView(TComponent* AOwner, TkxBarTreeViewCombo* Combo, bool DropDown)
    : TCustomTreeView(AOwner), FCombo(Combo), FDropDown(DropDown) {
  // Starts hidden; the selection dialog makes its own tree visible explicitly.
  SetVisible(false);
  SetReadOnly(true);
  SetBounds(0, 0, 150, 200);
}

// Clearing the nodes here matters: once the base destructor runs, C++ no longer dispatches to this
// class's Delete and the combo would not be told. The pointer test leaves the combo alone when the
// dialog's tree goes.
TkxBarTreeView::~TkxBarTreeView() {
  if (FCombo && FCombo->FTree == this) FCombo->FTree = nullptr;
  // the nodes go deepest first, each telling the combo
  Items()->Clear();
}

void TkxBarTreeView::CreateParams(TCreateParams& Params) {
  TCustomTreeView::CreateParams(Params);
  if (!FDropDown) return;
  // A pop-up window instead of a child, so the tree is not clipped to the bar it drops from.
  Params.Style = (Params.Style & ~DWORD(WS_CHILD | WS_TABSTOP)) | WS_POPUP;
  Params.ExStyle = (Params.ExStyle & ~DWORD(WS_EX_CLIENTEDGE)) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  // owned by the manager's form from the start: the tree's notices (selection,
  // deletion) go to its owner
  Params.WndParent = ParentWindow();
  // Used when DropDown had no bar window to hand over. The check for an existing handle avoids
  // creating the form's window as a side effect.
  if (!Params.WndParent && FCombo && FCombo->BarManager())
    if (TCustomForm* f = FCombo->BarManager()->OwnerForm(); f && f->HandleAllocated()) Params.WndParent = f->Handle();
}

void TkxBarTreeView::CreateWnd() {
  TCustomTreeView::CreateWnd();
  if (!FDropDown) return;
  // drawn as focused without taking the focus
  TMessage m{WM_SETFOCUS, 0, 0, 0};
  DefaultHandler(m);
}

// Ignores case and returns the first match in tree order, children before the next sibling; with
// two nodes of the same text the later one is never found. Null means no match.
TTreeNode* TkxBarTreeView::FindNodeByText(const AnsiString& Text) {
  for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNext())
    if (AnsiSameText(n->Text(), Text)) return n;
  return nullptr;
}

// Shared end of click, double click and Return. An OnCanSelectNode handler can refuse by clearing
// the flag, and then the window stays open.
void TkxBarTreeView::ChooseNode() {
  TTreeNode* node = Selected();
  if (!node || !FCombo) return;
  bool can = true;
  if (FCombo->OnCanSelectNode) FCombo->OnCanSelectNode(FCombo, node, can);
  if (!can) return;
  if (FDropDown) {
    // Done before HideAll, while the combo still has a current link to mark.
    if (TkxBarItemLink* l = FCombo->CurItemLink()) l->SourceLink()->MarkUsed(true);
    TkxBarTreeViewCombo* combo = FCombo;
    if (TkxBarManager* m = combo->BarManager()) m->HideAll();
    // Set after the menus have closed, and through the local pointer. Passing the node rather than
    // its text keeps the exact choice when several nodes share a text.
    combo->SetCurrentNode(node);
  } else {
    // The node belongs to the dialog's copy, so only its text is handed over; SetText then looks
    // up the matching node in the drop-down tree.
    FCombo->SetText(node->Text());
    if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(mrOk);
  }
}

// True on the label, icon or state icon only, so a click on an expand button or on empty space
// does not choose a node.
bool TkxBarTreeView::OnNodePart(int X, int Y) {
  THitTests h = GetHitTestInfoAt(X, Y);
  return h.Contains(htOnItem) || h.Contains(htOnIcon) || h.Contains(htOnLabel) || h.Contains(htOnStateIcon);
}

void TkxBarTreeView::Change(TTreeNode* Node) {
  TCustomTreeView::Change(Node);
  // while the item is edited the selection shows in its editor
  if (FDropDown && FCombo && Node && FCombo->FocusedItemLink()) FCombo->SetCurText(Node->Text());
}

void TkxBarTreeView::Delete(TTreeNode* Node) {
  // The combo must drop its pointer before the node is gone. Only the drop-down tree reports,
  // since the combo's current node belongs to it.
  if (FCombo && FDropDown) FCombo->ForgetNode(Node);
  TCustomTreeView::Delete(Node);
}

void TkxBarTreeView::DblClick() {
  TCustomTreeView::DblClick();
  if (!FCombo || !FCombo->ChooseByDblClick() || !HandleAllocated()) return;
  // The event carries no position, so the cursor is read and converted to client coordinates for
  // the hit test.
  POINT p;
  GetCursorPos(&p);
  TPoint c = ScreenToClient(TPoint{p.x, p.y});
  if (OnNodePart(c.x, c.y)) ChooseNode();
}

void TkxBarTreeView::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    ChooseNode();
    // Zero marks the key as handled, and the base class does not see it.
    Key = 0;
    return;
  }
  TCustomTreeView::KeyDown(Key, Shift);
}

void TkxBarTreeView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomTreeView::MouseUp(Button, Shift, X, Y);
  // The opposite test of ChooseByDblClick to the one in DblClick, so for a given setting only one
  // of the two mouse paths chooses.
  if (Button == mbLeft && FCombo && !FCombo->ChooseByDblClick() && OnNodePart(X, Y)) ChooseNode();
}

void TkxBarTreeView::SetCloseHot(bool Value) {
  // Hit tests arrive with nearly every mouse move; repainting the frame only on a change avoids
  // flicker.
  if (FCloseHot == Value) return;
  FCloseHot = Value;
  if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 0, 0);
}

void TkxBarTreeView::WndProc(TMessage& Message) {
  if (!FDropDown) {
    TCustomTreeView::WndProc(Message);
    return;
  }
  TkxBarItemControlPainterClass painter = PainterOf(FCombo);
  bool sizable = FCombo && FCombo->AllowResizing();
  switch (Message.Msg) {
    // On entry the first rectangle is the window, on exit the client area, which the painter
    // shrinks to make room for the frame. It is also the first member of the structure, so the
    // form of the message that passes a plain RECT works too.
    case WM_NCCALCSIZE: {
      auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
      TRect r(p->rgrc[0].left, p->rgrc[0].top, p->rgrc[0].right, p->rgrc[0].bottom);
      painter->CalcDropDownNonClient(Handle(), r, sizable, FCombo, FGripCorner);
      p->rgrc[0] = RECT{r.left, r.top, r.right, r.bottom};
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(Handle());
      painter->DrawDropDownNonClient(dc, Handle(), sizable, FGripRect, FCloseRect, FGripCorner, FCloseHot,
                                     FCloseTracking);
      ReleaseDC(Handle(), dc);
      Message.Result = 0;
      return;
    }
    case WM_NCHITTEST: {
      // The casts to short keep the sign: on a monitor left of the primary one the low word 0xFFF6
      // means x = -10, not 65526. The point stays in screen coordinates, so the grip and close
      // rectangles must hold those as well.
      TPoint p{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
      if (sizable && InRect(FGripRect, p)) {
        // A corner code makes Windows run its own sizing loop from the grip.
        Message.Result = kxCornerToHitTest(FGripCorner);
        return;
      }
      HWND capture = GetCapture();
      // The button does not light up while a window holds the mouse capture, unless that is
      // because of our own press on it.
      bool hot = (capture == nullptr || FCloseTracking) && InRect(FCloseRect, p);
      SetCloseHot(hot);
      if (hot) {
        // A non-client code, so that a press on the button arrives as WM_NCLBUTTONDOWN below.
        Message.Result = HTBORDER;
        return;
      }
      break;
    }
    case WM_NCLBUTTONDOWN:
      if (FCloseHot) {
        FCloseTracking = true;
        // With the capture the release comes here even when the mouse has left the button, and it
        // comes as the client message WM_LBUTTONUP.
        SetCapture(Handle());
        SendMessageA(Handle(), WM_NCPAINT, 0, 0);
        Message.Result = 0;
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (FCloseTracking) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this procedure.
        FCloseTracking = false;
        POINT c;
        GetCursorPos(&c);
        bool over = InRect(FCloseRect, TPoint{c.x, c.y});
        if (GetCapture() == Handle()) ReleaseCapture();
        // The menus close only if the release is still over the button; dragging off it cancels
        // the press and repaints the frame.
        if (over && FCombo && FCombo->BarManager()) FCombo->BarManager()->HideAll();
        else SendMessageA(Handle(), WM_NCPAINT, 0, 0);
        Message.Result = 0;
        return;
      }
      break;
    case WM_MOUSEACTIVATE:
      // A click must not activate the pop-up, so the form that owns it stays active.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_CAPTURECHANGED:
      FCloseTracking = false;
      SetCloseHot(false);
      break;
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE:
      SetCloseHot(false);
      break;
    case WM_GETMINMAXINFO: {
      TCustomTreeView::WndProc(Message);
      auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      mm->ptMinTrackSize = POINT{100, 100};
      return;
    }
    case TVM_SETIMAGELIST:
      TCustomTreeView::WndProc(Message);
      // A new image list can change the height the item needs (see GetHeight), so its controls are
      // rebuilt after the tree has taken the list.
      if (FCombo) FCombo->RebuildWindows();
      return;
    case TVM_SETITEMA: {
      TCustomTreeView::WndProc(Message);
      auto* item = reinterpret_cast<TVITEMA*>(Message.LParam);
      // When the native item behind the current node changes, for example because the node was
      // renamed, the combo's text has to follow.
      if (FCombo && FCombo->CurrentNode() && item && FCombo->CurrentNode()->ItemId() == item->hItem) {
        FCombo->SetRefreshing(true);
        FCombo->UpdateTextFromNode();
        FCombo->SetRefreshing(false);
      }
      return;
    }
    case WM_SYSCOLORCHANGE:
      TCustomTreeView::WndProc(Message);
      if (HandleAllocated()) RecreateWnd();
      return;
    default:
      break;
  }
  TCustomTreeView::WndProc(Message);
}

// ===========================================================================
// TkxBarTreeViewCombo

TkxBarTreeViewCombo::TkxBarTreeViewCombo(TComponent* AOwner) : TCustomkxBarCombo(AOwner) {
  SetShowEditor(false);
  FTree = new TkxBarTreeView(this, this, true);
}

TkxBarTreeViewCombo::~TkxBarTreeViewCombo() {
  TkxBarTreeView* t = FTree;
  // Cleared before Free, so that code reached while the tree goes, such as its destructor or
  // Notification, finds no tree here.
  FTree = nullptr;
  FCurrentNode = nullptr;
  if (t) t->Free();
}

// These properties live in the tree, not in the combo. Without a tree the getters return null,
// zero, false or stNone, and the setters do nothing.
TCustomImageList* TkxBarTreeViewCombo::Images() const { return FTree ? FTree->Images() : nullptr; }
void TkxBarTreeViewCombo::SetImages(TCustomImageList* Value) {
  if (FTree) FTree->SetImages(Value);
}
TCustomImageList* TkxBarTreeViewCombo::StateImages() const { return FTree ? FTree->StateImages() : nullptr; }
void TkxBarTreeViewCombo::SetStateImages(TCustomImageList* Value) {
  if (FTree) FTree->SetStateImages(Value);
}
int TkxBarTreeViewCombo::Indent() const { return FTree ? FTree->Indent() : 0; }
void TkxBarTreeViewCombo::SetIndent(int Value) {
  if (FTree) FTree->SetIndent(Value);
}
TTreeNodes* TkxBarTreeViewCombo::Items() const { return FTree ? FTree->Items() : nullptr; }
void TkxBarTreeViewCombo::SetItems(TTreeNodes* Value) {
  if (FTree) FTree->Items()->Assign(Value);
}
bool TkxBarTreeViewCombo::ShowButtons() const { return FTree && FTree->ShowButtons(); }
void TkxBarTreeViewCombo::SetShowButtons(bool Value) {
  if (FTree) FTree->SetShowButtons(Value);
}
bool TkxBarTreeViewCombo::ShowLines() const { return FTree && FTree->ShowLines(); }
void TkxBarTreeViewCombo::SetShowLines(bool Value) {
  if (FTree) FTree->SetShowLines(Value);
}
bool TkxBarTreeViewCombo::ShowRoot() const { return FTree && FTree->ShowRoot(); }
void TkxBarTreeViewCombo::SetShowRoot(bool Value) {
  if (FTree) FTree->SetShowRoot(Value);
}
TSortType TkxBarTreeViewCombo::SortType() const { return FTree ? FTree->SortType() : stNone; }
void TkxBarTreeViewCombo::SetSortType(TSortType Value) {
  if (FTree) FTree->SetSortType(Value);
}

void TkxBarTreeViewCombo::SetShowImageInEdit(bool Value) {
  if (FShowImageInEdit == Value) return;
  FShowImageInEdit = Value;
  RebuildWindows();
}

void TkxBarTreeViewCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkxBarCombo::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTree) {
    FTree = nullptr;
    FCurrentNode = nullptr;
  }
}

void TkxBarTreeViewCombo::SetText(const AnsiString& Value) {
  if (Value == Text()) return;
  if (IsLoading()) {
    // While loading, the nodes may not have been read yet, so the text is kept and Loaded applies
    // it.
    FLoadedText = Value;
    FHasLoadedText = true;
    return;
  }
  // Text without a matching node is still accepted and leaves the current node null. During a
  // refresh the text comes from the node itself, and a lookup could move to another node of the
  // same text.
  if (!FRefreshing && FTree) FCurrentNode = FTree->FindNodeByText(Value);
  TCustomkxBarCombo::SetText(Value);
}

void TkxBarTreeViewCombo::Loaded() {
  TCustomkxBarCombo::Loaded();
  if (!FHasLoadedText) return;
  FHasLoadedText = false;
  // Works only after the base Loaded has ended the loading state; before that SetText would just
  // store the text again.
  SetText(FLoadedText);
}

void TkxBarTreeViewCombo::UpdateTextFromNode() {
  bool saved = FRefreshing;
  FRefreshing = true;
  try {
    AnsiString wanted = FCurrentNode ? FCurrentNode->Text() : AnsiString();
    // Calls the base setter directly, so no lookup replaces the current node. Going from one
    // "North" node to another "North" leaves the text equal, and Change still reports the new
    // choice.
    if (wanted != Text()) TCustomkxBarCombo::SetText(wanted);
    else Change();
  } catch (...) {
    FRefreshing = saved;
    throw;
  }
  FRefreshing = saved;
  RepaintControls();
}

// A null node is allowed and empties the text.
void TkxBarTreeViewCombo::SetCurrentNode(TTreeNode* Node) {
  if (FCurrentNode == Node) return;
  FCurrentNode = Node;
  UpdateTextFromNode();
}

// Only the pointer is dropped; the item keeps showing the text of the deleted node.
void TkxBarTreeViewCombo::ForgetNode(TTreeNode* Node) {
  if (Node && Node == FCurrentNode) FCurrentNode = nullptr;
}

bool TkxBarTreeViewCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  // Claims Return in addition to the base keys, so that the tree's KeyDown can choose the node.
  return Key == VK_RETURN || TCustomkxBarCombo::CheckKeyForDropDownWindow(Key, Shift);
}

HWND TkxBarTreeViewCombo::GetDropDownWindow() {
  HWND w = TCustomkxBarCombo::GetDropDownWindow();
  if (w || !FTree) return w;
  // Handle creates the window on demand, so it is asked for only if the window exists or a parent
  // window is known.
  return FTree->HandleAllocated() || FTree->ParentWindow() ? FTree->Handle() : nullptr;
}

void TkxBarTreeViewCombo::DropDown(int X, int Y) {
  if (!FTree) return;
  TkxBarItemLink* link = CurItemLink();
  TCustomkxBarControl* bar = link ? link->BarControl() : nullptr;
  if (bar && bar->HandleAllocated()) {
    // Has to precede HandleNeeded, because CreateParams takes the parent window as the owner of
    // the pop-up.
    FTree->SetParentWindow(bar->Handle());
    FTree->Font()->SetHandle(kxBarCopyFontHandle(bar->Font()));
  }
  FTree->HandleNeeded();
  FTree->SetBounds(FTree->Left(), FTree->Top(), FDropDownWidth, FDropDownHeight);
  if (FFullExpand) FTree->FullExpand();
  AnsiString edited = GetCurText();
  // A difference means the editor holds text not yet accepted, so its node is selected if there is
  // one; otherwise the selection made in Activate stands.
  if (edited != Text())
    if (TTreeNode* n = FTree->FindNodeByText(edited)) FTree->SetSelected(n);
  if (!FTree->Selected())
    if (TTreeNode* first = FTree->Items()->GetFirstNode()) {
      first->SetFocused(true);
      first->MakeVisible();
    }
  if (TTreeNode* s = FTree->Selected()) s->MakeVisible();
  TCustomkxBarCombo::DropDown(X, Y);
}

void TkxBarTreeViewCombo::DrawInterior(TCanvas* Canvas, TkxBarItemLink* Link, const TRect& R) {
  TCustomImageList* images = Images();
  TCustomImageList* states = StateImages();
  if (!FShowImageInEdit || (!images && !states) || !Canvas || !FTree) {
    TCustomkxBarCombo::DrawInterior(Canvas, Link, R);
    return;
  }
  // While editing, the picture follows the tree's tentative selection; otherwise it follows the
  // accepted node.
  bool editing = Link && Link == FocusedItemLink();
  TTreeNode* node = editing ? FTree->Selected() : FCurrentNode;
  Canvas->FillRect(R);
  int x = R.left + 1;
  if (node && states && node->StateIndex() >= 0 && node->StateIndex() < states->Count()) {
    states->Draw(Canvas, x, R.top + (R.Height() - states->Height()) / 2, node->StateIndex(), true);
    x += states->Width();
  }
  if (images) {
    int i = -1;
    if (node && node->SelectedIndex() >= 0 && node->SelectedIndex() < images->Count()) i = node->SelectedIndex();
    else if (node && node->ImageIndex() >= 0 && node->ImageIndex() < images->Count()) i = node->ImageIndex();
    if (i >= 0) images->Draw(Canvas, x, R.top + (R.Height() - images->Height()) / 2, i, true);
    // The image's space is kept even when nothing was drawn, so texts line up. With both lists 16
    // wide, a valid state image and a left edge of 0, x ends at 36 and the text starts at 38.
    x += images->Width() + 3;
  }
  AnsiString text = editing ? GetCurText() : Text();
  RECT tr{x + 2, R.top, R.right - 2, R.bottom};
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  DrawTextA(Canvas->Handle(), text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TkxBarTreeViewCombo::DoClick() {
  TCustomkxBarCombo::DoClick();
  // An OnClick handler replaces the dialog, and a read-only item does not open it.
  if (OnClick || ReadOnly()) return;
  TTreeSelectDialog dialog(this);
  dialog.Execute();
}

// ===========================================================================
// TkxBarTreeViewComboControl

int TkxBarTreeViewComboControl::GetHeight() {
  int h = TCustomkxBarComboControl::GetHeight();
  auto* item = dynamic_cast<TkxBarTreeViewCombo*>(Item());
  if (!item || !item->ShowImageInEdit() || kxBarIsVerticalToolbar(FParent)) return h;
  int ih = 0;
  if (item->Images()) ih = item->Images()->Height();
  if (item->StateImages()) ih = std::max(ih, item->StateImages()->Height());
  // Six pixels are added to the taller of the two lists: with a base height of 22, images of 24
  // give 30, while images of 16 leave 22.
  return ih > 0 ? std::max(h, ih + 6) : h;
}

void TkxBarTreeViewComboControl::Activate(bool Flag) {
  TCustomkxBarComboControl::Activate(Flag);
  auto* item = dynamic_cast<TkxBarTreeViewCombo*>(Item());
  if (!item || !item->TreeView()) return;
  // The current node comes first, since a search by text could find another node of the same name.
  // Selecting it here makes the drop-down open on it.
  TTreeNode* n = item->CurrentNode() ? item->CurrentNode() : item->TreeView()->FindNodeByText(item->Text());
  if (n) item->TreeView()->SetSelected(n);
}
