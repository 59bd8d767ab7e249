// The filter builder dialog: a modal, resizable window around a filter
// builder that opens and saves filter files ("*.flt"), applies the filter
// without closing, and closes with OK (applying) or Cancel.
#pragma once
#include "editors_more/uxfiltercontrol.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"

class TuxButton;
class TuxLookAndFeel;

class TfmFilterControlDialog : public TForm {
  PV_CLASS(TfmFilterControlDialog, TForm)
 public:
  explicit TfmFilterControlDialog(TComponent* AOwner) : TForm(AOwner) {}
  ~TfmFilterControlDialog() override;

  TPanel* pnlBottom = nullptr;
  TPanel* pnlBottomRight = nullptr;
  TuxButton* btOpen = nullptr;
  TuxButton* btSave = nullptr;
  TuxButton* btOk = nullptr;
  TuxButton* btCancel = nullptr;
  TuxButton* btApply = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  // The builder the show function made; the dialog frees it.
  TuxCustomFilterControl* FilterControl() const { return FFilterControl; }
  void SetFilterControl(TuxCustomFilterControl* Value) { FFilterControl = Value; }
  // File dialogs, captions, the builder's place and the remembered bounds.
  void Initialize(const AnsiString& InitialDir);
  // The save dialog's file name and the caption "Filter builder - [Name]".
  void SetFileName(const AnsiString& Name);

  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void acApplyExecute(TObject* Sender);
  void acOkExecute(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char& Key);
  void FormClose(TObject* Sender, TCloseAction& Action);

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TuxCustomFilterControl* FFilterControl = nullptr;  // owned
  bool FPopupOpen = false;
};

// Shows the dialog over a builder of class TuxFilterControl; true when it
// closed with OK.
bool uxShowFilterControlDialog(TComponent* LinkComponent, TuxLookAndFeel* LookAndFeel = nullptr,
                               TColor Color = clDefault, TNotifyEvent OnApplyFilter = {}, TNotifyEvent OnShow = {},
                               const AnsiString& InitialDir = "", TFont* Font = nullptr);
// The same over a builder of any class derived from TuxCustomFilterControl
// (its arguments come in another order).
bool uxShowFilterControlDialogOfClass(TClass FilterControlClass, TComponent* LinkComponent,
                                      TuxLookAndFeel* LookAndFeel, TNotifyEvent OnApplyFilter, TNotifyEvent OnShow,
                                      TColor Color, const AnsiString& InitialDir, TFont* Font);

// Start-up and shut-down: the dialog's class and handlers; the remembered
// bounds are forgotten at shut-down.
void uxFilterControlDialogInit();
void uxFilterControlDialogDone();
