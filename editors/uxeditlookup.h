// The lookup data of the text editors and the list box of their drop-downs.
// The lookup data maps an editor's text to a position in the properties'
// lookup items: it completes typed prefixes, moves through the items by keys
// and wheel and, in drop-down editors, owns the list shown in the pop-up. The
// editor reaches it only through IuxTextEditLookupData.
#pragma once

#include "editors/uxinnerlistbox.h"
#include "editors/uxtextedit.h"
#include "framework/uxclasses.h"
#include "platform/rtl/variants.h"

class TuxCustomEditListBox;

enum TuxLookupDirection { ldFirst, ldLast, ldNext, ldPrior, ldPageUp, ldPageDown };
PV_ENUM_NAMES(TuxLookupDirection, "ldFirst ldLast ldNext ldPrior ldPageUp ldPageDown")

// The key is a variant holding an integer (the item's index, -1 for none).
using TuxEditLookupKey = Variant;

class IuxTextEditLookupData : public virtual IInterface {
 public:
  virtual bool CanResizeVisualArea(TSize& NewSize, int MaxHeight) = 0;
  // The list's highlight returns to the current key.
  virtual void CloseUp() = 0;
  virtual TObject* GetObject() = 0;
  virtual void DroppedDown() = 0;
  virtual void PositionInPopup(const AnsiString& Text) = 0;
  virtual bool HasItem(const AnsiString& Text) = 0;
  virtual TWinControl* GetListControl() = 0;
  virtual TuxEditLookupKey GetLookupKey() = 0;
  virtual void GetDisplayText(const TuxEditLookupKey& Key, AnsiString& Text) = 0;
  virtual TNotifyEvent GetOnLookupKeyChanged() = 0;
  virtual TNotifyEvent GetOnItemChosen() = 0;
  virtual void GetVisualAreaPreferredSize(int MaxHeight, int Width, TSize& Size) = 0;
  virtual void Go(TuxLookupDirection Direction, bool Cycle) = 0;
  virtual void Initialize(TWinControl* VisualControlsParent) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsMouseOverList(const TPoint& ScreenPoint) = 0;
  // Finds the first item (after the highlighted one with Next) that starts
  // with Text: Text becomes that prefix as the item spells it, Tail the rest.
  virtual bool Locate(AnsiString& Text, AnsiString& Tail, bool Next) = 0;
  virtual void PositionVisualArea(const TRect& R) = 0;
  virtual void ListChanged() = 0;
  virtual void ChooseCurrentItem() = 0;
  virtual void SetLookupKey(const TuxEditLookupKey& Key) = 0;
  virtual void SetOnLookupKeyChanged(TNotifyEvent Value) = 0;
  virtual void SetOnItemChosen(TNotifyEvent Value) = 0;
  virtual void TextChanged() = 0;
};

class TuxCustomTextEditLookupData : public TuxInterfacedPersistent, public IuxTextEditLookupData {
  PV_CLASS(TuxCustomTextEditLookupData, TuxInterfacedPersistent)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomTextEditLookupData(TPersistent* AOwner);
  ~TuxCustomTextEditLookupData() override;

  int LookupKey() const { return FLookupKey; }
  int ItemIndex() const { return FItemIndex; }
  TuxCustomEditListBox* List() const { return FList; }
  // The editor that owns the lookup data (nullptr for another owner).
  TuxCustomEdit* Edit() const;
  TuxCustomTextEditProperties* ActiveProperties() const;
  // The first item equal to Text ignoring case, else -1.
  int IndexOfText(const AnsiString& Text);

  TNotifyEvent OnItemChosen;
  TNotifyEvent OnLookupKeyChanged;

  // -- IuxTextEditLookupData --
  bool CanResizeVisualArea(TSize&, int) override { return true; }
  void CloseUp() override;
  TObject* GetObject() override { return this; }
  void DroppedDown() override {}
  void PositionInPopup(const AnsiString&) override {}
  bool HasItem(const AnsiString& Text) override { return IndexOfText(Text) != -1; }
  TWinControl* GetListControl() override;
  TuxEditLookupKey GetLookupKey() override { return Variant(FLookupKey); }
  void GetDisplayText(const TuxEditLookupKey& Key, AnsiString& Text) override;
  TNotifyEvent GetOnLookupKeyChanged() override { return OnLookupKeyChanged; }
  TNotifyEvent GetOnItemChosen() override { return OnItemChosen; }
  void GetVisualAreaPreferredSize(int, int, TSize& Size) override { Size = {0, 0}; }
  void Go(TuxLookupDirection Direction, bool Cycle) override;
  void Initialize(TWinControl* VisualControlsParent) override;
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool IsMouseOverList(const TPoint& ScreenPoint) override;
  bool Locate(AnsiString& Text, AnsiString& Tail, bool Next) override {
    return InternalLocate(Text, Tail, false, Next);
  }
  void PositionVisualArea(const TRect& R) override;
  void ListChanged() override { SyncListCount(); }
  void ChooseCurrentItem() override;
  void SetLookupKey(const TuxEditLookupKey& Key) override;
  void SetOnLookupKeyChanged(TNotifyEvent Value) override { OnLookupKeyChanged = Value; }
  void SetOnItemChosen(TNotifyEvent Value) override { OnItemChosen = Value; }
  void TextChanged() override;

 protected:
  virtual void GetItem(int Index, AnsiString& Text);
  virtual int GetItemCount();
  // The class of the pop-up list; none here, so no list is made.
  virtual TClass GetListBoxClass() { return nullptr; }
  // The list's select callback: the highlight follows the list.
  virtual void ListIndexChanged(TObject* Sender);
  virtual bool InternalLocate(AnsiString& Text, AnsiString& Tail, bool WholeText, bool Next);
  virtual void SyncListCount();

  void SetLookupKeyInternal(int Key);
  void SetListItem(int Index);
  void DoItemChosen();

 private:
  bool ListShowing() const;
  void ListFreed(TComponent* Sender);
  int FLookupKey = -1;
  int FItemIndex = -1;
  TuxCustomEditListBox* FList = nullptr;
  std::unique_ptr<TuxFreeNotificator> FListNotificator;
};

// The owner-drawn list box of editor drop-downs. Its items are placeholders:
// their texts come from GetItemText, and they carry no objects.
class TuxCustomEditListBox : public TuxCustomInnerListBox {
  PV_CLASS(TuxCustomEditListBox, TuxCustomInnerListBox)
 public:
  explicit TuxCustomEditListBox(TComponent* AOwner);

  // The item under the mouse becomes the highlighted one.
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  int ItemCount() { return IsVirtual() ? Count() : Items()->GetCount(); }
  void SetItemCount(int Count);
  // Set by the lookup data: runs after every click and ItemIndex write.
  TNotifyEvent OnSelectItem;

  void SetItemIndex(int Value) override;
  bool DrawsFocusRect() override;
  // The editor whose pop-up holds the list (nullptr when none).
  TuxCustomEdit* OwningEdit() const;
  // Changes the style keeping the item count: a virtual list holds only the
  // count, other lists hold as many empty items.
  void SetStyleKeepingCount(TListBoxStyle Value);

  virtual bool DoDrawItem(int Index, const TRect& R, TOwnerDrawState State) { return false; }
  virtual void GetItemText(int Index, AnsiString& Text);
  virtual void ApplyItemStyle() {}
  // The height of Count rows; MaxHeight serves lists whose rows depend on
  // the height available.
  virtual int GetItemsHeight(int Count, int MaxHeight) { return Count * GetItemHeight(-1); }
  virtual int GetItemHeight(int Index);
  virtual int GetItemWidth(int Index);

  void WndProc(TMessage& Message) override;

 protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override { Height = GetItemHeight(-1); }
  void Click() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  void DoSelectItem();
  void CMShowingChanged(TMessage& M);
  bool FHotTrack = true;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_SHOWINGCHANGED, TMessage, CMShowingChanged)
  END_MESSAGE_MAP(TuxCustomInnerListBox)
};

// Start-up: the text editors' properties take this lookup data class.
void uxInitEditLookupUnit();
void uxDoneEditLookupUnit();
