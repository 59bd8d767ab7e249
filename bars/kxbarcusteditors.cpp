// The small windows the customizing window opens: the toolbar and category
// name dialog, the sub-menu editor, the add-item dialog and the group-items
// picker.
#include <algorithm>
#include <memory>

#include "bars/kxbarcustomform.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbarpopup.h"
#include "framework/uxclasses.h"
#include "platform/controls/graphics.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

namespace kxbarcusteditors {

// Runs the helper windows of toolbar customizing and hands their results back to the caller. The
// modal dialogs share one path: build the form, fill its controls, show it, and read the answer
// only after OK, with FormPtr freeing the form on the way out. The sub-menu editor is instead a
// single modeless window held in gEditor; it is tied to the item links it shows and goes away with
// their owner. The registration routine at the end pairs control and event names with the members
// of the dialogs.
const char* const kAddToolbar = "添加工具栏";
const char* const kRenameToolbar = "重命名工具栏";
const char* const kToolbarLabel = "工具栏名字(&T):";
const char* const kAddCategory = "添加类别";
const char* const kInsertCategory = "插入类别";
const char* const kRenameCategory = "重命名类别";
const char* const kCategoryLabel = "种类名字(&C):";
const char* const kOk = "确定";
const char* const kCancel = "取消";
const char* const kToolbarExists = "名称为 '%s' 的工具栏已经存在，请输入其它名称";
const char* const kSubMenuEditor = "子菜单编辑器";

// The literals are UTF-8 while the controls and MessageBoxA take ANSI text, so the conversion
// comes first and the translation lookup sees the converted string.
AnsiString EdT(const char* Utf8) { return uxTranslateString(Utf8ToAnsi(Utf8)); }

// The open sub-menu editor, or null. Each path that frees or releases the editor clears this
// pointer, so the next show request builds a new window instead of reusing one that is going away.
TkxBarSubMenuEditor* gEditor = nullptr;

// Frees a form made for one modal run.
struct FormFree {
  // A form is given up through Free instead of a plain delete, which is why unique_ptr needs its
  // own deleter here.
  void operator()(TCustomForm* Form) const { Form->Free(); }
};
// Owns a dialog for the length of one function: an early return, a normal return and an exception
// all free the form.
template <class F>
using FormPtr = std::unique_ptr<F, FormFree>;

// Without an open customizing window the form simply keeps the font it already has.
void UseCustomizingFont(TCustomForm* Form) {
  if (TkxBarCustomizingForm* f = kxBarCustomizingFormInstance()) Form->Font()->Assign(f->Font());
}

}  // namespace kxbarcusteditors

using namespace kxbarcusteditors;

// ---------------------------------------------------------------------------
// name dialog

void TkxBarNameEd::ENameChange(TObject*) { BOK->SetEnabled(!EName->Text().empty()); }

// Vetoes an OK that would give two toolbars the same name. Cancel, category names and a dialog
// without a manager pass unchecked, and so does a rename that leaves the bar's own name as it was
// (other == Bar). Returning false keeps the dialog open, with the typed text still there to
// correct.
bool TkxBarNameEd::CloseQuery() {
  if (!TForm::CloseQuery()) return false;
  if (ModalResult() != mrOk || Kind != nkToolbar || !Manager) return true;
  AnsiString name = EName->Text();
  TkxBar* other = Manager->BarByCaption(name);
  if (!other || other == Bar) return true;
  AnsiString text = EdT(kToolbarExists);
  // The translated message must still contain %s, because the position found is used directly for
  // the replacement.
  text.replace(text.find("%s"), 2, name);
  AnsiString title = Application ? Application->Title() : AnsiString();
  MessageBoxA(HandleAllocated() ? Handle() : nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
  return false;
}

// Name is both input and output: it is the text first shown, and it is overwritten only after OK.
// Bar is the bar being renamed, or null for a new one; CloseQuery needs it to tell a clash from
// the bar's own name.
bool kxBarShowNameDialog(AnsiString& Name, TkxBarNameKind Kind, TkxBarNameMode Mode, TkxBar* Bar,
                         TkxBarManager* Manager) {
  FormPtr<TkxBarNameEd> d(NewObject<TkxBarNameEd>(nullptr));
  UseCustomizingFont(d.get());
  d->Kind = Kind;
  d->Manager = Manager;
  d->Bar = Bar;
  if (Kind == nkToolbar) {
    d->SetCaption(EdT(Mode == nmRename ? kRenameToolbar : kAddToolbar));
    d->LName->SetCaption(EdT(kToolbarLabel));
  } else {
    // Insert has a caption of its own only for categories; for a toolbar, every mode but rename
    // reads as adding.
    d->SetCaption(EdT(Mode == nmRename ? kRenameCategory : Mode == nmInsert ? kInsertCategory : kAddCategory));
    d->LName->SetCaption(EdT(kCategoryLabel));
  }
  d->BOK->SetCaption(EdT(kOk));
  d->BCancel->SetCaption(EdT(kCancel));
  d->EName->SetText(Name);
  // Called directly so that the OK button matches the starting text: an empty Name opens the
  // dialog with OK disabled.
  d->ENameChange(nullptr);
  d->SetActiveControl(d->EName);
  if (d->ShowModal() != mrOk) return false;
  Name = d->EName->Text();
  return true;
}

// ---------------------------------------------------------------------------
// sub-menu editor

TkxBarSubMenuEditor* kxBarGetSubMenuEditor() { return gEditor; }

void kxBarCloseSubMenuEditor() {
  if (TkxBarSubMenuEditor* e = gEditor) {
    // The pointer is cleared before the form is freed, so code running during the destruction
    // already finds no editor.
    gEditor = nullptr;
    e->Free();
  }
}

// The menu is closed first, while FItemLinks can still lead to it. The free notification is then
// withdrawn so that the links' owner does not keep a reference to a destroyed form.
TkxBarSubMenuEditor::~TkxBarSubMenuEditor() {
  CloseMenu();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  if (gEditor == this) gEditor = nullptr;
}

void TkxBarSubMenuEditor::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
  Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style |= CS_OWNDC | CS_SAVEBITS;
  TkxBarCustomizingForm* f = kxBarCustomizingFormInstance();
  TCustomForm* owner = f && f->BarManager() ? f->BarManager()->OwnerForm() : nullptr;
  // For a popup window the parent handle means its owner, which keeps the editor above the
  // manager's form. Without a customizing window or a created form handle, the inherited parent
  // stays.
  if (owner && owner->HandleAllocated()) Params.WndParent = owner->Handle();
}

// Moves the editor to another menu. The old menu is closed before FItemLinks changes, since
// CloseMenu finds it through that field. Null means there is nothing left to edit: the editor
// gives up its global slot and releases itself, so the caller must not count on it afterwards.
void TkxBarSubMenuEditor::SetItemLinks(TkxBarItemLinks* Value) {
  if (Value == FItemLinks) return;
  CloseMenu();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  FLinksOwner = nullptr;
  FItemLinks = Value;
  if (!Value) {
    if (gEditor == this) gEditor = nullptr;
    Release();
    return;
  }
  // The links are not watched themselves; their owner is, if it is a component. Its removal then
  // arrives in Notification, which drops both pointers.
  FLinksOwner = dynamic_cast<TComponent*>(Value->Owner());
  if (FLinksOwner) FLinksOwner->FreeNotification(this);
}

// The owner of the links is being destroyed, so FItemLinks is dropped without calling CloseMenu,
// which would read through it. Release is used instead of Free because this call can come in the
// middle of other message handling.
void TkxBarSubMenuEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinksOwner) {
    FLinksOwner = nullptr;
    FItemLinks = nullptr;
    if (gEditor == this) gEditor = nullptr;
    Release();
  }
}

// Opens the edited menu directly below the editor's caption and then gives the editor the menu's
// width. It does nothing when the menu already has a control, so repeated activation does not
// create a second one.
void TkxBarSubMenuEditor::ShowMenu() {
  if (!FItemLinks || !HandleAllocated()) return;
  TkxBarManager* m = FItemLinks->BarManager();
  // a menu that could take the dragged item into itself (the sub item or one
  // of its items is being dragged) stays closed until the drag ends
  if (m && m->Dragging()) {
    TkxBarItem* dragged = m->DragItem();
    if (dragged && (FItemLinks->Owner() == dragged || FItemLinks->RefersTo(dragged))) return;
  }
  if (FItemLinks->BarControl()) return;
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(FItemLinks->CreateBarControl());
  if (!menu) return;
  RECT r;
  GetWindowRect(Handle(), &r);
  // The menu's top left corner goes to the editor's bottom left. With the editor at 100,200 to
  // 300,225 the menu starts at 100,225 and is told an owner height of 25.
  menu->SetBounds(r.left, r.bottom, menu->Width(), menu->Height());
  menu->SetOwnerHeight(r.bottom - r.top);
  kxBarShowSubMenu(menu);
  if (menu->HandleAllocated()) {
    RECT mr;
    GetWindowRect(menu->Handle(), &mr);
    // The width is read from the window after showing, and kept because WMGetMinMaxInfo2 holds the
    // editor to exactly this size.
    FMenuWidth = mr.right - mr.left;
    SetWindowPos(Handle(), nullptr, 0, 0, FMenuWidth, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TkxBarSubMenuEditor::CloseMenu() {
  if (FItemLinks && FItemLinks->BarControl())
    if (auto* menu = dynamic_cast<TkxBarSubMenuControl*>(FItemLinks->BarControl())) menu->CloseChain();
}

void TkxBarSubMenuEditor::WMActivate2(TMessage& Message) {
  TForm::Dispatch(Message);
  // Activation by mouse or by other means opens the menu; losing activation does not close it
  // here.
  if (LOWORD(Message.WParam) != WA_INACTIVE) ShowMenu();
}

// Minimum and maximum size are set to the same value, so the user can move the editor but not
// resize it away from the menu's width.
void TkxBarSubMenuEditor::WMGetMinMaxInfo2(TMessage& Message) {
  TForm::Dispatch(Message);
  if (!HandleAllocated()) return;
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  RECT r;
  GetWindowRect(Handle(), &r);
  POINT size{FMenuWidth, r.bottom - r.top};
  info->ptMinTrackSize = size;
  info->ptMaxTrackSize = size;
  info->ptMaxSize = size;
}

void TkxBarSubMenuEditor::WMWindowPosChanged2(TMessage& Message) {
  TForm::Dispatch(Message);
  if (!FItemLinks || !HandleAllocated()) return;
  TCustomkxBarControl* menu = FItemLinks->BarControl();
  if (!menu || !menu->HandleAllocated()) return;
  RECT r;
  GetWindowRect(Handle(), &r);
  // Keeps the open menu attached while the editor is dragged: only its position changes, without
  // activating it or altering its order among the windows.
  SetWindowPos(menu->Handle(), nullptr, r.left, r.bottom, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// A press on the close button takes the menu down before the default handling. Any other press in
// the frame first activates the editor, which leads through WMActivate2 to the menu being shown.
void TkxBarSubMenuEditor::WMNCLButtonDown(TMessage& Message) {
  if (Message.WParam == HTCLOSE) {
    CloseMenu();
    TForm::Dispatch(Message);
    return;
  }
  if (HandleAllocated()) SetActiveWindow(Handle());
  TForm::Dispatch(Message);
}

void TkxBarSubMenuEditor::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  Action = caFree;
  // The slot is cleared at once, so a show request made before the form is really freed creates a
  // new editor.
  if (gEditor == this) gEditor = nullptr;
}

// Switches customizing on, brings the commands page to the front and points the shared editor at
// Links. Null closes the editor instead.
void kxBarShowSubMenuEditor(TkxBarItemLinks* Links) {
  if (!Links) {
    kxBarCloseSubMenuEditor();
    return;
  }
  TkxBarManager* m = Links->BarManager();
  if (m) {
    m->SetCustomizing(true);
    // Asked again because the manager may not have entered customizing mode; the page is changed
    // only when it has.
    if (m->IsCustomizing())
      if (TkxBarCustomizingForm* f = kxBarCustomizingFormInstance()) f->PageControl->SetActivePage(f->TabSheet2);
  }
  if (!gEditor) {
    gEditor = NewObject<TkxBarSubMenuEditor>(nullptr);
    gEditor->SetCaption(EdT(kSubMenuEditor));
    // No client area is needed: the editor is just a caption bar, and the menu hanging below it
    // serves as its content.
    gEditor->SetClientHeight(0);
  }
  gEditor->SetItemLinks(Links);
  kxBarPumpMouseMessages();
  // The pumped messages can close the editor, which clears gEditor, so it is tested again.
  if (gEditor) gEditor->Show();
}

// ---------------------------------------------------------------------------
// add-item dialog

void TkxBarItemAddEditor::ComboBox1Change(TObject*) {
  int i = ComboBox1->ItemIndex();
  if (TClass cls = kxBarGetCustomizingItemClass(i)) Edit1->SetText(kxBarMakeUniqueItemName(Manager, cls));
}

void TkxBarItemAddEditor::FormShow(TObject*) {
  if (Edit1->CanFocus()) Edit1->SetFocus();
}

// Creates the item under the manager's owner, so it outlives this dialog. CreatedItem is set only
// after name, category and caption were all accepted; if one of them throws, the half-made item is
// freed and OK does not close the dialog.
void TkxBarItemAddEditor::BOkClick(TObject*) {
  TClass cls = kxBarGetCustomizingItemClass(ComboBox1->ItemIndex());
  if (!cls || !Manager) return;
  TComponent* owner = Manager->Owner();
  TkxBarItem* item = nullptr;
  try {
    item = dynamic_cast<TkxBarItem*>(cls->Create(owner));
    if (!item) throw EkxBarError("Cannot create " + AnsiString(cls->Name));
    item->SetName(Edit1->Text());
    item->SetCategory(ComboBox2->ItemIndex());
    item->SetCaption(Edit2->Text());
    kxBarDesignerModified(Manager);
  } catch (...) {
    if (item) item->Free();
    // A fresh name is proposed and the dialog stays open.
    ComboBox1Change(nullptr);
    return;
  }
  CreatedItem = item;
  SetModalResult(mrOk);
}

TkxBarItem* kxBarShowAddItemDialog(TkxBarManager* Manager, int Category) {
  if (!Manager) return nullptr;
  FormPtr<TkxBarItemAddEditor> d(NewObject<TkxBarItemAddEditor>(nullptr));
  UseCustomizingFont(d.get());
  d->Manager = Manager;
  TkxBarManagerCategories* cats = Manager->Categories();
  for (int i = 0; i < cats->Count(); ++i) d->ComboBox2->Items()->Add(cats->Get(i));
  // An index outside the list falls back to the first category, or to no selection if there are
  // none: with three categories, 7 becomes 0. The list is filled in category order, so BOkClick
  // can pass the combo index on as the category number.
  d->ComboBox2->SetItemIndex(Category >= 0 && Category < cats->Count() ? Category : (cats->Count() ? 0 : -1));
  for (int i = 0; i < kxBarCustomizingItemClassCount(); ++i)
    if (TClass cls = kxBarGetCustomizingItemClass(i)) d->ComboBox1->Items()->Add(cls->Name);
  d->ComboBox1->SetItemIndex(d->ComboBox1->Items()->Count() ? 0 : -1);
  d->ComboBox1Change(nullptr);
  if (d->ShowModal() != mrOk) return nullptr;
  // The pointer is copied out before d frees the form.
  return d->CreatedItem;
}

// ---------------------------------------------------------------------------
// group-items picker

namespace kxbarcusteditors {

// A row of the picker: a heading ("~" + text), or an item or group.
bool IsHeading(TListBox* List, int Index) {
  // The missing object is what settles it: an item whose caption is "~Open" carries its item as
  // object and is still an ordinary row.
  AnsiString s = List->Items()->Get(Index);
  return !s.empty() && s[0] == '~' && !List->Items()->Objects(Index);
}

// A one-pixel bitmap supplies a canvas for measuring without a window. Two pixels are added, so a
// text height of 13 gives rows of 15.
int RowHeightOf(TFont* Font) {
  TBitmap b;
  b.SetSize(1, 1);
  b.Canvas()->Font()->Assign(Font);
  return b.Canvas()->TextHeight("Qq") + 2;
}

}  // namespace kxbarcusteditors

static LRESULT kxBarGroupItemsListProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* list = dynamic_cast<TListBox*>(FindControl(Wnd));
  auto* form = list ? dynamic_cast<TfrmAddGroupItems*>(list->Owner()) : nullptr;
  WNDPROC old = form ? form->OldListProc() : nullptr;
  // Background erasing is answered without erasing: the rows and the
  // area below them are painted by the list.
  if (Msg == WM_ERASEBKGND) return 1;
  if (old) return CallWindowProcA(old, Wnd, Msg, WParam, LParam);
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// The handle must exist before the list's window procedure can be replaced. The old procedure is
// kept, since the new one forwards everything but background erasing to it.
void TfrmAddGroupItems::DoCreate() {
  if (lbGroupItems) {
    lbGroupItems->HandleNeeded();
    FOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(lbGroupItems->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&kxBarGroupItemsListProc)));
  }
  TForm::DoCreate();
}

// Puts the list's own procedure back while its window still exists, so later messages no longer
// look for a form that is being destroyed.
TfrmAddGroupItems::~TfrmAddGroupItems() {
  if (FOldProc && lbGroupItems && lbGroupItems->HandleAllocated())
    SetWindowLongPtrA(lbGroupItems->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldProc));
}

void TfrmAddGroupItems::Fill() {
  TkxBarManager* m = Group ? Group->BarManager() : nullptr;
  if (!m) return;
  lbGroupItems->Font()->Assign(m->Font());
  TStrings* rows = lbGroupItems->Items();
  rows->BeginUpdate();
  rows->Clear();
  // One group can only be the edited group itself, so the heading is added only when there is
  // another group to list.
  if (m->GroupCount() > 1) {
    rows->Add("~< Groups >");
    for (int i = 0; i < m->GroupCount(); ++i)
      if (m->GetGroup(i) != Group) rows->AddObject(m->GetGroup(i)->Name(), m->GetGroup(i));
  }
  for (int c = 0; c < m->Categories()->Count(); ++c) {
    std::vector<TkxBarItem*> items;
    m->GetVisibleItemsByCategory(c, items);
    // A category without visible items gets no heading.
    if (items.empty()) continue;
    rows->Add("~" + m->Categories()->Get(c));
    for (TkxBarItem* item : items) rows->AddObject(item->Caption(), item);
  }
  rows->EndUpdate();
}

void TfrmAddGroupItems::lbGroupItemsMeasureItem(TWinControl*, int, int& Height) {
  Height = RowHeightOf(lbGroupItems->Font());
}

// Headings are drawn without their "~". An item row is split in the middle, caption on the left
// and name on the right; a group row shows its name across the full width. Members already in the
// group get their text in the button face colour, selected or not.
void TfrmAddGroupItems::lbGroupItemsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = lbGroupItems->Canvas();
  c->Font()->Assign(lbGroupItems->Font());
  AnsiString text = lbGroupItems->Items()->Get(Index);
  if (IsHeading(lbGroupItems, Index)) {
    c->Brush()->SetColor(clBtnFace);
    c->Font()->SetColor(clBtnText);
    c->FillRect(Rect);
    c->TextRect(Rect, Rect.left + 2, Rect.top + 1, text.substr(1));
  } else {
    auto* member = static_cast<TComponent*>(lbGroupItems->Items()->Objects(Index));
    bool selected = State.Contains(odSelected);
    bool inGroup = Group && Group->IndexOf(member) >= 0;
    c->Brush()->SetColor(selected ? clHighlight : clWindow);
    c->Font()->SetColor(inGroup ? clBtnFace : selected ? clHighlightText : clWindowText);
    c->FillRect(Rect);
    AnsiString pad = "   ";
    if (auto* item = dynamic_cast<TkxBarItem*>(member)) {
      int middle = (Rect.left + Rect.right) / 2;
      c->TextRect(TRect{Rect.left, Rect.top, middle, Rect.bottom}, Rect.left, Rect.top + 1, pad + text);
      c->Pen()->SetColor(selected ? clHighlightText : clWindowText);
      c->MoveTo(middle, Rect.top);
      c->LineTo(middle, Rect.bottom);
      c->TextRect(TRect{middle + 1, Rect.top, Rect.right, Rect.bottom}, middle + 1, Rect.top + 1, pad + item->Name());
    } else {
      c->TextRect(Rect, Rect.left, Rect.top + 1, pad + text);
    }
  }
  // the rest of the list below the last row
  if (Index == lbGroupItems->Items()->Count() - 1 && lbGroupItems->HandleAllocated()) {
    TRect below{Rect.left, Rect.bottom, Rect.right, lbGroupItems->ClientHeight()};
    // Since the list's background is never erased, drawing the last row also paints the space
    // beneath it; a list filled to the bottom leaves nothing to paint.
    if (below.bottom > below.top) {
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(below);
    }
  }
}

// Appends the chosen items and groups to List without clearing it. Selected headings have no
// object and are passed over, so true means OK was pressed, not that something was added.
bool kxBarShowAddGroupItemsDialog(TkxBarGroup* Group, std::vector<TComponent*>& List) {
  if (!Group) return false;
  FormPtr<TfrmAddGroupItems> d(NewObject<TfrmAddGroupItems>(nullptr));
  d->Group = Group;
  d->Fill();
  if (d->ShowModal() != mrOk) return false;
  for (int i = 0; i < d->lbGroupItems->Items()->Count(); ++i)
    if (d->lbGroupItems->Selected(i))
      if (auto* c = static_cast<TComponent*>(d->lbGroupItems->Items()->Objects(i))) List.push_back(c);
  return true;
}

// Pairs each name with the member that holds the control or handles the event. The dialog code
// uses these controls without creating them, so a control added to a dialog needs its line here
// too.
void kxBarRegisterCustomizingEditors() {
  RegisterHandlers<TkxBarNameEd>([](THandlerBuilder<TkxBarNameEd>& h) {
    h.Field("LName", &TkxBarNameEd::LName);
    h.Field("EName", &TkxBarNameEd::EName);
    h.Field("BOK", &TkxBarNameEd::BOK);
    h.Field("BCancel", &TkxBarNameEd::BCancel);
    h.Handler("ENameChange", &TkxBarNameEd::ENameChange);
  });
  RegisterHandlers<TkxBarItemAddEditor>([](THandlerBuilder<TkxBarItemAddEditor>& h) {
    using D = TkxBarItemAddEditor;
    h.Field("Label1", &D::Label1);
    h.Field("Label2", &D::Label2);
    h.Field("Label3", &D::Label3);
    h.Field("Label4", &D::Label4);
    h.Field("ComboBox1", &D::ComboBox1);
    h.Field("ComboBox2", &D::ComboBox2);
    h.Field("Edit1", &D::Edit1);
    h.Field("Edit2", &D::Edit2);
    h.Field("BOk", &D::BOk);
    h.Field("BCancel", &D::BCancel);
    h.Handler("ComboBox1Change", &D::ComboBox1Change);
    h.Handler("BOkClick", &D::BOkClick);
    h.Handler("FormShow", &D::FormShow);
  });
  RegisterHandlers<TfrmAddGroupItems>([](THandlerBuilder<TfrmAddGroupItems>& h) {
    using D = TfrmAddGroupItems;
    h.Field("PButtons", &D::PButtons);
    h.Field("PList", &D::PList);
    h.Field("lbGroupItems", &D::lbGroupItems);
    h.Field("btnOk", &D::btnOk);
    h.Field("btnCancel", &D::btnCancel);
    h.Handler("lbGroupItemsDrawItem", &D::lbGroupItemsDrawItem);
    h.Handler("lbGroupItemsMeasureItem", &D::lbGroupItemsMeasureItem);
  });
}
