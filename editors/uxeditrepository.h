// The edit repository and its items (shared properties of one editor kind),
// the default repository, the registry of editor-properties classes and the
// registered repository items (by type id, and by value type).
#pragma once
#include <vector>

#include "data/uxdatastorage.h"
#include "editors/uxedit.h"

class TuxEditRepository;

class TuxEditRepositoryItem : public TComponent {
  PV_CLASS(TuxEditRepositoryItem, TComponent)
 public:
  explicit TuxEditRepositoryItem(TComponent* AOwner);
  ~TuxEditRepositoryItem() override;
  void BeforeDestruction() override;

  virtual void PropertiesChanged(TObject* Sender);
  virtual void AddListener(IuxRepositoryItemListener* Listener);
  virtual TuxCustomEditPropertiesClass GetEditPropertiesClass() { return TuxCustomEditProperties::StaticClass(); }
  virtual AnsiString GetBaseName();
  virtual void RemoveListener(IuxRepositoryItemListener* Listener);

  // Made on first use, of the class GetEditPropertiesClass names then: an item
  // made before its kind's unit registered the kind still gets that kind's
  // properties.
  TuxCustomEditProperties* Properties() const;
  TuxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetProperties(TuxCustomEditProperties* Value) { Properties()->Assign(Value); }
  TuxEditRepository* Repository() const { return FRepository; }
  void SetRepository(TuxEditRepository* Value);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  int ListenerCount() const { return int(FListeners.size()); }
  // The published placeholder that groups the properties' events for the designer.
  TNotifyEvent PropertiesEvents;

 private:
  mutable TuxCustomEditProperties* FProperties = nullptr;
  TuxEditRepository* FRepository = nullptr;
  std::vector<IuxRepositoryItemListener*> FListeners;
};
using TuxEditRepositoryItemClass = TClass;

class TuxEditRepository : public TComponent {
  PV_CLASS(TuxEditRepository, TComponent)
 public:
  explicit TuxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}
  ~TuxEditRepository() override;
  virtual TuxEditRepositoryItem* CreateItem(TuxEditRepositoryItemClass ItemClass) {
    return CreateItemEx(ItemClass, this);
  }
  virtual TuxEditRepositoryItem* CreateItemEx(TuxEditRepositoryItemClass ItemClass, TComponent* Owner);
  void AddItem(TuxEditRepositoryItem* Item);
  void RemoveItem(TuxEditRepositoryItem* Item);
  int Count() const { return int(FItems.size()); }
  TuxEditRepositoryItem* Items(int Index) const { return FItems.at(size_t(Index)); }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 private:
  std::vector<TuxEditRepositoryItem*> FItems;
};

TuxEditRepository* uxGetDefaultEditRepository();

// ---- registries ----

// The editor kinds by name ("TextEdit|Represents a single line text editor").
TuxRegisteredClasses* uxGetEditPropertiesRegistry();

class TuxEditRegisteredRepositoryItems : public TuxInterfacedPersistent, public IuxRepositoryItemListener {
  PV_CLASS(TuxEditRegisteredRepositoryItems, TuxInterfacedPersistent)
 public:
  struct TEntry {
    std::intptr_t TypeID;
    int Version;
    TuxEditRepositoryItem* Item;
  };
  explicit TuxEditRegisteredRepositoryItems(TPersistent* AOwner = nullptr) : TuxInterfacedPersistent(AOwner) {}
  ~TuxEditRegisteredRepositoryItems() override;

  void ItemRemoved(TuxEditRepositoryItem* Item) override;
  void PropertiesChanged(TuxEditRepositoryItem*) override { Changed(); }
  virtual int InsertItem(std::vector<TEntry>& Entries, std::intptr_t TypeID, TuxEditRepositoryItem* Item,
                         int Version);
  virtual void Changed() {}
  virtual TuxEditRepositoryItem* GetFallbackItem();
  virtual TuxEditRepositoryItem* GetItem(std::intptr_t TypeID);
  virtual void RegisterFallbackItem(int Version, TuxEditRepositoryItem* Item);
  virtual void RegisterItem(std::intptr_t TypeID, int Version, TuxEditRepositoryItem* Item);
  virtual void UnregisterFallbackItem(int Version);
  virtual void UnregisterItem(std::intptr_t TypeID, int Version);
  void Clear();
  void DeleteItem(std::vector<TEntry>& Entries, int Index);
  int Count() const { return int(FEntries.size()); }
  int FallbackCount() const { return int(FFallbacks.size()); }

 private:
  // True with the index of an entry for (TypeID, Version); Version MaxInt
  // matches any version. False with the insertion position.
  static bool Find(const std::vector<TEntry>& Entries, std::intptr_t TypeID, int Version, int& Index);
  std::vector<TEntry> FEntries, FFallbacks;
  bool FDestroying = false;
};

class TuxEditDataRegisteredRepositoryItems : public TuxEditRegisteredRepositoryItems {
  PV_CLASS(TuxEditDataRegisteredRepositoryItems, TuxEditRegisteredRepositoryItems)
 public:
  using TuxEditRegisteredRepositoryItems::TuxEditRegisteredRepositoryItems;
  static std::intptr_t TypeIDOf(TuxValueTypeClass V) { return reinterpret_cast<std::intptr_t>(V); }
  TuxEditRepositoryItem* GetItemByValueType(TuxValueTypeClass ValueTypeClass) {
    return GetItem(TypeIDOf(ValueTypeClass));
  }
  void RegisterItemByValueType(TuxValueTypeClass ValueTypeClass, int Version, TuxEditRepositoryItem* Item) {
    RegisterItem(TypeIDOf(ValueTypeClass), Version, Item);
  }
  void UnregisterItemByValueType(TuxValueTypeClass ValueTypeClass, int Version) {
    UnregisterItem(TypeIDOf(ValueTypeClass), Version);
  }
};

TuxEditDataRegisteredRepositoryItems* uxGetEditDataRepositoryItems();

// A repository item class of a standard kind: its properties class is found
// by name in the editor-properties registry (the kinds register it when their
// units start); properties used before that are base properties.
template <const char* PropertiesClassName>
class TuxEditRepositoryKindItem : public TuxEditRepositoryItem {
 public:
  using TuxEditRepositoryItem::TuxEditRepositoryItem;
  TuxCustomEditPropertiesClass GetEditPropertiesClass() override {
    TClass C = uxGetEditPropertiesRegistry()->FindByClassName(PropertiesClassName);
    return C ? C : TuxCustomEditProperties::StaticClass();
  }
};

#define UX_REPOSITORY_ITEM(Name, PropertiesName)                                   \
  inline constexpr char Name##PropertiesClassName[] = #PropertiesName;             \
  class Name : public TuxEditRepositoryKindItem<Name##PropertiesClassName> {       \
    PV_CLASS(Name, TuxEditRepositoryItem)                                          \
   public:                                                                         \
    using TuxEditRepositoryKindItem<Name##PropertiesClassName>::TuxEditRepositoryKindItem; \
  };

UX_REPOSITORY_ITEM(TuxEditRepositoryTextItem, TuxTextEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryButtonItem, TuxButtonEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryImageItem, TuxImageProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryComboBoxItem, TuxComboBoxProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryMaskItem, TuxMaskEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryPopupItem, TuxPopupEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryCalcItem, TuxCalcEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryDateItem, TuxDateEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryCurrencyItem, TuxCurrencyEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositorySpinItem, TuxSpinEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryMemoItem, TuxMemoProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryImageComboBoxItem, TuxImageComboBoxProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryBlobItem, TuxBlobEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryCheckBoxItem, TuxCheckBoxProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryTimeItem, TuxTimeEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryMRUItem, TuxMRUEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryHyperLinkItem, TuxHyperLinkEditProperties)
UX_REPOSITORY_ITEM(TuxEditRepositoryRadioGroupItem, TuxRadioGroupProperties)
#undef UX_REPOSITORY_ITEM

// Start-up: the item classes for streaming, the default data editors.
// Shut-down: their registrations, the data registry, the default repository
// and the editor-properties registry.
void uxInitEditRepository();
void uxDoneEditRepository();
