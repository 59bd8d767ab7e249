/*
 * Runs a filter builder inside a modal window. The show function makes the form and the builder,
 * hands the builder over, styles it and only then calls Initialize, which places it on the form
 * and restores the last bounds. While the window is open, the action handlers pass open, save,
 * apply and OK on to the builder, and the two key handlers work as a pair to decide what Escape
 * does. The bounds live in file-level variables, so they carry over from one dialog to the next
 * until shut-down resets them.
 */
#include "editors_more/uxfiltercontroldialog.h"

#include <memory>

#include "editors/uxbutton.h"
#include "editors/uxcontainer.h"
#include "framework/uxclasses.h"
#include "framework/uxlookandfeel.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/sysutils.h"

namespace {

// Where and how large the last dialog was when it closed; -1 until then.
int LastLeft = -1, LastTop = -1, LastWidth = -1, LastHeight = -1;

AnsiString T(const char* Text) { return uxTranslateString(Text); }

}  // namespace

TfmFilterControlDialog::~TfmFilterControlDialog() {
  // The show function creates the builder with a null owner, so the dialog has to free it. This
  // happens before the TForm destructor takes the rest of the form down.
  delete FFilterControl;
  FFilterControl = nullptr;
}

void TfmFilterControlDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style |= WS_POPUP;
}

void TfmFilterControlDialog::SetFileName(const AnsiString& Name) {
  SaveDialog->SetFileName(Name);
  SetCaption(Format("%s - [%s]", {T("Filter builder"), Name}));
}

void TfmFilterControlDialog::Initialize(const AnsiString& InitialDir) {
  SetFileName(T("untitled.flt"));
  const AnsiString Filter = T("Filters (*.flt)|*.flt");
  OpenDialog->SetInitialDir(InitialDir);
  OpenDialog->SetTitle(T("Open an existing filter"));
  OpenDialog->SetDefaultExt("flt");
  OpenDialog->SetFilter(Filter);
  SaveDialog->SetInitialDir(InitialDir);
  SaveDialog->SetTitle(T("Save the active filter to file"));
  SaveDialog->SetDefaultExt("flt");
  SaveDialog->SetFilter(Filter);
  btSave->SetCaption(T("&Save As..."));
  btOpen->SetCaption(T("&Open..."));
  btApply->SetCaption(T("&Apply"));
  btOk->SetCaption(T("OK"));
  btCancel->SetCaption(T("Cancel"));
  // The builder gets its parent here, so SetFilterControl must come before Initialize; a builder
  // set later would not be placed on the form.
  if (FFilterControl) {
    FFilterControl->SetAlign(alClient);
    FFilterControl->SetParent(this);
  }
  // A coordinate still at -1 means there is no remembered place, so the form is centred. Otherwise
  // poDesigned lets the explicit Left and Top stand.
  if (LastLeft == -1 || LastTop == -1) {
    SetPosition(poScreenCenter);
  } else {
    SetPosition(poDesigned);
    SetLeft(LastLeft);
    SetTop(LastTop);
  }
  if (LastWidth > 0) SetWidth(LastWidth);
  if (LastHeight > 0) SetHeight(LastHeight);
}

void TfmFilterControlDialog::acOpenExecute(TObject*) {
  OpenDialog->SetFileName("");
  if (!OpenDialog->Execute()) return;
  // The name changes only once the load has returned. If loading throws, the caption and the
  // proposed save name still show the previous file.
  FFilterControl->LoadFromFile(OpenDialog->FileName());
  SetFileName(OpenDialog->FileName());
}

void TfmFilterControlDialog::acSaveExecute(TObject*) {
  if (!SaveDialog->Execute()) return;
  FFilterControl->SaveToFile(SaveDialog->FileName());
  SetFileName(SaveDialog->FileName());
}

void TfmFilterControlDialog::acApplyExecute(TObject*) { FFilterControl->ApplyFilter(); }

void TfmFilterControlDialog::acOkExecute(TObject*) {
  // The button set the modal result before this runs: a filter that cannot
  // be applied (an invalid value, an incomplete row) keeps the dialog open
  // with the user's rows.
  try {
    FFilterControl->ApplyFilter();
  } catch (...) {
    // Without this reset the button's OK result would still close the dialog despite the error.
    // The rethrow passes the error on to be reported.
    SetModalResult(mrNone);
    throw;
  }
}

// Key-down arrives before key-press, so this records the state before the key has taken effect. If
// Escape closes an open list, FormKeyPress still finds the flag true and leaves the dialog open;
// the next Escape finds no pop-up and closes it.
void TfmFilterControlDialog::FormKeyDown(TObject*, Word&, TShiftState) {
  // The builder's own drop-down list and value editor count as pop-ups too.
  FPopupOpen = (ActiveControl() && uxContainerHasPopup(ActiveControl())) ||
               (FFilterControl && FFilterControl->Busy() != fcbNone);
}

void TfmFilterControlDialog::FormKeyPress(TObject*, char& Key) {
  if (Key == '\x1B' && !FPopupOpen) Close();
}

// The modal result is not looked at, so a cancelled dialog leaves its bounds behind as well.
void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  LastLeft = Left();
  LastTop = Top();
  LastWidth = Width();
  LastHeight = Height();
}

// True means closed with OK, not that a filter was applied: Apply followed by Cancel has already
// run ApplyFilter, yet returns false.
bool uxShowFilterControlDialogOfClass(TClass FilterControlClass, TComponent* LinkComponent,
                                      TuxLookAndFeel* LookAndFeel, TNotifyEvent OnApplyFilter, TNotifyEvent OnShow,
                                      TColor Color, const AnsiString& InitialDir, TFont* Font) {
  std::unique_ptr<TfmFilterControlDialog> Dialog(NewObject<TfmFilterControlDialog>(Application));
  // A null class, or one without a Create function, gives null and ends in the same exception as
  // an unsuitable class. Until SetFilterControl the object belongs to this function, hence the
  // delete before the throw.
  TObject* Made = FilterControlClass && FilterControlClass->Create ? FilterControlClass->Create(nullptr) : nullptr;
  auto* Builder = dynamic_cast<TuxCustomFilterControl*>(Made);
  if (!Builder) {
    delete Made;
    throw EInvalidOperation(T("Not a filter builder class"));
  }
  Dialog->SetFilterControl(Builder);
  if (LookAndFeel) {
    for (TuxButton* B : {Dialog->btOk, Dialog->btCancel, Dialog->btApply, Dialog->btOpen, Dialog->btSave})
      B->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel);
    Builder->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel);
  }
  if (Font) Dialog->Font()->Assign(Font);
  // Linking is optional: a builder class that does not implement the link interface is shown
  // without the component.
  if (auto* Target = dynamic_cast<IuxFilterControlLinkTarget*>(Builder)) Target->SetLinkComponent(LinkComponent);
  if (Color != clDefault) Builder->SetColor(Color);
  Builder->OnApplyFilter = OnApplyFilter;
  Dialog->Initialize(InitialDir);
  Dialog->OnShow = OnShow;
  return Dialog->ShowModal() == mrOk;
}

bool uxShowFilterControlDialog(TComponent* LinkComponent, TuxLookAndFeel* LookAndFeel, TColor Color,
                               TNotifyEvent OnApplyFilter, TNotifyEvent OnShow, const AnsiString& InitialDir,
                               TFont* Font) {
  return uxShowFilterControlDialogOfClass(TuxFilterControl::StaticClass(), LinkComponent, LookAndFeel,
                                          OnApplyFilter, OnShow, Color, InitialDir, Font);
}

void uxFilterControlDialogInit() {
  static bool Registered = false;
  // The flag is not cleared by uxFilterControlDialogDone, so calling this again after shut-down
  // registers nothing twice.
  if (Registered) return;
  Registered = true;
  RegisterClasses({TfmFilterControlDialog::StaticClass()});
  RegisterHandlers<TfmFilterControlDialog>([](THandlerBuilder<TfmFilterControlDialog>& h) {
    using D = TfmFilterControlDialog;
    h.Field("pnlBottom", &D::pnlBottom);
    h.Field("pnlBottomRight", &D::pnlBottomRight);
    h.Field("btOpen", &D::btOpen);
    h.Field("btSave", &D::btSave);
    h.Field("btOk", &D::btOk);
    h.Field("btCancel", &D::btCancel);
    h.Field("btApply", &D::btApply);
    h.Field("OpenDialog", &D::OpenDialog);
    h.Field("SaveDialog", &D::SaveDialog);
    h.Handler("acOpenExecute", &D::acOpenExecute);
    h.Handler("acSaveExecute", &D::acSaveExecute);
    h.Handler("acApplyExecute", &D::acApplyExecute);
    h.Handler("acOkExecute", &D::acOkExecute);
    h.Handler("FormKeyDown", &D::FormKeyDown);
    h.Handler("FormKeyPress", &D::FormKeyPress);
    h.Handler("FormClose", &D::FormClose);
  });
}

void uxFilterControlDialogDone() { LastLeft = LastTop = LastWidth = LastHeight = -1; }
