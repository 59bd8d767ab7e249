// The grid data controller: the unbound record store that a table view
// without a data set owns. Its items are the view's items; every question
// the data layer asks about an item, a record or a record's details is
// answered by the view. The two interfaces let the view, its levels and its
// summary items reach a controller without knowing its class.
#pragma once
#include "data/uxdata.h"
#include "editors/uxedit.h"

class TuxCustomGridView;
class TuxCustomGridTableView;
class TuxGridItemDataBinding;
class TMemoryStream;

// What a view asks of its data controller about scrolling and item bindings.
class IuxGridDataControllerLink {
 public:
  virtual ~IuxGridDataControllerLink() = default;
  virtual void UpdateGridModeBufferCount() = 0;
  virtual bool DoScroll(bool Forward) = 0;
  virtual bool DoScrollPage(bool Forward) = 0;
  virtual TClass GetItemDataBindingClass() = 0;
  virtual TClass GetItemDefaultValuesProviderClass() = 0;
  virtual bool IsFocusedRecordFirst() = 0;
  virtual bool IsFocusedRecordLast() = 0;
  virtual int GetScrollBarPos() = 0;
  virtual int GetScrollBarRecordCount() = 0;
  virtual bool SetScrollBarPos(int Value) = 0;
};

// What a view, its levels and summary items ask of the controller's owner side.
class IuxGridDataControllerOwner {
 public:
  virtual ~IuxGridDataControllerOwner() = default;
  virtual void AssignData(TuxCustomDataController* Source) = 0;
  virtual void CreateAllItems() = 0;
  virtual void DeleteAllItems() = 0;
  virtual void GetFakeComponentLinks(std::vector<TComponent*>& List) = 0;
  virtual TuxCustomGridView* GetGridView() = 0;
  virtual bool SupportsAssignData() = 0;
  virtual bool IsDataLinked() = 0;
  virtual bool SupportsCreateAllItems() = 0;
};

class TuxGridDataController : public TuxDataController,
                              public IuxGridDataControllerLink,
                              public IuxGridDataControllerOwner {
  PV_CLASS(TuxGridDataController, TuxDataController)
 public:
  using TuxDataController::TuxDataController;
  ~TuxGridDataController() override;

  TuxCustomGridView* GridView() const;
  // The stored records of a description, kept until Loaded.
  TMemoryStream* LoadedData() const { return FLoadedData; }

  void DefineProperties(TFiler* Filer) override;

  // -- the data layer's questions, answered by the view --
  bool CanSelectRow(int RowIndex) override;
  int GetDefaultActiveRelationIndex() override;
  int GetItemID(TObject* AItem) override;
  TuxDataSummaryItemClass GetSummaryItemClass() override;
  TClass GetSummaryGroupItemLinkClass() override;
  void FilterChanged() override;
  void DoValueTypeClassChanged(int ItemIndex) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void Loaded() override;
  TObject* GetItem(int Index) override;
  AnsiString GetDisplayText(int RecordIndex, int ItemIndex) override;
  // The text the item's cells show, as GetDisplayText gives it.
  AnsiString GetSortingDisplayText(int RecordIndex, TuxCustomDataField* Field) override;
  void FocusControl(int ItemIndex, bool& Done) override;
  int GetItemEditable(int ItemIndex) override;
  void UpdateData() override;
  TObject* CreateDetailDataController(TuxCustomDataRelation* Relation, int RecordIndex) override;
  TuxCustomDataController* GetDetailDataControllerByLinkObject(TObject* LinkObject) override;
  AnsiString GetItemCaption(TObject* AItem) override;
  bool GetItemSortByDisplayText(int ItemIndex, bool ADefault) override;

  // -- IuxGridDataControllerLink --
  void UpdateGridModeBufferCount() override {}
  bool DoScroll(bool) override { return false; }
  bool DoScrollPage(bool) override { return false; }
  TClass GetItemDataBindingClass() override;
  TClass GetItemDefaultValuesProviderClass() override;
  bool IsFocusedRecordFirst() override;
  bool IsFocusedRecordLast() override;
  int GetScrollBarPos() override { return -1; }
  int GetScrollBarRecordCount() override { return -1; }
  bool SetScrollBarPos(int) override { return false; }

  // -- IuxGridDataControllerOwner --
  void AssignData(TuxCustomDataController* Source) override;
  void CreateAllItems() override {}
  void DeleteAllItems() override {}
  void GetFakeComponentLinks(std::vector<TComponent*>&) override {}
  TuxCustomGridView* GetGridView() override { return GridView(); }
  bool SupportsAssignData() override { return true; }
  bool IsDataLinked() override { return true; }
  bool SupportsCreateAllItems() override { return false; }

 private:
  TuxCustomGridTableView* TableView() const;
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);
  TMemoryStream* FLoadedData = nullptr;  // owned
};

// The link interface of any grid data controller (nil for other controllers).
IuxGridDataControllerLink* uxGridDataControllerLink(TuxCustomDataController* Controller);
IuxGridDataControllerOwner* uxGridDataControllerOwner(TuxCustomDataController* Controller);

// The default values an editor of an unbound item asks for.
class TuxGridDefaultValuesProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TuxGridDefaultValuesProvider, TuxCustomEditDefaultValuesProvider)
 public:
  using OwnerType = TPersistent;
  explicit TuxGridDefaultValuesProvider(TPersistent* AOwner) : TuxCustomEditDefaultValuesProvider(AOwner) {}
  TuxGridItemDataBinding* DataBinding() const;
  bool HasDisplayFormat(bool CurrencyCounts) override;
};
