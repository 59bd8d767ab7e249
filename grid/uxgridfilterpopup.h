// The table view's drop-down windows: a column's filter values, the view's
// recent filters, and the check list that shows and hides the columns.
#pragma once

#include "editors_more/uxchecklistbox.h"
#include "grid/uxgridpopup.h"

#include <memory>

class TuxGridFilterPopup;
class TuxDataFilterValueList;
class TuxDataFilterValueListLoader;
class TuxCustomGridTableView;
class TuxTimer;

// The filter pop-up's list: it draws the separator entry itself.
class TuxGridFilterPopupListBox : public TuxGridPopupListBox {
  PV_CLASS(TuxGridFilterPopupListBox, TuxGridPopupListBox)
 public:
  using OwnerType = TuxGridFilterPopup;
  explicit TuxGridFilterPopupListBox(TuxGridFilterPopup* APopup);
  TuxGridFilterPopup* FilterPopup() const { return FFilterPopup; }
  void PaintItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect R) override;

 private:
  TuxGridFilterPopup* FFilterPopup;
};

// The values a column can be filtered by.
class TuxGridFilterPopup : public TuxCustomGridPopup {
  PV_CLASS(TuxGridFilterPopup, TuxCustomGridPopup)
 public:
  explicit TuxGridFilterPopup(TuxCustomGridView* AGridView);
  ~TuxGridFilterPopup() override;
  void AfterConstruction() override;

  TuxCustomGridTableView* TableView() const;
  TuxCustomGridTableItem* Item() const { return FItem; }
  TuxGridFilterPopupListBox* ListBox() const { return FListBox; }
  TStringList* Strings() const { return FStrings; }
  TuxDataFilterValueList* ValueList() const { return FValueList; }
  // The value-list entry of a line of the list (-1 when none).
  int EntryIndexOfLine(int Line) const;

  void InitPopup() override;
  void ClosePopup() override;
  virtual void FillItems();
  virtual void AdjustSize();
  virtual void ItemClicked(int Index);
  virtual int GetSelectedIndex();

  TWinControl* GetKeyTarget() override;
  // Whether the values are still being read: a long list is read a part at a
  // time while the pop-up shows its leading entries and the program goes on
  // taking keys and repainting; the values come in once all are read.
  bool Building() const { return FLoader != nullptr; }
  // The seconds a part of that reading takes before the program goes back
  // to its keys and repaints.
  static double BuildSlice;

 private:
  void ListItemChosen(TObject* Sender, int Index) { ItemClicked(Index); }
  void FreeValueList();
  void BuildStep(TObject* Sender);
  void StopBuilding();
  // The whole list read: the column's entries added, the lines shown, the
  // pop-up sized for them where it stands.
  void ListBuilt();

  TuxCustomGridTableItem* FItem = nullptr;
  TuxGridFilterPopupListBox* FListBox = nullptr;  // owned by the pop-up
  TStringList* FStrings = nullptr;                // owned
  TuxDataFilterValueList* FValueList = nullptr;   // owned
  std::unique_ptr<TuxDataFilterValueListLoader> FLoader;
  TuxTimer* FBuildTimer = nullptr;  // owned by the pop-up
  int FFirstLine = -1;              // the line selected when the pop-up opened
};

// The view's recent filters.
class TuxGridFilterMRUItemsPopup : public TuxCustomGridPopup {
  PV_CLASS(TuxGridFilterMRUItemsPopup, TuxCustomGridPopup)
 public:
  explicit TuxGridFilterMRUItemsPopup(TuxCustomGridView* AGridView);
  void AfterConstruction() override;

  TuxCustomGridTableView* TableView() const;
  TuxGridPopupListBox* ListBox() const { return FListBox; }

  void InitPopup() override;
  virtual void FillItems(TStrings* AStrings);
  virtual void ItemClicked(int Index);
  virtual int GetSelectedIndex();

  TWinControl* GetKeyTarget() override;

 private:
  void ListItemChosen(TObject* Sender, int Index) { ItemClicked(Index); }
  TuxGridPopupListBox* FListBox = nullptr;  // owned by the pop-up
};

// A check list in a pop-up.
class TuxCustomGridCustomizationPopup : public TuxCustomGridPopup {
  PV_CLASS(TuxCustomGridCustomizationPopup, TuxCustomGridPopup)
 public:
  explicit TuxCustomGridCustomizationPopup(TuxCustomGridView* AGridView);
  void AfterConstruction() override;

  TuxCheckListBox* CheckListBox() const { return FCheckListBox; }

  void InitPopup() override;
  void ClosePopup() override;
  virtual void CreateCheckListBox();
  virtual void FillItems() {}
  virtual void AdjustSize();
  virtual int GetDropDownCount() { return 0; }
  virtual void ItemClicked(int Index, bool Value);
  virtual void SetItemChecked(TObject* AItem, bool Value) {}

  TWinControl* GetKeyTarget() override;

 private:
  void CheckClicked(TObject* Sender, int AIndex, TuxCheckBoxState APrevState, TuxCheckBoxState ANewState);
  void CheckListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  TuxCheckListBox* FCheckListBox = nullptr;  // owned by the pop-up
};

// The items of a view, checked when visible.
class TuxCustomGridItemsCustomizationPopup : public TuxCustomGridCustomizationPopup {
  PV_CLASS(TuxCustomGridItemsCustomizationPopup, TuxCustomGridCustomizationPopup)
 public:
  using TuxCustomGridCustomizationPopup::TuxCustomGridCustomizationPopup;
  TuxCustomGridTableView* TableView() const;
  void FillItems() override;
  int GetDropDownCount() override;
  void SetItemChecked(TObject* AItem, bool Value) override;
};

// The table view's columns.
class TuxGridColumnsCustomizationPopup : public TuxCustomGridItemsCustomizationPopup {
  PV_CLASS(TuxGridColumnsCustomizationPopup, TuxCustomGridItemsCustomizationPopup)
 public:
  using TuxCustomGridItemsCustomizationPopup::TuxCustomGridItemsCustomizationPopup;
  void SetItemChecked(TObject* AItem, bool Value) override;
};

// Makes the pop-up classes known by name (the controllers find them so).
void uxGridRegisterPopupClasses();
