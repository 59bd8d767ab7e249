// The concrete item kinds of the bar library (buttons, edits, combos, sub
// items, list and container items) and the item controls that show them.
#pragma once
#include <map>

#include "bars/kxbar.h"
#include "platform/controls/stdctrls.h"

// Declared ahead because the combo item holds a pointer to its list box, and the list box in turn
// names the combo's control, both defined further down.
class TkxBarDropDownListBox;
class TkxBarComboControl;

// ===========================================================================
// Item kinds
// ===========================================================================

// An item whose control hosts an in-place editor; holds Text.
class TkxBarWindowItem : public TkxBarItem {
  PV_CLASS(TkxBarWindowItem, TkxBarItem)
 public:
  explicit TkxBarWindowItem(TComponent* AOwner) : TkxBarItem(AOwner) {}
  AnsiString Text() const { return FText; }
  // Virtual because string combos replace it, having a list index to consider besides the text.
  virtual void SetText(const AnsiString& Value);
  // The text of the focused link's editor, else Text.
  AnsiString GetCurText();
  void SetCurText(const AnsiString& Value);
  TkxBarItemLink* FocusedItemLink() const;
  virtual void ActivateEditor(bool VisibleOnly);
  bool NoEditor() const { return FNoEditor; }
  // A shortcut therefore never clicks an editor item: TkxBarItemLinks::ProcessShortCut passes over
  // it and tries ProcessDropDownShortCut instead.
  bool CanClicked() const override { return false; }

  virtual void Change();
  virtual void CurChange();
  virtual void Enter();
  virtual void Exit();
  // Key is passed by reference, so a handler can change it for the code that follows.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);

  TNotifyEvent OnChange, OnCurChange, OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  AnsiString FText;
  // Stored in the negative; combos offer it the other way round as ShowEditor.
  bool FNoEditor = false;
};

// A clickable item with its own down state, group and optional drop-down menu. Its paint style is
// the default for its links: TkxBarItemLink::PaintStyle asks for it whenever the link has no style
// of its own.
class TkxBarButton : public TkxBarItem {
  PV_CLASS(TkxBarButton, TkxBarItem)
 public:
  explicit TkxBarButton(TComponent* AOwner) : TkxBarItem(AOwner) {}
  TkxBarButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TkxBarButtonStyle Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value) override;
  bool GetDown() const override { return FDown; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  // The pop-up menu of a drop-down button.
  TkxBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  // The menu is kept as a plain pointer and this class has no owning member for it, so the pointer
  // must be dropped if the menu goes first.
  void SetDropDownMenu(TkxBarPopupMenu* Value);
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool Value);
  bool CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  // Only stores the flag and notifies no control, unlike the setters defined outside the class,
  // which have room for further work.
  void SetCloseSubMenuOnClick(bool V) { FCloseSubMenuOnClick = V; }
  bool UnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(bool V) { FUnclickAfterDoing = V; }
  bool Lowered() const { return FLowered; }
  void SetLowered(bool Value);
  TkxBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TkxBarPaintStyle Value);

  virtual void ButtonStyleChanged();
  virtual bool HasPaintStyle() const { return true; }
  virtual void DownChanged();
  virtual void DropDownEnabledChanged();
  virtual void PaintStyleChanged();
  // Shows the drop-down menu at a screen point (the pop-up menu part).
  virtual void DropDown(TkxBarItemControl* Control, const TPoint& P, bool ByMouse);

  bool CanUseAccel(TkxBarItemLink* Link) const override;
  // Called by TkxBarItemLinks::ProcessShortCut when the shortcut is the button's own. Handlers run
  // inside this call and may change the bars.
  void DirectClick() override;
  // Asked by TkxBarItemLink::SetItem before the button is put into an item's menu, so that an item
  // cannot come to contain itself.
  bool RefersTo(const TObject* Obj) const override;
  // Tried only after the button's own shortcut failed to match; true ends the search through the
  // bars.
  bool ProcessDropDownShortCut(TShortCut ShortCut) override;
  // The place where a component learns that another one, such as the drop-down menu, is being
  // removed.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TkxBarButtonStyle FButtonStyle = bsDefault;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  TkxBarPopupMenu* FDropDownMenu = nullptr;
  bool FDropDownEnabled = true;
  bool FCloseSubMenuOnClick = true;
  bool FUnclickAfterDoing = true;
  bool FLowered = false;
  TkxBarPaintStyle FPaintStyle = TkxBarPaintStyle::psStandard;
};


// Holds the settings that every link to this edit shares, while the text being typed belongs to
// the control of a single link. A link can override the width but not the other settings here.
class TkxBarEdit : public TkxBarWindowItem {
  PV_CLASS(TkxBarEdit, TkxBarWindowItem)
 public:
  explicit TkxBarEdit(TComponent* AOwner) : TkxBarWindowItem(AOwner) {}
  int MaxLength() const { return FMaxLength; }
  // Values below 1 are stored as 0, so -5 and 0 have the same effect and a negative length is
  // never kept.
  void SetMaxLength(int Value) { FMaxLength = Value < 1 ? 0 : Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V) { FReadOnly = V; }
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  // Read by TkxBarItemLink::Width for links without a width of their own.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  virtual void DrawInterior(TCanvas* Canvas, TkxBarItemLink* Link, const TRect& R);
  virtual void WidthChanged();
  bool IsDroppedDown() const;
  bool CanUseAccel(TkxBarItemLink* Link) const override;

 protected:
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FShowCaption = false;
  // The width of a new edit. A link that is set to exactly this value while it has no override
  // does not get one.
  int FWidth = 100;
};

// An edit with a drop-down window supplied by the owner.
class TCustomkxBarCombo : public TkxBarEdit {
  PV_CLASS(TCustomkxBarCombo, TkxBarEdit)
 public:
  explicit TCustomkxBarCombo(TComponent* AOwner) : TkxBarEdit(AOwner) {}
  // The inverse of FNoEditor, which the base class reports through NoEditor; both read the same
  // field.
  bool ShowEditor() const { return !FNoEditor; }
  void SetShowEditor(bool Value);
  // Decides whether a key belongs to the open drop-down window; the Shift state comes as a set,
  // not as the integer used for accelerators.
  virtual bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift);
  // Virtual so that a derived combo can supply its own window; the string combo does so.
  virtual HWND GetDropDownWindow();
  // Empty here, as are the other preparation hooks: a plain combo leaves its window to the owner,
  // and the string combo fills them in.
  virtual void InitDropDownWindow() {}
  virtual void DropDown(int X, int Y);
  virtual void CloseUp();
  virtual void DropDownShown() {}
  TkxBarCheckKeyForDropDownWindowEvent OnCheckKeyForDropDownWindow;
  TNotifyEvent OnCloseUp, OnDropDown;
  TkxBarGetDropDownWindowEvent OnGetDropDownWindow;
};

// A combo with a drop-down list of strings.
class TkxBarCustomCombo : public TCustomkxBarCombo {
  // One item serves all its links, so there is a single list of strings and a single drop-down
  // list, which works for whichever control is current.
  PV_CLASS(TkxBarCustomCombo, TCustomkxBarCombo)
 public:
  explicit TkxBarCustomCombo(TComponent* AOwner);
  ~TkxBarCustomCombo() override;
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int V) { FDropDownCount = V; }
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int V) { FDropDownWidth = V; }
  TStringList* Items() const { return FItems.get(); }
  // Copies the strings into the combo's own list. The caller keeps Value, and the pointer returned
  // by Items() stays the same.
  void SetItems(TStringList* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int V) { FItemHeight = V; }
  TkxBarDropDownListBox* ListBox() const { return FListBox; }
  // True while an entry is drawn into the edit area of a control.
  bool DrawingEditBox() const { return FDrawingEditBox; }
  int FindItem(const AnsiString& Text) const;

  // Replaces the editor item's version, since here the text and FItemIndex describe the same
  // choice.
  void SetText(const AnsiString& Value) override;
  bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift) override;
  HWND GetDropDownWindow() override;
  void InitDropDownWindow() override;
  void DropDown(int X, int Y) override;
  void CloseUp() override;
  void DropDownShown() override;
  void CurChange() override;
  // Draws an entry into the edit area; DrawingEditBox lets drawing code tell this case from
  // drawing in the list.
  void DrawInterior(TCanvas* Canvas, TkxBarItemLink* Link, const TRect& R) override;

  virtual void DrawItem(int Index, const TRect& R, unsigned State);
  virtual TCanvas* GetCanvas();
  virtual int CalcDropDownWidth();
  // Height is passed by reference, as is Width below, so an override can adjust the value it is
  // given.
  virtual void MeasureItem(int Index, int& Height);
  virtual void MeasureItemWidth(int Index, int& Width);

  TkxBarDrawItemEvent OnDrawItem;
  TkxBarMeasureItemEvent OnMeasureItem;

 private:
  // Has the form of a notify event, so it can be attached to the string list's change event.
  void ItemsChanged(TObject* Sender);
  std::unique_ptr<TStringList> FItems;
  // An index of -1 means that no string is chosen; a width or height of 0 is the starting value,
  // not a measured one.
  int FDropDownCount = 8, FDropDownWidth = 0, FItemIndex = -1, FItemHeight = 0;
  bool FSorted = false;
  // A plain pointer that stays null until a list box is made, so users of ListBox() have to test
  // it.
  TkxBarDropDownListBox* FListBox = nullptr;
  TCanvas* FPaintCanvas = nullptr;
  bool FDrawingEditBox = false;
};

// Adds no behaviour to its base; it is a class of its own so that it can be registered and created
// by that name.
class TkxBarCombo : public TkxBarCustomCombo {
  PV_CLASS(TkxBarCombo, TkxBarCustomCombo)
 public:
  explicit TkxBarCombo(TComponent* AOwner) : TkxBarCustomCombo(AOwner) {}
};

// The drop-down list of a string combo: a list box in a pop-up window.
class TkxBarDropDownListBox : public TCustomListBox {
  PV_CLASS(TkxBarDropDownListBox, TCustomListBox)
 public:
  TkxBarDropDownListBox(TComponent* AOwner, TkxBarCustomCombo* Combo);
  // The combo is given to the constructor, and the list turns to it for measuring and drawing, so
  // the combo has to outlive the list.
  TkxBarCustomCombo* Combo() const { return FCombo; }
  // The list captured the mouse because it opened with the left button down.
  bool CapturedAtDrop() const { return FCaptured; }
  void SetCapturedAtDrop(bool V) { FCaptured = V; }
  // A selected string is shown by the combo's current control.
  void Click() override;
  // Gives every string the height the combo measures for it.
  void MeasureItems();

 protected:
  // The strings are drawn and measured by the combo (its OnDrawItem and
  // OnMeasureItem or its own drawing); the list draws the focus frame.
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  // Passes the question on to the combo, so that heights in the list agree with what the combo
  // draws.
  void MeasureItem(int Index, int& Height) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Looked up when needed and not stored, since the control belongs to a link and can be freed
  // while the combo lives on.
  TkxBarComboControl* CurrentControl() const;
  TkxBarItemControlPainterClass Painter() const;

 private:
  TkxBarCustomCombo* FCombo;
  bool FCaptured = false;
};

// An item that opens a menu made of its own links.
class TCustomkxBarSubItem : public TkxBarItem {
  PV_CLASS(TCustomkxBarSubItem, TkxBarItem)
 public:
  explicit TCustomkxBarSubItem(TComponent* AOwner);
  ~TCustomkxBarSubItem() override;
  TkxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  // Copies the links into the existing list. The list object itself is not exchanged, so pointers
  // to it stay valid as long as the item lives.
  void SetItemLinks(TkxBarItemLinks* Value) { FItemLinks->Assign(Value); }
  int BarSize() const { return FBarSize; }
  // Negative sizes become 0, so painting never has to deal with a negative width.
  void SetBarSize(int Value) { FBarSize = Value < 0 ? 0 : Value; }
  bool Detachable() const { return FDetachable; }
  void SetDetachable(bool V) { FDetachable = V; }
  int DetachingBar() const { return FDetachingBar; }
  void SetDetachingBar(int Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);

  virtual void DoPaintBar(TCanvas* Canvas, const TRect& R);
  virtual bool IsCustomizable() const { return true; }
  virtual void Popup();
  virtual void CloseUp();
  virtual void Detaching();

  bool CanClicked() const override { return false; }
  // The link list has its own pointer to the manager, so a change of manager concerns the list as
  // well as the item.
  void BarManagerChanged() override;
  void BarNotification(TOperation Operation, TkxBar* Bar) override;
  // An item with a menu must also search its links; the recursion test in TkxBarItemLink::SetItem
  // depends on that.
  bool RefersTo(const TObject* Obj) const override;
  // A non-null result is what makes TkxBarItemLinks::ProcessShortCut go down into the menu instead
  // of treating the item as a command.
  TkxBarItemLinks* SubItemLinks() const override { return FItemLinks.get(); }
  void ManagerLoaded() override;

  TNotifyEvent OnDetaching, OnCloseUp, OnPopup;
  TkxBarPaintSubMenuBarEvent OnPaintBar;

 protected:
  // Owned by the item and freed with it. The list in turn frees its links, but not the items they
  // show.
  std::unique_ptr<TkxBarItemLinks> FItemLinks;
  int FBarSize = 0;
  bool FDetachable = false;
  // The starting value -1 stands for no bar, as 0 would be a valid index.
  int FDetachingBar = -1;
  bool FShowCaption = true;
};

class TkxBarSubItem : public TCustomkxBarSubItem {
  PV_CLASS(TkxBarSubItem, TCustomkxBarSubItem)
 public:
  explicit TkxBarSubItem(TComponent* AOwner) : TCustomkxBarSubItem(AOwner) {}
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool V) { FAllowCustomizing = V; }
  // Depends on FInternal alone. AllowCustomizing is a separate setting, and changing it does not
  // alter this answer.
  bool IsCustomizable() const override { return !FInternal; }
  void SetInternal(bool V) { FInternal = V; }

 private:
  bool FAllowCustomizing = true;
  bool FInternal = false;
};

// An item that, inside a menu, expands into generated links.
class TCustomkxBarContainerItem : public TCustomkxBarSubItem {
  // Derived kinds put generated links into the menu that contains the item and take them out
  // again. Adding and deleting therefore have to match, on the same target list and position.
  PV_CLASS(TCustomkxBarContainerItem, TCustomkxBarSubItem)
 public:
  explicit TCustomkxBarContainerItem(TComponent* AOwner) : TCustomkxBarSubItem(AOwner) {}
  ~TCustomkxBarContainerItem() override;
  // Target is the list that receives the links, Index the place in it, and ContainerLink the link
  // being expanded. CallGetData tells whether the data event is to be raised for this call.
  virtual void AddListedItemLinks(TkxBarItemLinks* Target, int Index, TkxBarItemLink* ContainerLink,
                                  bool CallGetData);
  // Nothing to remove at this level; kinds that add links override this together with
  // AddListedItemLinks.
  virtual void DeleteListedItemLinks(TkxBarItemLinks* Target, int Index) {}
  // The base keeps no generated objects and only clears the stale mark. An override that frees its
  // objects has to clear the mark as well.
  virtual void ClearItemList() { FListStale = false; }
  virtual bool HasGroupBegin() const { return true; }
  // Called from TkxBarItemLinks::Update after that list has rebuilt its derived lists, so an
  // override sees current ones.
  virtual void ItemsChanged();
  // Lets a change be noted while the generated links may still be in use; ClearItemList is the
  // step that takes the mark away.
  void MarkListStale() { FListStale = true; }
  // Without a data handler there is nothing to expand into, so the item hides itself. Kinds with
  // content of their own widen the rule.
  bool CanBeVisible() const override { return bool(OnGetData); }
  TNotifyEvent OnGetData;

 protected:
  bool FDataSupplied = false;
  bool FListStale = false;
};

// Turns a list of strings into buttons, one click handler serving them all. The string's index
// travels in the button's tag, so the buttons match the strings only until the list changes.
class TkxBarListItem : public TCustomkxBarContainerItem {
  PV_CLASS(TkxBarListItem, TCustomkxBarContainerItem)
 public:
  explicit TkxBarListItem(TComponent* AOwner);
  ~TkxBarListItem() override;
  TStringList* Items() const { return FItems.get(); }
  // Copies the strings; Value stays with the caller.
  void SetItems(TStringList* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // Stores the value without a range check, so an index past the last string is kept as it is.
  void SetItemIndex(int V) { FItemIndex = V; }
  bool ShowCheck() const { return FShowCheck; }
  void SetShowCheck(bool V) { FShowCheck = V; }
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool V) { FShowNumbers = V; }
  int DataIndex() const;
  void SetDataIndex(int Value);
  // The base returns the string unchanged; an override can alter what the button shows without
  // touching the stored string.
  virtual AnsiString GetDisplayText(const AnsiString& S) const { return S; }
  int GeneratedCount() const { return int(FButtons.size()); }
  // Index must lie between 0 and GeneratedCount() - 1. There is no check, and a negative value
  // turns into a huge one through the cast.
  TkxBarButton* Generated(int Index) const { return FButtons[std::size_t(Index)]; }

  void AddListedItemLinks(TkxBarItemLinks* Target, int Index, TkxBarItemLink* ContainerLink,
                          bool CallGetData) override;
  void DeleteListedItemLinks(TkxBarItemLinks* Target, int Index) override;
  // Extends the base version because this kind keeps generated buttons in FButtons.
  void ClearItemList() override;
  // Strings alone are enough here, so a list filled in advance shows up even without a data
  // handler.
  bool CanBeVisible() const override { return bool(OnGetData) || FItems->Count() > 0; }
  void Click() override;
  // FButtons holds plain pointers, so a button destroyed from elsewhere must not stay in it.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // The click of generated button Sender (its tag is its string's index).
  virtual void ButtonClick(TObject* Sender);

 private:
  void StringsChanged(TObject* Sender);
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  bool FShowCheck = false, FShowNumbers = true;
  // Cleared and filled as a whole when the list is generated anew, so pointers from Generated()
  // should not be kept.
  std::vector<TkxBarButton*> FButtons;
};

// Shows its own links inside the surrounding menu. Unlike the list item it stores nothing beyond
// what its base classes hold.
class TkxBarContainerItem : public TCustomkxBarContainerItem {
  PV_CLASS(TkxBarContainerItem, TCustomkxBarContainerItem)
 public:
  explicit TkxBarContainerItem(TComponent* AOwner) : TCustomkxBarContainerItem(AOwner) {}
  void AddListedItemLinks(TkxBarItemLinks* Target, int Index, TkxBarItemLink* ContainerLink,
                          bool CallGetData) override;
  void DeleteListedItemLinks(TkxBarItemLinks* Target, int Index) override;
  bool HasVisibleItems() const;
  // Visible if a handler may supply links or if at least one present link can be seen; otherwise
  // an empty container would take up room.
  bool CanBeVisible() const override { return bool(OnGetData) || HasVisibleItems(); }
};

// ===========================================================================
// Item control kinds
// ===========================================================================

// A control that owns a platform child window on its bar window.
class TkxBarWinControl : public TkxBarItemControl {
  PV_CLASS(TkxBarWinControl, TkxBarItemControl)
 public:
  explicit TkxBarWinControl(TkxBarItemLink* ALink);
  ~TkxBarWinControl() override;
  // Null until the window has been created and again after it is destroyed, so callers test it
  // before sending messages.
  HWND Window() const { return FWindow; }
  bool Shown() const { return FShown; }
  bool SettingText() const { return FSettingText; }
  TkxBarWindowItem* WindowItem() const;
  // The rectangle of the window in the parent's client coordinates.
  TRect WindowRect() const { return FWindowRect; }

  virtual void CreateWindowHook();
  virtual void DestroyEditWindow();
  virtual AnsiString GetWindowText();
  // Show tells whether focus is gained or lost. Derived editors override it to add their own work
  // at both moments.
  virtual void SetFocused(bool Show);
  virtual void SetWindowText(const AnsiString& Text);
  virtual void WndProc(TMessage& Message);

  void EnabledChanged() override;
  // Replaces the general answer, since a click on an editor places the caret and does not carry
  // out a command.
  bool IsClickable() override;
  void Deactivate(bool Flag) override;
  void Activate(bool Flag) override;
  // Typing in an editor inside a menu needs the menu to stay open after the click.
  bool ClosesMenuOnClick() override { return false; }
  // Lets code that knows only the base control free the platform window early, before the control
  // itself goes.
  void ReleaseWindows() override { DestroyEditWindow(); }
  // The rectangle the window takes inside the control's rectangle.
  virtual TRect GetRect();
  // Moves a visible window to its rectangle after painting.
  void PlaceWindow(const TRect& R);

 protected:
  // Hands a message to the procedure that was there before; without this the platform's own
  // editing would stop working.
  LRESULT CallPrevious(TMessage& Message);
  // Static because Windows calls a plain function with no object, so the control has to be found
  // from the window handle.
  static LRESULT SubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  bool FShown = false;
  // True while the control itself writes the text, which lets the resulting change message be told
  // from typing by the user.
  bool FSettingText = false;
  HWND FWindow = nullptr;
  int FAltDepth = 0;
  // The window's original procedure, which CallPrevious needs for as long as the window is
  // subclassed.
  WNDPROC FPrevWndProc = nullptr;
  // Remembers which window had the focus, so that it can be given back when editing ends.
  HWND FPrevFocus = nullptr;
  TRect FWindowRect{};
};

// Shows one link of an edit item. The editor window covers only the value area, so its place
// depends on the last paint and on whether a caption is shown.
class TkxBarEditControl : public TkxBarWinControl {
  PV_CLASS(TkxBarEditControl, TkxBarWinControl)
 public:
  explicit TkxBarEditControl(TkxBarItemLink* ALink);
  TkxBarEdit* EditItem() const;
  // Called by TkxBarItemLink::SetUserWidth after the new width is stored, so reading the link's
  // Width here gives the new value.
  virtual void WidthChanged();
  int CaptionWidth();
  bool ShowsCaption();

  void Activate(bool Flag) override;
  bool IsSelected() override;
  int GetHeight() override;
  int GetMinWidth() override;
  int GetWidth() override;
  void Paint(HDC DC, const TRect& R, int PaintKind) override;
  void CreateWindowHook() override;
  void SetFocused(bool Show) override;
  void SetWindowText(const AnsiString& Text) override;
  void WndProc(TMessage& Message) override;
  // Narrows the base rectangle to the value area, keeping the editor window off the caption.
  TRect GetRect() override;

 protected:
  // The value area of the last paint (the window's place).
  TRect FValueRect{};
};

// Adds an arrow button and an open state to the edit control. The open state belongs to this
// control, while the drop-down window belongs to the item shared by all links.
class TCustomkxBarComboControl : public TkxBarEditControl {
  PV_CLASS(TCustomkxBarComboControl, TkxBarEditControl)
 public:
  explicit TCustomkxBarComboControl(TkxBarItemLink* ALink) : TkxBarEditControl(ALink) {}
  // Closes the drop-down it opened.
  ~TCustomkxBarComboControl() override;
  TCustomkxBarCombo* ComboItem() const;
  bool DroppedDown() const { return FDroppedDown; }
  // Opening and closing both go through this call, so that the flag and the window stay in step.
  virtual void SetDroppedDown(bool Value);
  TRect ButtonRect() const { return FButtonRect; }
  void SetButtonRect(const TRect& R) { FButtonRect = R; }

  // Overridden because the arrow has to follow the enabled state along with the editor.
  void EnabledChanged() override;
  void Deactivate(bool Flag) override;
  void GetArrowColors(int PaintKind, int& ColorIndex, HBRUSH& Brush, bool PressedOrDroppedDown, bool Selected,
                      bool Enabled) override;
  void Paint(HDC DC, const TRect& R, int PaintKind) override;
  void WndProc(TMessage& Message) override;
  // Takes the arrow's room off the edit rectangle, so the editor window does not cover the button.
  TRect GetRect() override;

 protected:
  TRect FButtonRect{};
  // Remembers the state at the moment of the press, so that a click on the arrow of an open combo
  // can close it without opening it again.
  bool FDroppedAtPress = false;
  bool FDroppedDown = false;
};

class TkxBarComboControl : public TCustomkxBarComboControl {
  PV_CLASS(TkxBarComboControl, TCustomkxBarComboControl)
 public:
  explicit TkxBarComboControl(TkxBarItemLink* ALink) : TCustomkxBarComboControl(ALink) {}
  TkxBarCustomCombo* StringComboItem() const;
  int ShownItemIndex() const { return FShownIndex; }
  // Changes only the remembered index; ShowString is the call that also puts the text into the
  // editor.
  void SetShownItemIndex(int V) { FShownIndex = V; }
  void SetFocused(bool Show) override;
  void WndProc(TMessage& Message) override;
  // Shows the string of Index (the item's Text outside the list) in the editor.
  void ShowString(int Index);

 private:
  // The entry this control shows, which may differ from the item's ItemIndex while the user moves
  // through the list; -1 means none.
  int FShownIndex = -1;
};

// TkxBarItemLink::CreateControl also uses this class for editor items on rotated toolbars, so the
// link's item is not always a TkxBarButton and the result of ButtonItem() needs a test.
class TkxBarButtonControl : public TkxBarItemControl {
  PV_CLASS(TkxBarButtonControl, TkxBarItemControl)
 public:
  explicit TkxBarButtonControl(TkxBarItemLink* ALink) : TkxBarItemControl(ALink) {}
  ~TkxBarButtonControl() override;
  TkxBarButton* ButtonItem() const;
  bool DroppedDown() const { return FDroppedDown; }
  // Starts from the link's style, which may be an override, and lets AdjustPaintStyle have the
  // last word.
  TkxBarPaintStyle EffectivePaintStyle();
  bool IsDropDownStyle() const;
  // Whether the point (parent client coordinates) lies on the arrow part.
  bool IsOnArrowPart(const TPoint& P);

  virtual int GetArrowWidth();
  // Style changes can alter the button's size, so the whole bar is laid out again; the down state
  // changes only its look, and a repaint is enough.
  virtual void ButtonStyleChanged() { if (FParent) FParent->Rebuild(); }
  virtual void DownChanged() { Repaint(); }
  virtual void DropDownChanged() { Repaint(); }
  virtual int CalcButtonHeight();
  virtual int CalcButtonWidth();
  virtual void PaintStyleChanged() { if (FParent) FParent->Rebuild(); }
  // Style is passed by reference, so an override corrects it in place.
  virtual void AdjustPaintStyle(TkxBarPaintStyle& Style);
  void DropDown(bool ByMouse);
  void CloseUp();

 protected:
  // The arrow part of a drop-down button, in its colours.
  void DrawArrowPart(HDC DC, const TRect& R, int PaintKind, bool Pressed, bool Selected);

 public:

  void GlyphChanged() override;
  void Deactivate(bool Flag) override;
  void Activate(bool Flag) override;
  void Click(bool Flag) override;
  bool IsSelected() override;
  void KeyDown(Word Key) override;
  bool IsDropDownKey(Word Key) override;
  int GetHeight() override;
  int GetWidth() override;
  // While the drop-down menu is open it counts as this control's child bar, just as a sub menu
  // does for a sub item.
  TCustomkxBarControl* GetChildBarControl() override;
  bool ClosesMenuOnClick() override;
  // While its menu is open the button keeps its pressed look and does not follow the mouse.
  bool WantsHotTracking() override { return !FDroppedDown; }
  void Paint(HDC DC, const TRect& R, int PaintKind) override;

 protected:
  // Draws the caption of a button on a toolbar. The toolbar's hot and
  // pressed faces are light, so the caption keeps the button-text colour;
  // only a painter with flat buttons that highlights pressed text shows a
  // pressed (or checked and hot) caption in the highlight-text colour, and in
  // a high-contrast white scheme whenever it is pressed, down or hot.
  void DrawToolbarCaption(HDC DC, bool Pressed, bool ShownDown, bool Rotated, int Alignment, const TRect& R);
  // Set while the drop-down menu is open; hot tracking is switched off for that time.
  bool FDroppedDown = false;
};

// Opens the menu made from the item's links. GetSubMenuControl reaches the open menu and
// CreateSubMenu makes one, so derived controls can change the kind of menu without changing how it
// is opened.
class TkxBarSubItemControl : public TkxBarItemControl {
  PV_CLASS(TkxBarSubItemControl, TkxBarItemControl)
 public:
  explicit TkxBarSubItemControl(TkxBarItemLink* ALink) : TkxBarItemControl(ALink) {}
  ~TkxBarSubItemControl() override;
  TCustomkxBarSubItem* SubItem() const;
  bool OpenedByMouse() const { return FOpenedByMouse; }
  void SetOpenedByMouse(bool V) { FOpenedByMouse = V; }

  virtual TkxBarSubMenuControl* GetSubMenuControl();
  virtual void CreateSubMenu();
  virtual int GetArrowSize();
  virtual int CalcSubItemWidth();
  // Always true here; a derived control can refuse to open its menu by overriding it.
  virtual bool CanOpen() { return true; }

  // A new glyph can change the width, so the bar is laid out again and not merely repainted.
  void GlyphChanged() override { if (FParent) FParent->Rebuild(); }
  // Pressing a sub item opens its menu and is no command, so it does not count as a click and
  // leaves the surrounding menus open.
  bool IsClickable() override { return false; }
  void SetActive(bool ByKey) override;
  void Deactivate(bool Immediately) override;
  void Activate(bool ByMouse) override;
  void KeyDown(Word Key) override;
  bool IsDropDownKey(Word Key) override;
  int GetHeight() override;
  int GetWidth() override;
  TCustomkxBarControl* GetChildBarControl() override { return GetSubMenuControl(); }
  bool ClosesMenuOnClick() override { return false; }
  bool OpensChildMenu() override { return true; }
  bool AcceptsDoubleClick() override;
  void Paint(HDC DC, const TRect& R, int PaintKind) override;

 protected:
  void OpenMenu();
  // Records how the menu was opened, since mouse and keyboard both end up in OpenMenu.
  bool FOpenedByMouse = false;
};

// The item can be expanded in place or opened as a menu, so this control decides again about
// caption, painting and whether a child menu opens.
class TkxBarContainerItemControl : public TkxBarSubItemControl {
  PV_CLASS(TkxBarContainerItemControl, TkxBarSubItemControl)
 public:
  explicit TkxBarContainerItemControl(TkxBarItemLink* ALink) : TkxBarSubItemControl(ALink) {}
  // Replaces the menu type, because a container's menu has to know its item; see
  // TContainerItemSubMenuControl.
  void CreateSubMenu() override;
  AnsiString GetCaption() override;
  bool OpensChildMenu() override;
  void Paint(HDC DC, const TRect& R, int PaintKind) override;
};

// The menu a container item opens.
class TContainerItemSubMenuControl : public TkxBarSubMenuControl {
  PV_CLASS(TContainerItemSubMenuControl, TkxBarSubMenuControl)
 public:
  explicit TContainerItemSubMenuControl(TComponent* AOwner) : TkxBarSubMenuControl(AOwner) {}
  ~TContainerItemSubMenuControl() override;
  TCustomkxBarContainerItem* ContainerItem() const { return FContainer; }
  // Stores a plain pointer; the menu does not own the item.
  void SetContainerItem(TCustomkxBarContainerItem* Item) { FContainer = Item; }
  // The links in this menu are generated, so it never enters customizing, and link changes in it
  // do not mark the design as modified.
  bool IsCustomizing() const override { return false; }

 protected:
  // Overridden so that the container can be dealt with at the moment its menu window goes away.
  void DestroyWnd() override;

 private:
  TCustomkxBarContainerItem* FContainer = nullptr;
};

// The pending delayed opening or closing of a sub menu (one per process).
void kxBarCancelSubItemTimer(TkxBarItemControl* Control);

// Registers the item kinds with the item-class registry and their settings.
void kxBarRegisterItemKinds();
// The counterpart of kxBarRegisterItemKinds; once it has run, the registry should no longer be
// asked for these kinds.
void kxBarUnregisterItemKinds();
