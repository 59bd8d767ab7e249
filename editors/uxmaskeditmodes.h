// Mask modes: the strategy objects through which a mask editor applies one
// kind of mask. A mode compiles the mask, turns values into shown texts and
// back, and tells whether a text is a complete value: the standard mode over
// a fixed-position mask, the regular-expression mode, and the auto-completing
// regular-expression mode that also supplies the fixed characters every value
// must contain. The modes here work without an editor, as the mask properties
// use them to format and validate values.
//
// Texts are code page 936; a double-byte character is one character of a
// mask and is never split.
#pragma once
#include <memory>
#include <vector>
#include "editors/uxediterrors.h"
#include "editors/uxregexpr.h"
#include "editors/uxstdmask.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/object.h"
#include "platform/rtl/types.h"

// The notation of an edit mask.
enum TuxEditMaskKind { emkStandard = 0, emkRegExpr = 1, emkRegExprEx = 2 };
PV_ENUM_NAMES(TuxEditMaskKind, "emkStandard emkRegExpr emkRegExprEx")

inline constexpr const char* uxSMaskEditRegExprError = "Regular expression errors:";

// A mask that does not compile.
PV_DECLARE_EXCEPTION(EuxMaskEditError, EuxEditError)

// What a mode reads of the mask properties it works for.
class IuxMaskEditModeProperties {
 public:
  virtual ~IuxMaskEditModeProperties() = default;
  // Letters of a regular expression match without case.
  virtual bool GetCaseInsensitive() const = 0;
  // An incomplete text is accepted on validation.
  virtual bool GetIgnoreMaskBlank() const = 0;
  virtual TEditCharCase GetCharCase() const = 0;
  // A refused key beeps.
  virtual bool GetBeepOnError() const { return false; }
};

class TuxCustomMaskEdit;
class TuxMaskEditCustomMode;

// A mode class: the class and how to make a mode of it for an editor (or,
// without editor, for properties that only format and validate).
using TuxMaskEditModeFactory = TuxMaskEditCustomMode* (*)(TuxCustomMaskEdit* Edit,
                                                          IuxMaskEditModeProperties* Properties);
struct TuxMaskEditModeClass {
  TClass Class = nullptr;
  TuxMaskEditModeFactory Factory = nullptr;
  TuxMaskEditCustomMode* Create(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties) const {
    return Factory(Edit, Properties);
  }
  bool operator==(const TuxMaskEditModeClass& Other) const { return Class == Other.Class; }
  bool operator!=(const TuxMaskEditModeClass& Other) const { return Class != Other.Class; }
};
template <class T>
TuxMaskEditModeClass uxMaskEditModeClass() {
  return {T::StaticClass(), [](TuxCustomMaskEdit* E, IuxMaskEditModeProperties* P) -> TuxMaskEditCustomMode* {
            return new T(E, P);
          }};
}

// The base of the modes. Positions and SelStart count bytes of the inner
// edit's text from 0; a key handler answering True lets the editor run the
// key's standard action afterwards, False consumes the key.
class TuxMaskEditCustomMode : public TObject {
  PV_CLASS(TuxMaskEditCustomMode, TObject)
 public:
  // Edit may be nil: the mode then only formats and validates for Properties.
  TuxMaskEditCustomMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties);
  explicit TuxMaskEditCustomMode(IuxMaskEditModeProperties* Properties) : TuxMaskEditCustomMode(nullptr, Properties) {}
  TuxMaskEditCustomMode(const TuxMaskEditCustomMode&) = delete;
  TuxMaskEditCustomMode& operator=(const TuxMaskEditCustomMode&) = delete;

  virtual TuxEditMaskKind GetModeKind() const = 0;
  // After pasted text was put in.
  virtual void AfterPaste() {}
  // Stores and compiles Mask; an empty mask leaves nothing in force. Raises
  // EuxMaskEditError when a regular expression does not compile.
  virtual void Compile(const AnsiString& Mask) = 0;
  // The value text of an empty masked value.
  virtual AnsiString GetEmptyString() = 0;
  // Text as an editor shows it while editing.
  virtual AnsiString GetFormattedText(const AnsiString& Text, bool KeepLiterals) = 0;
  // The whole text is about to be selected.
  virtual void PrepareSelectAll() {}
  // Nothing editable lies before the caret.
  virtual bool IsCaretAtStart() { return false; }
  // The caret stands at the end of the text.
  virtual bool IsCaretAtEnd() { return false; }
  // Whether Text is a complete value for the mask.
  virtual bool IsTextAccepted(const AnsiString& Text) = 0;
  // The user moved the caret or the selection.
  virtual void CursorMoved() {}
  // Before pasted text is put in (the paste length is set).
  virtual void BeforePaste() {}
  virtual bool HandleBackspace() { return true; }
  virtual bool HandleDelete() { return true; }
  virtual bool HandleEnd() { return true; }
  virtual bool HandleHome() { return true; }
  virtual bool HandleLeft() { return true; }
  virtual bool HandleRight() { return true; }
  // A typed character (a double-byte one whole); True lets the inner edit
  // insert Ch, which the mode may have converted.
  virtual bool HandleChar(TuxMaskChar& Ch) { return true; }
  // The editor has shown a new text.
  virtual void ApplyText(const AnsiString& Text) {}
  // Shows the edit value (or the typed text) again.
  virtual void SyncEditValue();
  // Applies a pending empty value.
  virtual void UpdateEditValue() {}
  // The edit value text of a shown text.
  virtual AnsiString GetValueText(const AnsiString& Text, bool KeepLiterals) = 0;

  // The mask last given to Compile.
  const AnsiString& GetMask() const { return FMask; }
  TuxCustomMaskEdit* Edit() const { return FEdit; }
  // The editor's active properties when there is an editor, else those given.
  IuxMaskEditModeProperties* GetProperties() const;
  // An editor is set and its inner edit exists.
  bool IsEditUsable() const;
  // Beeps when the properties ask for it.
  void Beep();
  // Set when a mask was compiled while no editor could show the value.
  bool GetNeedUpdateEditValue() const { return FNeedUpdateEditValue; }
  // The length of the text being pasted, 0 otherwise.
  int PasteLength() const { return FPasteLength; }
  void SetPasteLength(int Value) { FPasteLength = Value; }
  // The case and echo mode the editor last applied.
  TEditCharCase LastCharCase() const { return FCharCase; }
  void SetLastCharCase(TEditCharCase Value) { FCharCase = Value; }
  int LastEchoMode() const { return FEchoMode; }
  void SetLastEchoMode(int Value) { FEchoMode = Value; }

 protected:
  // The inner edit's text, caret and selection (bytes); empty and 0 without
  // a usable editor.
  AnsiString EditText() const;
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int Value);
  void SetSelLength(int Value);
  bool ShiftFlag() const;
  void SetShiftFlag(bool Value);
  bool WindowExists() const;
  // The byte index where the caret blinks: the selection's start or end.
  int CaretPosition() const;

  AnsiString FMask;
  bool FNeedUpdateEditValue = false;
  int FPasteLength = 0;

 private:
  TuxCustomMaskEdit* FEdit;
  IuxMaskEditModeProperties* FProperties;
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  int FEchoMode = 0;
};

// The fixed-position mask. While a mask is in force the caret is a
// one-character selection over the current position and typing overwrites;
// the text never changes its length. A double-byte character fills one
// position.
class TuxMaskEditStandardMode : public TuxMaskEditCustomMode {
  PV_CLASS(TuxMaskEditStandardMode, TuxMaskEditCustomMode)
 public:
  TuxMaskEditStandardMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties)
      : TuxMaskEditCustomMode(Edit, Properties) {}
  explicit TuxMaskEditStandardMode(IuxMaskEditModeProperties* Properties) : TuxMaskEditCustomMode(Properties) {}
  TuxEditMaskKind GetModeKind() const override { return emkStandard; }
  void AfterPaste() override;
  void Compile(const AnsiString& Mask) override;
  AnsiString GetEmptyString() override;
  AnsiString GetFormattedText(const AnsiString& Text, bool KeepLiterals) override;
  bool IsCaretAtStart() override;
  bool IsCaretAtEnd() override;
  bool IsTextAccepted(const AnsiString& Text) override;
  void CursorMoved() override;
  void BeforePaste() override;
  bool HandleBackspace() override;
  bool HandleDelete() override;
  bool HandleEnd() override;
  bool HandleHome() override;
  bool HandleLeft() override;
  bool HandleRight() override;
  bool HandleChar(TuxMaskChar& Ch) override;
  void ApplyText(const AnsiString& Text) override;
  void SyncEditValue() override;
  void UpdateEditValue() override;
  AnsiString GetValueText(const AnsiString& Text, bool KeepLiterals) override;
  // The character an empty position shows; Position counts from 1.
  virtual TuxMaskChar GetBlank(int Position) { return FMaskObject.Blank(); }
  const TuxStandardMask& StandardMask() const { return FMaskObject; }

 protected:
  // Whether the mask position Index (from 0) holds a literal character.
  bool IsLiteralPosition(int Index) const;
  // A mask is compiled and has positions.
  bool HasMask() const { return !FMask.empty() && FMaskObject.Count() > 0; }
  // Selects the character under a collapsed caret.
  void SelectCaretChar();
  // Moves the caret onto the character Index (from 0) and widens it.
  void MoveTo(int Index);
  // Puts Text into the inner edit and the caret back at byte Caret.
  void PutText(const AnsiString& Text, int Caret);

 private:
  TuxStandardMask FMaskObject;
  int FSavedSelStart = 0;
};

// A regular expression that describes the whole value. The text splits at
// the caret into the head, fed to the automaton, and the tail after it.
class TuxMaskEditRegExprMode : public TuxMaskEditCustomMode {
  PV_CLASS(TuxMaskEditRegExprMode, TuxMaskEditCustomMode)
 public:
  // The expression takes the properties' CaseInsensitive.
  TuxMaskEditRegExprMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties);
  explicit TuxMaskEditRegExprMode(IuxMaskEditModeProperties* Properties) : TuxMaskEditRegExprMode(nullptr, Properties) {}
  TuxEditMaskKind GetModeKind() const override { return emkRegExpr; }
  void Compile(const AnsiString& Mask) override;
  AnsiString GetEmptyString() override { return AnsiString(); }
  AnsiString GetFormattedText(const AnsiString& Text, bool KeepLiterals) override;
  void PrepareSelectAll() override;
  bool IsCaretAtStart() override;
  bool IsCaretAtEnd() override;
  bool IsTextAccepted(const AnsiString& Text) override;
  void CursorMoved() override {
    FResyncNeeded = true;
    FRunRefused = false;
  }
  bool HandleBackspace() override;
  bool HandleDelete() override;
  bool HandleEnd() override;
  bool HandleHome() override;
  bool HandleLeft() override;
  bool HandleRight() override;
  bool HandleChar(TuxMaskChar& Ch) override;
  void BeforePaste() override;
  void ApplyText(const AnsiString& Text) override;
  void SyncEditValue() override;
  AnsiString GetValueText(const AnsiString& Text, bool KeepLiterals) override { return Text; }
  virtual void RemoveSelection();
  virtual void PutBackSelection();
  TuxRegExpr& RegExpr() { return FRegExpr; }
  // Takes the properties' CaseInsensitive again.
  void UpdateCaseInsensitive();
  const AnsiString& Head() const { return FHead; }
  const AnsiString& Tail() const { return FTail; }

 protected:
  // A second expression compiled from this one's source, with the
  // properties' CaseInsensitive and without auto-completion; nullptr when
  // this one is not compiled or the copy does not compile.
  std::unique_ptr<TuxRegExpr> CompileCopy() const;
  // Rebuilds head and tail from the caret when asked to.
  void Resync();
  // Feeds the tail after the head and steps back again: whether every
  // character was accepted.
  bool TailFits();
  // Removes the tail from the shown text; the caret goes to the end.
  void DropTail();
  // Moves Count characters between the end of the head and the tail.
  void MoveLeft(int Count);
  void MoveRight(int Count);
  // A run of typing: characters typed one after the other, nothing else done
  // between them. For an editor that stops typing on a refusal, once the
  // expression refuses a character of the run the characters typed after it
  // are refused too: they were meant to follow the refused one and would land
  // in other places of the value (a month's digit taken as the day's).
  // Editing, moving the caret or a new text ends the run.
  // Whether the text, the caret and the selection are as the last typed
  // character of the run left them.
  bool InTypingRun() const;
  // Notes the text and caret as the typed character handled leaves them;
  // Refused: the expression refused the character.
  void ContinueTypingRun(bool Refused);
  // Whether the run has refused a character: the next one is refused too.
  bool TypingRunRefused() const { return FRunRefused && InTypingRun(); }

  TuxRegExpr FRegExpr;
  AnsiString FHead, FTail, FSelection;
  int FPasteStart = 0;
  bool FSelectionAtTail = false, FResyncNeeded = false;
  AnsiString FRunText;
  int FRunCaret = -1;
  bool FRunRefused = false;
};

// A regular expression whose fixed characters are typed by themselves.
class TuxMaskEditRegExprExMode : public TuxMaskEditRegExprMode {
  PV_CLASS(TuxMaskEditRegExprExMode, TuxMaskEditRegExprMode)
 public:
  TuxMaskEditRegExprExMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties);
  explicit TuxMaskEditRegExprExMode(IuxMaskEditModeProperties* Properties) : TuxMaskEditRegExprExMode(nullptr, Properties) {}
  TuxEditMaskKind GetModeKind() const override { return emkRegExprEx; }
  void Compile(const AnsiString& Mask) override;
  // The characters every value starts with.
  AnsiString GetEmptyString() override;
  // The accepted characters of Text and the fixed characters that follow them.
  AnsiString GetFormattedText(const AnsiString& Text, bool KeepLiterals) override;
  bool IsTextAccepted(const AnsiString& Text) override;
  void PrepareSelectAll() override;
  void BeforePaste() override;
  void AfterPaste() override;
  bool HandleBackspace() override;
  bool HandleDelete() override;
  bool HandleEnd() override;
  bool HandleHome() override;
  bool HandleLeft() override;
  bool HandleRight() override;
  bool HandleChar(TuxMaskChar& Ch) override;
  void ApplyText(const AnsiString& Text) override;
  void SyncEditValue() override;
  void UpdateEditValue() override;
  void RemoveSelection() override;
  void PutBackSelection() override;
  // What auto-completion reported since it was last cleared.
  const AnsiString& GetCompletionText() const { return FCompletionText; }
  int GetRemovedLiteralCount() const { return FRemovedLiteralCount; }

 private:
  void LiteralAppended(TObject* Sender, TuxMaskChar Ch);
  void LiteralRemoved(TObject* Sender);
  void ClearCompletion();
  // Compiles a copy as GetEmptyString does; Starting gets the characters
  // every value starts with. Internal events collect them.
  std::unique_ptr<TuxRegExpr> CompileCopyWithStart(AnsiString& Starting);
  void InternalLiteralAppended(TObject* Sender, TuxMaskChar Ch);
  // Moves the model to the caret unit by unit. A unit is one character
  // together with the fixed characters completion added after it.
  void ResyncEx();
  // Feeds the tail again and types what completion adds after it.
  void RefeedTail();
  // Re-feeds the tail when it still fits, else drops it.
  void RefeedOrDropTail();
  // The fixed characters completion typed after the last accepted character
  // of the typing run, and how many of them the user has typed again since
  // (typing them again is no refusal: the user types what completion did).
  AnsiString FRunCompletion;
  std::size_t FRunRetyped = 0;
  // Lets completion add the fixed characters that follow the state reached;
  // answers how many it added (they are in the completion text).
  int CompleteNow();
  // Moves one unit between the front of the tail and the end of the head.
  bool MoveUnitRight();
  bool MoveUnitLeft();
  // Removes the last unit of the head from the model; its byte length.
  int DropLastUnit();
  // Whether the head is just the characters every value starts with.
  bool HeadIsStartingText() const;
  // With a selection from position 0, the starting characters become the
  // head and the selection is narrowed to what follows them.
  bool NarrowSelectionAtStart();

  AnsiString FCompletionText;
  int FRemovedLiteralCount = 0;
  AnsiString FInternalCompletionText;
  AnsiString FStartingText;  // what every value starts with
  std::vector<int> FUnits;   // the character counts of the head's units
};
