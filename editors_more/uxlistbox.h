// The list box in the editors' look and feel: a container that draws the
// border and styles around an inner platform list box and publishes its
// settings. A data binding decides whether the user may change the
// selection, and the selection follows the bound value.
#pragma once

#include <memory>

#include "editors/uxcontainer.h"
#include "editors/uxdatabinding.h"
#include "editors/uxinnerlistbox.h"

class TuxListBox;

class TuxInnerListBox : public TuxCustomInnerListBox {
  PV_CLASS(TuxInnerListBox, TuxCustomInnerListBox)
 public:
  explicit TuxInnerListBox(TComponent* AOwner) : TuxCustomInnerListBox(AOwner) {}
  bool CanFocus() override;
  // Actions the list does not handle go to its container's data binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

 protected:
  TuxListBox* ListBox() const;
  void Click() override;
  void CreateWnd() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void WndProc(TMessage& Message) override;
};
using TuxInnerListBoxClass = TuxInnerListBox* (*)(TComponent* Owner);

using TuxListBoxDrawItemEvent =
    TEvent<void(TuxListBox* AControl, TuxCanvas* ACanvas, int AIndex, TRect ARect, TOwnerDrawState AState)>;
using TuxListBoxMeasureItemEvent = TEvent<void(TuxListBox* AControl, int AIndex, int& Height)>;

class TuxListBox : public TuxContainer {
  PV_CLASS(TuxListBox, TuxContainer)
 public:
  explicit TuxListBox(TComponent* AOwner);
  ~TuxListBox() override;
  void AfterConstruction() override;

  void Clear() { FInnerListBox->Clear(); }
  int ItemAtPos(const TPoint& Pos, bool Existing);
  TRect ItemRect(int Index);
  int ItemIndex() { return FInnerListBox->ItemIndex(); }
  void SetItemIndex(int Value) { FInnerListBox->SetItemIndex(Value); }
  TuxInnerListBox* GetInnerListBox() const { return FInnerListBox; }
  TuxDataBinding* DataBinding() const { return FDataBinding.get(); }
  // Actions the control does not handle go to its data binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  // -- published settings, kept by the inner list unless noted --
  bool AutoComplete() const { return FInnerListBox->AutoComplete(); }
  void SetAutoComplete(bool V) { FInnerListBox->SetAutoComplete(V); }
  int AutoCompleteDelay() const { return int(FInnerListBox->AutoCompleteDelay()); }
  void SetAutoCompleteDelay(int V) { FInnerListBox->SetAutoCompleteDelay(unsigned(std::max(0, V))); }
  int Columns() const { return FInnerListBox->Columns(); }
  void SetColumns(int V);
  bool ExtendedSelect() const { return FInnerListBox->ExtendedSelect(); }
  void SetExtendedSelect(bool V) { FInnerListBox->SetExtendedSelect(V); }
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool V);
  int ItemHeight() const { return FInnerListBox->ItemHeight(); }
  void SetItemHeight(int V) { FInnerListBox->SetItemHeight(V); }
  TStrings* Items() const { return FInnerListBox->Items(); }
  void SetItems(TStrings* V);
  TListBoxStyle ListStyle() const { return FInnerListBox->Style(); }
  void SetListStyle(TListBoxStyle V) { FInnerListBox->SetStyle(V); }
  bool MultiSelect() const { return FInnerListBox->MultiSelect(); }
  void SetMultiSelect(bool V) { FInnerListBox->SetMultiSelect(V); }
  bool ReadOnly() const { return FDataBinding->GetReadOnly(); }
  void SetReadOnly(bool V) { FDataBinding->SetReadOnly(V); }
  int ScrollWidth() const { return FInnerListBox->ScrollWidth(); }
  void SetScrollWidth(int V) { FInnerListBox->SetScrollWidth(V); }
  bool Sorted() const { return FInnerListBox->Sorted(); }
  void SetSorted(bool V) { FInnerListBox->SetSorted(V); }
  int TabWidth() const { return FInnerListBox->TabWidth(); }
  void SetTabWidth(int V) { FInnerListBox->SetTabWidth(V); }

  // The inner list's events of the virtual styles.
  TLBGetDataEvent OnData() const { return FInnerListBox->OnData; }
  void SetOnData(const TLBGetDataEvent& V) { FInnerListBox->OnData = V; }
  TLBFindDataEvent OnDataFind() const { return FInnerListBox->OnDataFind; }
  void SetOnDataFind(const TLBFindDataEvent& V) { FInnerListBox->OnDataFind = V; }
  TLBGetDataObjectEvent OnDataObject() const { return FInnerListBox->OnDataObject; }
  void SetOnDataObject(const TLBGetDataObjectEvent& V) { FInnerListBox->OnDataObject = V; }
  int Count() const { return FInnerListBox->Count(); }
  void SetCount(int V) { FInnerListBox->SetCount(V); }

  TuxListBoxDrawItemEvent OnDrawItem;
  TuxListBoxMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TuxListBoxMeasureItemEvent& Value);

  // Fires OnDrawItem; False lets the inner list paint the item itself.
  virtual bool DoDrawItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect Rect);
  virtual TuxDataBindingClass GetDataBindingClass();
  virtual TuxInnerListBoxClass GetInnerListBoxClass();

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;
  void DataChange() override;
  void UpdateData() override;
  bool IsInternalControl(TControl* Control) override;

 protected:
  friend class TuxInnerListBox;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoExit() override;
  // The height that shows whole items for a requested one.
  int IntegralHeightFor(int Requested);
  // Whether the user may change the selection now (the binding allows it).
  virtual bool CanEditSelection() { return FDataBinding->Modify(); }

 private:
  void DataChangeHandler(TObject*, TObject*) { DataChange(); }
  void EditingChangeHandler(TObject* A, TObject* B) { TuxContainer::DataChange(); }
  void UpdateDataHandler(TObject*, TObject*) { UpdateData(); }
  void MeasureBridge(TWinControl*, int Index, int& Height);
  void ReAlignInnerList();

  TuxInnerListBox* FInnerListBox = nullptr;
  std::unique_ptr<TuxDataBinding> FDataBinding;
  bool FIntegralHeight = false;
  bool FIsExitProcessing = false;
  TuxListBoxMeasureItemEvent FOnMeasureItem;
};

// Registers the list box classes and their published settings.
void uxInitListBox();
