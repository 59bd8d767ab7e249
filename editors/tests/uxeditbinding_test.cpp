// An editor bound to a field of a table in a database file: it shows the
// field, posts the user's value back when the focus leaves it, undoes with
// Esc to the stored value, and keeps the user's text when validation fails.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxedit.h"
#include "platform/db/tests/dbtest.h"

namespace uxeditbinding_test {

// A provider for one field: the value is a data store.
class TFieldProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TFieldProvider, TuxCustomEditDefaultValuesProvider)
 public:
  explicit TFieldProvider(TPersistent* AOwner = nullptr) : TuxCustomEditDefaultValuesProvider(AOwner) {}
  bool IsDataStore() override { return true; }
};

// Reads the editor's value from a field and writes it back with a post.
class TFieldBinding : public TuxEditDataBinding {
  PV_CLASS(TFieldBinding, TuxEditDataBinding)
 public:
  explicit TFieldBinding(TuxCustomEdit* AEdit) : TuxEditDataBinding(AEdit) {}
  TuxCustomEditDefaultValuesProviderClass GetDefaultValuesProviderClass() override {
    return TFieldProvider::StaticClass();
  }
  void GetStoredValue(Variant& Value) override { Value = Field ? Field->Value() : Null(); }
  void UpdateDisplayValue() override {
    if (Field) Edit()->SetEditValueDirect(Field->Value());
    TuxEditDataBinding::UpdateDisplayValue();
  }
  // Editing is the table's edit state, started when the user starts to edit.
  bool IsEditing() override { return Field && Field->DataSet()->State() == dsEdit; }
  bool SetEditMode() override {
    Field->DataSet()->Edit();
    return true;
  }
  void WriteStoredValue(const Variant& Value) override {
    TDataSet* D = Field->DataSet();
    if (D->State() != dsEdit) D->Edit();
    Field->SetValue(Value);
    D->Post();
    ++Posts;
  }
  TField* Field = nullptr;
  int Posts = 0;
};

// Records the value it is asked to draw.
class TRecordingViewData : public TuxCustomEditViewData {
  PV_CLASS(TRecordingViewData, TuxCustomEditViewData)
 public:
  using TuxCustomEditViewData::TuxCustomEditViewData;
  void EditValueToDrawValue(TuxCanvas*, const Variant& Value, TuxCustomEditViewInfo*) override {
    Drawn.push_back(VarToStr(Value));
  }
  static inline std::vector<AnsiString> Drawn;
};

class TTextProperties : public TuxCustomEditProperties {
  PV_CLASS(TTextProperties, TuxCustomEditProperties)
 public:
  explicit TTextProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {}
  TuxViewDataFactory GetViewDataClass() override {
    return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
      return new TRecordingViewData(P, S, I);
    };
  }
  bool CanValidate() override { return true; }
  bool CanResetEditValue() override { return true; }
};

// A small text kind: the shown text is a plain field.
class TBoundEdit : public TuxCustomEdit {
  PV_CLASS(TBoundEdit, TuxCustomEdit)
 public:
  TBoundEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TTextProperties::StaticClass(); }
  TuxEditDataBindingClass GetDataBindingClass() override {
    return [](TuxCustomEdit* E) -> TuxEditDataBinding* { return NewObject<TFieldBinding>(E); };
  }
  void GetCurrentDisplayText(AnsiString& T) override { T = Text; }
  void SetInnerEditDisplayValue(const Variant& V) override { Text = VarToStr(V); }
  void SetDisplayValueCore(const Variant& V) override { FEditValue = V; }
  void SynchronizeDisplayValue() override { Text = VarIsNull(FEditValue) ? "" : VarToStr(FEditValue); }
  // The user types: editing must be allowed first.
  void Type(const AnsiString& T) {
    if (!DoEditing()) return;
    Text = T;
    SetModified(true);
  }
  TFieldBinding* Binding() const { return static_cast<TFieldBinding*>(DataBinding()); }
  AnsiString Text;
};

class EditBindingTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    MakeDatabase(Dir.File("story.t"), NodeTableSql("t", 3));
    Conn.SetConnectionString(JetConnection(Dir.File("story.t")));
    Table.SetConnection(&Conn);
    Table.SetTableName("t");
    Table.Open();
    Other = new TEdit(Form);
    Other->SetBounds(10, 100, 80, 20);
    Other->SetParent(Form);
    E = NewObject<TBoundEdit>(Form);
    E->SetAutoSize(false);
    E->SetBounds(10, 10, 120, 24);
    E->Binding()->Field = Table.FieldByName("tname");
    E->SetParent(Form);  // the first parent makes the binding read the field
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    Table.Close();
    Conn.Close();
    EditorsTest::TearDown();
  }
  void Focus(TWinControl* C) {
    C->SetFocus();
    Pump();
  }
  // The name of row Tid as a fresh connection reads it from the file.
  AnsiString StoredName(int Tid) {
    TADOConnection C(nullptr);
    C.SetConnectionString(JetConnection(Dir.File("story.t")));
    TADOTable T(nullptr);
    T.SetConnection(&C);
    T.SetTableName("t");
    T.Open();
    EXPECT_TRUE(T.Locate("tid", Variant(Tid), TLocateOptions()));
    AnsiString Name = T.FieldByName("tname")->AsString();
    T.Close();
    C.Close();
    return Name;
  }
  TempDir Dir;
  TADOConnection Conn{nullptr};
  TADOTable Table{nullptr};
  TEdit* Other = nullptr;
  TBoundEdit* E = nullptr;
};

TEST_F(EditBindingTest, ShowsTheFieldAndPostsTheUsersValueOnLeaving) {
  EXPECT_EQ(E->Text, "n1");
  Focus(E);
  E->Type("\xB5\xDA\xD2\xBB\xD5\xC2");
  Focus(Other);
  EXPECT_EQ(E->Binding()->Posts, 1);
  EXPECT_FALSE(E->Modified());
  EXPECT_EQ(Table.FieldByName("tname")->AsString(), "\xB5\xDA\xD2\xBB\xD5\xC2");
  EXPECT_EQ(StoredName(1), "\xB5\xDA\xD2\xBB\xD5\xC2");
  // Leaving an unmodified editor posts nothing.
  Focus(E);
  Focus(Other);
  EXPECT_EQ(E->Binding()->Posts, 1);
  // Another record shows when the binding re-reads on entering.
  Table.Next();
  Focus(E);
  EXPECT_EQ(E->Text, "n2");
}

TEST_F(EditBindingTest, EscapeRestoresTheStoredValue) {
  Focus(E);
  E->Type("\xB2\xDD\xB8\xE5");
  E->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(E->Text, "n1");
  EXPECT_FALSE(E->Modified());
  Focus(Other);
  EXPECT_EQ(Table.FieldByName("tname")->AsString(), "n1");
  EXPECT_EQ(StoredName(1), "n1");
}

TEST_F(EditBindingTest, ValidationErrorKeepsTheUsersTextAndTheStoredValue) {
  struct TRefuse : TObject {
    void Validate(TObject*, Variant&, TCaption&, bool& Error) { Error = true; }
  } H;
  E->Properties()->OnValidate = TuxEditValidateEvent(&H, &TRefuse::Validate);
  Focus(E);
  E->Type("\xBB\xB5\xB5\xC4\xD6\xB5");
  try {
    E->ValidateEdit(true);
    FAIL() << "no error";
  } catch (const EuxEditValidationError& Err) {
    EXPECT_EQ(AnsiString(Err.Message), "Invalid input value. Use escape key to abandon changes");
  }
  EXPECT_EQ(E->Text, "\xBB\xB5\xB5\xC4\xD6\xB5");
  EXPECT_TRUE(E->Modified());
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(E->Binding()->Posts, 0);
  EXPECT_EQ(StoredName(1), "n1");
  // Esc then abandons the change.
  E->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(E->Text, "n1");
  EXPECT_FALSE(E->Modified());
}

// When the editor has lost the focus, the only editor of a form takes its
// shown value while the focus stays in its window; with other controls on the
// form it waits for its exit.
TEST_F(EditBindingTest, OnlyEditorOfAFormTakesItsValueWhenTheFocusStaysInTheWindow) {
  auto* F = new TForm(nullptr, 0);
  F->SetBounds(50, 50, 200, 100);
  auto* Alone = NewObject<TBoundEdit>(F);
  Alone->SetAutoSize(false);
  Alone->SetBounds(10, 10, 120, 24);
  Alone->SetParent(F);
  F->Show();
  Pump();
  Focus(Alone);
  // The form itself holds the focus: without an active control it keeps it.
  F->SetActiveControl(nullptr);
  ::SetFocus(F->Handle());
  Pump();
  ASSERT_EQ(GetFocus(), F->Handle());
  struct Case {
    bool SecondControl;
    const char* Value;
  } Cases[] = {{true, ""}, {false, "\xB5\xDA\xB6\xFE"}};
  for (const Case& K : Cases) {
    TEdit* Second = K.SecondControl ? new TEdit(F) : nullptr;
    if (Second) Second->SetParent(F);
    Alone->Text = "\xB5\xDA\xB6\xFE";
    Alone->SetModified(true);
    Alone->EditFocusChanged();
    EXPECT_EQ(VarToStr(Alone->EditValue()), K.Value) << K.SecondControl;
    delete Second;
  }
  EXPECT_TRUE(Alone->Validated());
  delete F;
}

// Closing a modal form with OK takes the focused editor's shown value: the
// focus leaves the form without leaving the editor first.
TEST_F(EditBindingTest, ModalFormClosedWithOkTakesTheShownValue) {
  struct Case {
    TModalResult Result;
    const char* Value;
  } Cases[] = {{mrOk, "\xB5\xDA\xB6\xFE"}, {mrCancel, ""}};
  Application->SetMainForm(Form);
  for (const Case& K : Cases) {
    auto* F = new TForm(Application, 0);
    F->SetBounds(50, 50, 200, 100);
    auto* Dialog = NewObject<TBoundEdit>(F);
    Dialog->SetAutoSize(false);
    Dialog->SetBounds(10, 10, 120, 24);
    Dialog->SetParent(F);
    auto* Second = new TEdit(F);
    Second->SetBounds(10, 40, 80, 20);
    Second->SetParent(F);
    PushModalScript([&](TCustomForm*) {
      Focus(Dialog);
      Dialog->Text = "\xB5\xDA\xB6\xFE";
      Dialog->SetModified(true);
      F->SetModalResult(K.Result);
    });
    EXPECT_EQ(F->ShowModal(), K.Result);
    EXPECT_EQ(VarToStr(Dialog->EditValue()), K.Value) << K.Result;
    delete F;
  }
}

// A painted copy of the editor (a data grid's copies of a row) shows the
// field's stored value, not what the user is typing.
TEST_F(EditBindingTest, PaintedCopyShowsTheStoredValue) {
  Focus(E);
  E->Type("\xB2\xDD\xB8\xE5");
  TBitmap Bmp;
  Bmp.SetSize(120, 24);
  TRecordingViewData::Drawn.clear();
  E->PaintTo(Bmp.Canvas(), 0, 0);  // paints a copy
  EXPECT_EQ(TRecordingViewData::Drawn, std::vector<AnsiString>{"n1"});
  // The window's own painting uses the live view info; nothing is converted.
  TRecordingViewData::Drawn.clear();
  E->Invalidate();
  Pump();
  EXPECT_TRUE(TRecordingViewData::Drawn.empty());
  EXPECT_EQ(E->Text, "\xB2\xDD\xB8\xE5");
}

}  // namespace uxeditbinding_test
