// The check list box: a list of items, each with a three-state check square,
// an optional image and a text, in the list box container. The check states
// of all items form one edit value in one of the check-states formats, which
// a data binding links to data (or, without checks, the selected text).
#pragma once

#include <memory>

#include "editors_more/uxcheckbox.h"
#include "editors_more/uxlistbox.h"
#include "framework/uxtimers.h"
#include "platform/controls/imglist.h"

class TuxCustomCheckListBox;
class TuxCustomInnerCheckListBox;

enum TuxCheckListBoxImageLayout { ilBeforeChecks, ilAfterChecks };
PV_ENUM_NAMES(TuxCheckListBoxImageLayout, "ilBeforeChecks ilAfterChecks")

using TuxClickCheckEvent =
    TEvent<void(TObject* Sender, int AIndex, TuxCheckBoxState APrevState, TuxCheckBoxState ANewState)>;
using TuxCheckStatesToEditValueEvent =
    TEvent<void(TuxCustomCheckListBox* Sender, const TuxCheckStates& ACheckStates, Variant& AEditValue)>;
using TuxEditValueToCheckStatesEvent =
    TEvent<void(TuxCustomCheckListBox* Sender, const Variant& AEditValue, TuxCheckStates& ACheckStates)>;

class TuxCheckListBoxItem : public TCollectionItem {
  PV_CLASS(TuxCheckListBoxItem, TCollectionItem)
 public:
  explicit TuxCheckListBoxItem(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  AnsiString DisplayName() const override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TObject* ItemObject() const { return FItemObject; }
  void SetItemObject(TObject* Value) { FItemObject = Value; }
  TuxCheckBoxState State() const { return FState; }
  void SetState(TuxCheckBoxState Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  AnsiString Text() const { return FText; }
  void SetText(const AnsiString& Value);
  bool Checked() const { return FState == cbsChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }

 private:
  TuxCustomInnerCheckListBox* InnerList() const;
  bool FEnabled = true;
  int FImageIndex = -1;
  TObject* FItemObject = nullptr;
  TuxCheckBoxState FState = cbsUnchecked;
  int FTag = 0;
  AnsiString FText;
};

class TuxCheckListBoxItems : public TOwnedCollection, public IuxCheckCaptionSource {
  PV_CLASS(TuxCheckListBoxItems, TOwnedCollection)
 public:
  explicit TuxCheckListBoxItems(TuxCustomInnerCheckListBox* AOwner);
  TuxCheckListBoxItem* Add() { return static_cast<TuxCheckListBoxItem*>(TCollection::Add()); }
  TuxCheckListBoxItem* GetItem(int Index) const { return static_cast<TuxCheckListBoxItem*>(Items(Index)); }
  // The first item whose text equals Text, ignoring case; -1 when none.
  int IndexOf(const AnsiString& Text) const;
  // While locked, states change without the edit value following them.
  void BeginLock() { ++FLockCount; }
  void EndLock(bool ForceUpdate);
  bool IsLocked() const { return FLockCount > 0 || UpdateCount() > 0; }
  TuxCustomInnerCheckListBox* InnerList() const { return FInnerList; }

  // IuxCheckCaptionSource
  AnsiString GetCaption(int Index) override { return GetItem(Index)->Text(); }
  int GetCount() override { return Count(); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TuxCustomInnerCheckListBox* FInnerList;
  int FLockCount = 0;
};

class TuxCustomInnerCheckListBox : public TuxInnerListBox {
  PV_CLASS(TuxCustomInnerCheckListBox, TuxInnerListBox)
 public:
  explicit TuxCustomInnerCheckListBox(TComponent* AOwner);
  ~TuxCustomInnerCheckListBox() override;

  TuxCustomCheckListBox* CheckListBox() const;
  TuxCheckListBoxItems* CheckItems() const { return FCheckItems.get(); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  bool AllowDblClickToggle() const { return FAllowDblClickToggle; }
  void SetAllowDblClickToggle(bool Value) { FAllowDblClickToggle = Value; }
  TBitmap* Glyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  void SetGlyph(TBitmap* Value);
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int Value);
  int HotCheck() const { return FHotCheckIndex; }
  int PressedCheck() const { return FPressedCheckIndex; }

  // The square of an item in client coordinates (empty without checks), and
  // the item whose square holds P (-1 when none).
  TRect GetCheckRect(int Index);
  TRect GetImageRect(int Index);
  int GetCheckAt(const TPoint& P);
  void InvalidateCheck(int Index);
  // Toggles an enabled item; the binding must allow editing while the list
  // has the focus.
  void Toggle(int Index);
  // Copies the item texts into the list and follows the items' states.
  void ItemsChanged(TCollectionItem* Item);

  TuxClickCheckEvent OnClickCheck;

 protected:
  void CreateWnd() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  bool DrawsFocusRect() override { return false; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void LookAndFeelChanged(TObject* Sender) override;
  void WndProc(TMessage& Message) override;

 private:
  friend class TuxCustomCheckListBox;
  class TMouseLeaveTracker : public IuxMouseTrackingCaller {
   public:
    explicit TMouseLeaveTracker(TuxCustomInnerCheckListBox* AOwner) : FOwner(AOwner) {}
    void MouseLeave() override { FOwner->TrackedMouseLeave(); }

   private:
    TuxCustomInnerCheckListBox* FOwner;
  };
  void TrackedMouseLeave();
  void GlyphChanged(TObject*);
  void SetHotCheck(int Index);
  void SetPressedCheck(int Index);
  void UpdateHotCheckFromCursor();
  TuxCheckButtonState CheckButtonStateOf(int Index);

  bool FAllowGrayed = false, FAllowDblClickToggle = true;
  std::unique_ptr<TuxCheckListBoxItems> FCheckItems;
  TBitmap* FGlyph = nullptr;
  int FGlyphCount = 6;
  int FHotCheckIndex = -1, FPressedCheckIndex = -1;
  TMouseLeaveTracker FTracker{this};
};

class TuxCustomCheckListBox : public TuxListBox {
  PV_CLASS(TuxCustomCheckListBox, TuxListBox)
 public:
  explicit TuxCustomCheckListBox(TComponent* AOwner) : TuxListBox(AOwner) {}
  ~TuxCustomCheckListBox() override;
  void AfterConstruction() override;
  void Loaded() override;

  TuxCustomInnerCheckListBox* InnerCheckListBox() const {
    return static_cast<TuxCustomInnerCheckListBox*>(GetInnerListBox());
  }
  TuxCheckListBoxItems* CheckItems() const { return InnerCheckListBox()->CheckItems(); }
  void SetCheckItems(TuxCheckListBoxItems* Value);
  void Clear() { CheckItems()->Clear(); }

  // -- the value --
  Variant EditValue() const { return FEditValue; }
  // Decodes Value into the item states; a value not valid in the format
  // raises EuxCheckStatesError and leaves value and states as they were.
  virtual void SetEditValue(const Variant& Value);
  TuxCheckStatesValueFormat EditValueFormat() const { return FEditValueFormat; }
  void SetEditValueFormat(TuxCheckStatesValueFormat Value);
  virtual bool IsValidEditValue(const Variant& Value, bool AllowEmpty);
  virtual void DoEditValueChanged();

  // -- measures --
  virtual int GetHeightForRows(int RowCount);
  virtual int GetItemWidth(int Index);
  int GetOptimalWidth();
  int CheckWidth() const { return FCheckSize.cx; }
  int CheckHeight() const { return FCheckSize.cy; }
  int TextOffset() const { return FTextOffset; }
  int CheckBorderOffset() const { return FCheckBorderOffset; }
  // The square's look for the current look and feel.
  TuxEditBorderStyle CheckBorderStyle() const;
  bool NativeCheck() const { return false; }  // no visual styles here
  void RefreshItemMetrics();

  // -- published settings --
  bool AllowDblClickToggle() const { return InnerCheckListBox()->AllowDblClickToggle(); }
  void SetAllowDblClickToggle(bool V) { InnerCheckListBox()->SetAllowDblClickToggle(V); }
  bool AllowGrayed() const { return InnerCheckListBox()->AllowGrayed(); }
  void SetAllowGrayed(bool V) { InnerCheckListBox()->SetAllowGrayed(V); }
  TBitmap* Glyph() const { return InnerCheckListBox()->Glyph(); }
  void SetGlyph(TBitmap* V) { InnerCheckListBox()->SetGlyph(V); }
  int GlyphCount() const { return InnerCheckListBox()->GlyphCount(); }
  void SetGlyphCount(int V) { InnerCheckListBox()->SetGlyphCount(V); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TuxCheckListBoxImageLayout ImageLayout() const { return FImageLayout; }
  void SetImageLayout(TuxCheckListBoxImageLayout Value);
  bool ShowChecks() const { return FShowChecks; }
  void SetShowChecks(bool Value);
  bool CheckSorted() const { return FSorted; }
  void SetCheckSorted(bool Value);
  TuxClickCheckEvent OnClickCheck() const { return InnerCheckListBox()->OnClickCheck; }
  void SetOnClickCheck(const TuxClickCheckEvent& V) { InnerCheckListBox()->OnClickCheck = V; }

  TuxCheckStatesToEditValueEvent OnCheckStatesToEditValue;
  TuxEditValueToCheckStatesEvent OnEditValueToCheckStates;
  TNotifyEvent OnEditValueChanged;
  // Told after each item is drawn, also for places beyond the items; the
  // check list's own, in the platform's form (the plain list's is hidden).
  TDrawItemEvent OnDrawItem;
  bool DoDrawItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect Rect) override;

  void DataChange() override;
  void UpdateData() override;
  TuxInnerListBoxClass GetInnerListBoxClass() override;

 protected:
  friend class TuxCustomInnerCheckListBox;
  friend class TuxCheckListBoxItems;
  friend class TuxCheckListBoxItem;
  bool CanEditSelection() override { return FShowChecks || TuxListBox::CanEditSelection(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  // Item states to the edit value, and back.
  void EncodeStates();
  void DecodeStates(bool Strict);
  // Stores Value and decodes it; with Strict a value not valid in the format
  // raises and leaves value and states as they were, otherwise it shows
  // every item unchecked.
  void AssignEditValue(const Variant& Value, bool Strict);
  void SortItems();
  bool StatesFromItems() const { return FStatesFromItems; }

 private:
  void ImagesChanged(TObject*) { RefreshItemMetrics(); }
  std::unique_ptr<TChangeLink> FImagesLink;
  Variant FEditValue = Variant(static_cast<long long>(0));
  TuxCheckStatesValueFormat FEditValueFormat = cvfInteger;
  TCustomImageList* FImages = nullptr;
  bool FStatesFromItems = false;
  TuxCheckListBoxImageLayout FImageLayout = ilBeforeChecks;
  bool FShowChecks = true;
  bool FSorted = false;
  bool FSorting = false;
  TSize FCheckSize{};
  int FTextOffset = 0;
  int FCheckBorderOffset = 0;
};

class TuxCheckListBox : public TuxCustomCheckListBox {
  PV_CLASS(TuxCheckListBox, TuxCustomCheckListBox)
 public:
  explicit TuxCheckListBox(TComponent* AOwner) : TuxCustomCheckListBox(AOwner) {}
};

// Registers the check list box classes and their published settings.
void uxInitCheckListBox();
