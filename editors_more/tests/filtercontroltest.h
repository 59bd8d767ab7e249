// The filter builder's test fixture: a real window of the headless backend
// holding a filter builder linked to a small component with three items.
#pragma once
#include <gtest/gtest.h>

#include "editors/editors_init.h"
#include "editors/uxcombobox.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxfiltercontrol.h"
#include "framework/uxlookandfeel.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/tests/ctltest.h"

namespace uxfiltercontrol_test {

// "名称", "排序", "日期" and "王" in code page 936.
inline const char* const kName = "\xC3\xFB\xB3\xC6";
inline const char* const kOrder = "\xC5\xC5\xD0\xF2";
inline const char* const kDate = "\xC8\xD5\xC6\xDA";
inline const char* const kWang = "%\xCD\xF5%";

inline TObject* LinkOf(int Id) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Id)); }

// Three filterable items with the links 101, 102, 103.
class TFakeLink : public TComponent, public IuxFilterControl {
  PV_CLASS(TFakeLink, TComponent)
 public:
  explicit TFakeLink(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  AnsiString GetCaption(int Index) override { return Captions[Index]; }
  int GetCount() override { return Count; }
  TuxFilterCriteria* GetCriteria() override { return &Criteria; }
  TObject* GetItemLink(int Index) override { return LinkOf(101 + Index); }
  AnsiString GetFieldName(int Index) override { return Fields[Index]; }
  TuxCustomEditProperties* GetProperties(int Index) override { return Props[Index]; }
  TuxValueTypeClass GetValueType(int Index) override {
    return Index == 1 ? TuxIntegerValueType::Instance() : TuxStringValueType::Instance();
  }
  AnsiString Captions[3] = {kName, kOrder, kDate};
  AnsiString Fields[3] = {"NAME", "SORTNO", "DAY"};
  int Count = 3;
  TuxCustomEditProperties* Props[3] = {};  // none: the builder's default text properties
  TuxFilterControlCriteria Criteria;
};

class FilterControlTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TFakeLink* Link = nullptr;
  TuxFilterControl* FC = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    static bool Resources = false;
    if (!Resources) {
      Resources = true;
      InitResources();  // the dialog's window description
    }
    uxInitLookAndFeel();
    InitEditors();
    InitEditorsMore();
    // The mouse starts away from the form: a position left by an earlier test
    // must not make a part hot.
    hb->MouseMove(0, 0);
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 600, 400);
    Form->Show();
    Link = new TFakeLink(Form);
    FC = NewObject<TuxFilterControl>(Form);
    FC->SetParent(Form);
    FC->SetBounds(10, 10, 420, 200);
    FC->SetLinkComponent(Link);
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeEditorsMore();
    FinalizeEditors();
    uxDoneLookAndFeel();
    CtlTest::TearDown();
  }
  TuxConditionViewInfo* Cond(int RowIndex) { return dynamic_cast<TuxConditionViewInfo*>(FC->Rows(RowIndex)); }
  // Loads Source into the builder's criteria and rebuilds the rows.
  void Load(TuxFilterCriteria& Source) {
    FC->Criteria()->Assign(&Source);
    FC->UpdateRowsFromCriteria();
  }
};

}  // namespace uxfiltercontrol_test
