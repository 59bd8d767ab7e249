// Each editor kind alone on a form, beside a plain edit box that can take the
// focus from it: a host per kind (text, mask, memo, button, combo, image
// combo with 16x16 images, MRU, hyperlink, spin, date, calculator, currency,
// time, blob, check list, pop-up, list box, radio group, image), with a value of its own and the
// properties a program changes while the user works.
#include <utility>

#include "editors/uxbuttonedit.h"
#include "editors/uxcombobox.h"
#include "editors/uxhyperlinkedit.h"
#include "editors/uximagecombobox.h"
#include "editors/uxmaskedit.h"
#include "editors/uxmemo.h"
#include "editors/uxmruedit.h"
#include "editors/uxpopupedit.h"
#include "editors/uxtextedit.h"
#include "editors_more/uxblobedit.h"
#include "editors_more/uxcalcedit.h"
#include "editors_more/uxchecklistbox.h"
#include "editors_more/uxcurrencyedit.h"
#include "editors_more/uxdateedit.h"
#include "editors_more/uximage.h"
#include "editors_more/uxlistbox.h"
#include "editors_more/uxradiogroup.h"
#include "editors_more/uxspinedit.h"
#include "editors_more/uxtimeedit.h"
#include "explore/hosts/hosts.h"
#include "explore/hosts/pictures.h"
#include "platform/controls/imglist.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

namespace {

// Makes a separate host out of each row of a table of editor kinds. A row holds the host's name, a
// function that creates the editor and a height; at compile time the table is unrolled into one
// factory per row, and the host a factory makes keeps a reference to its row. Build then puts a
// plain edit box and the row's editor on a form under fixed names, which the property steps use to
// find the editor. The small converter here serves the table's UTF-8 literals.
AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// Declared ahead because TKind names the host in Make while the host in turn holds a TKind.
class TEditorAloneHost;

struct TKind {
  const char* Name;
  // A plain function pointer, so the lambdas in the table cannot capture; what they need comes in
  // through the form and the host. The editor returned already has its parent.
  TControl* (*Make)(TForm* Form, TEditorAloneHost& Host);
  int Height;
};

class TEditorAloneHost : public TExpHost {
 public:
  // Keeps a reference, not a copy, so the row has to outlive the host; the rows of kKinds are
  // static and do.
  explicit TEditorAloneHost(const TKind& Kind) : FKind(Kind) {}
  void Build(TExpContext& Ctx) override {
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("EditorForm");
    FForm->SetBounds(80, 80, 420, 260);
    auto* Edit = NewObject<TEdit>(FForm);
    Edit->SetName("Other");
    Edit->SetParent(FForm);
    Edit->SetBounds(16, 16, 150, 21);
    // Make gets the host so that a kind that needs pictures can call Images. Name and bounds are
    // set here, after it, and so are the same for each kind apart from the height.
    TControl* E = FKind.Make(FForm, *this);
    E->SetName("Editor");
    // The edit box above ends at 37, which leaves 15 pixels between the two.
    E->SetBounds(16, 52, 240, FKind.Height);
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  // The same list for each kind, including those that take no number, date or time.
  std::vector<TExpAllowed> Allowed() override {
    return ExpBadValueTyped("a text typed that is no number, date or time of the editor's kind");
  }
  // Offers a single property step per call and no mouse or key steps. The list is not fitted to
  // the kind, so a new row in kKinds has to be an editor with Enabled and these Style properties.
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    static const char* const kProps[][2] = {
        {"Enabled", "False"},
        {"Enabled", "True"},
        {"Style.LookAndFeel.Kind", "lfFlat"},
        {"Style.LookAndFeel.Kind", "lfStandard"},
        {"Style.LookAndFeel.Kind", "lfUltraFlat"},
        {"Style.LookAndFeel.Kind", "lfOffice11"},
        {"Style.Color", "clInfoBk"},
        {"Style.Color", "clWindow"},
        {"Style.Font.Size", "12"},
        {"Style.Font.Size", "9"},
    };
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    TExpStep S;
    S.Kind = "prop";
    S.Args = {"Editor", P[0], P[1]};
    Out.push_back({S, 6});
  }
  // Square pictures in three colours, 16x16, freed after the forms.
  TCustomImageList* Images() {
    // Made on the first call and kept, so kinds without pictures never create the list. The caller
    // gets a plain pointer and must not free it.
    if (!FImages) FImages = ExpSquareImages();
    return FImages.get();
  }

 private:
  const TKind& FKind;
  TForm* FForm = nullptr;
  std::unique_ptr<TCustomImageList> FImages;
};

// An editor on the form (some kinds take their items only once they have a parent).
template <class T>
T* New(TForm* F) {
  T* E = NewObject<T>(F);
  E->SetParent(F);
  return E;
}

// The position of a row is its template index below, so rows can be added or reordered without
// touching other code. The height is 21 for the one-line editors and 90 for the memo, the lists,
// the radio group and the image.
const TKind kKinds[] = {
    {"editor_text",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxTextEdit>(F);
       E->SetEditValue(Variant(A("林黛玉 abc")));
       return E;
     },
     21},
    {"editor_mask",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxMaskEdit>(F);
       // In the VCL mask format each 0 asks for a digit, the 1 after the first semicolon keeps the
       // literal dash in the value, and the last part is the character shown for a blank.
       E->Properties()->SetEditMask("000-0000;1;_");
       return E;
     },
     21},
    {"editor_memo",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxMemo>(F);
       E->SetEditValue(Variant(A("第一行\r\n第二行 second\r\nthird")));
       return E;
     },
     90},
    {"editor_button", [](TForm* F, TEditorAloneHost&) -> TControl* { return New<TuxButtonEdit>(F); }, 21},
    {"editor_combo",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxComboBox>(F);
       for (const char* S : {"北京", "上海", "广州", "深圳", "杭州", "南京"}) E->Properties()->Items()->Add(A(S));
       // Three rows for six items, so the open list has to scroll to show the rest.
       E->Properties()->SetDropDownRows(3);
       return E;
     },
     21},
    {"editor_image_combo",
     [](TForm* F, TEditorAloneHost& H) -> TControl* {
       auto* E = New<TuxImageComboBox>(F);
       TuxImageComboBoxProperties* P = E->Properties();
       P->SetImages(H.Images());
       const char* Names[] = {"第一章", "第二章", "第三章", "第四章", "第五章"};
       for (int I = 0; I < 5; ++I) {
         TuxImageComboBoxItem* Item = P->Items()->Add();
         Item->SetValue(Variant(I + 1));
         Item->SetDescription(A(Names[I]));
         // There are pictures in three colours for five items, so the indexes go 0, 1, 2, 0, 1.
         Item->SetImageIndex(I % 3);
       }
       P->SetDropDownRows(3);
       E->SetEditValue(Variant(1));
       return E;
     },
     21},
    {"editor_mru",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxMRUEdit>(F);
       for (const char* S : {"北京", "上海", "广州"}) E->Properties()->LookupItems()->Add(A(S));
       return E;
     },
     21},
    {"editor_hyperlink",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxHyperLinkEdit>(F);
       // A loopback address, so following the link stays on this machine.
       E->SetEditValue(Variant(AnsiString("http://127.0.0.1/")));
       return E;
     },
     21},
    {"editor_spin",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxSpinEdit>(F);
       E->SetEditValue(Variant(5));
       return E;
     },
     21},
    {"editor_date", [](TForm* F, TEditorAloneHost&) -> TControl* { return New<TuxDateEdit>(F); }, 21},
    {"editor_calc", [](TForm* F, TEditorAloneHost&) -> TControl* { return New<TuxCalcEdit>(F); }, 21},
    {"editor_currency",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxCurrencyEdit>(F);
       E->SetEditValue(Variant(12.5));
       return E;
     },
     21},
    {"editor_time", [](TForm* F, TEditorAloneHost&) -> TControl* { return New<TuxTimeEdit>(F); }, 21},
    {"editor_blob", [](TForm* F, TEditorAloneHost&) -> TControl* { return New<TuxBlobEdit>(F); }, 21},
    {"editor_popup", [](TForm* F, TEditorAloneHost&) -> TControl* { return New<TuxPopupEdit>(F); }, 21},
    {"editor_check_list",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxCheckListBox>(F);
       for (const char* S : {"人物", "地点", "时间", "冲突", "视角", "线索", "章节"})
         E->CheckItems()->Add()->SetText(A(S));
       return E;
     },
     90},
    {"editor_list",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxListBox>(F);
       for (const char* S : {"宝玉", "黛玉", "宝钗", "湘云", "探春", "惜春", "迎春", "妙玉", "巧姐", "李纨"})
         E->Items()->Add(A(S));
       return E;
     },
     90},
    {"editor_radio_group",
     [](TForm* F, TEditorAloneHost&) -> TControl* {
       auto* E = New<TuxRadioGroup>(F);
       // The ampersand marks the access key, V here and 1 in the first item below.
       E->SetCaption(A("视角(&V)"));
       int V = 0;
       for (const char* S : {"第一人称(&1)", "第三人称", "全知视角"}) {
         TuxRadioGroupItem* Item = E->GetProperties()->GetItems()->Add();
         Item->SetCaption(A(S));
         // V is raised before it is used, so the items get the values 1, 2 and 3.
         Item->SetValue(Variant(++V));
       }
       return E;
     },
     90},
    {"editor_image", [](TForm* F, TEditorAloneHost&) -> TControl* { return New<TuxImage>(F); }, 90},
};

// A host entry takes the address of a function without parameters, so the row number has to be a
// template argument; each index gives a function of its own.
template <std::size_t I>
std::unique_ptr<TExpHost> MakeKind() {
  return std::make_unique<TEditorAloneHost>(kKinds[I]);
}

template <std::size_t... I>
std::vector<TExpHostEntry> Entries(std::index_sequence<I...>) {
  // Expands to one entry per index: index 0 gives the name editor_text together with MakeKind<0>.
  return {TExpHostEntry{kKinds[I].Name, &MakeKind<I>}...};
}

}  // namespace

// The count comes from the array itself, so a new row in kKinds gets its host without a change
// here.
std::vector<TExpHostEntry> EditorAloneHosts() { return Entries(std::make_index_sequence<std::size(kKinds)>()); }
