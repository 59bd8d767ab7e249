// TControl, TWinControl, the canvases of controls, the hint window, the drag
// manager and the helper windows.
#include "platform/controls/controls.h"
#include <algorithm>
#include <cstring>
#include <map>
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/controls/imglist.h"
#include "platform/controls/menus.h"
#include "platform/rtl/strings.h"

namespace {
// Name of the window property that ties a window to its control. StdWndProc sets it on the first
// message a new window gets, FindControl reads it to get from an HWND back to the TWinControl, and
// WMNCDestroy removes it. A window without it counts as foreign.
constexpr const char* kControlProp = "PvControl";
// The control whose window is being created. Windows sends messages before CreateWindowEx has
// returned a handle, so StdWndProc takes the control from here when the window has no property
// yet, then clears it. CreateWnd saves and restores the old value because one creation can start
// another.
TWinControl* gCreationControl = nullptr;
// The control that asked for the mouse. Windows gives the capture to windows, so for a windowless
// control the parent's window holds it and this pointer remembers who it is meant for. It has to
// be cleared when the control dies or leaves its parent.
TControl* gCaptureControl = nullptr;
int gAnchorMove = 0;   // > 0 while alignment moves anchored controls
// Ids handed to child windows in CreateWindowHandle, a new one for each window. Owner-draw
// messages name a child by its id alone and ReflectById finds it with GetDlgItem, so siblings must
// not share one, and 0 must stay free because it is taken there for "no control".
UINT_PTR gNextChildId = 100;

// A counter and not a flag, because SetBounds on an aligned child can align that child's own
// children inside the outer scope. The destructor brings the count back even when a handler
// throws; a count left above zero would stop UpdateAnchorRules for the whole program.
struct AnchorMoveScope {
  AnchorMoveScope() { ++gAnchorMove; }
  ~AnchorMoveScope() { --gAnchorMove; }
};

// Right and bottom edges lie outside: a rectangle from 0 to 10 holds 9 but not 10, so two controls
// side by side never both claim the border pixel. An empty rectangle holds no point.
bool PtIn(const TRect& r, const TPoint& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

// ---------------------------------------------------------------------------
// shift states and cursors

TShiftState KeysToShiftState(UINT Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s << ssShift;
  if (Keys & MK_CONTROL) s << ssCtrl;
  if (Keys & MK_LBUTTON) s << ssLeft;
  if (Keys & MK_RBUTTON) s << ssRight;
  if (Keys & MK_MBUTTON) s << ssMiddle;
  // The MK_ flags of a mouse message say nothing about Alt, so it is read from the keyboard state.
  // GetKeyState returns a negative value while the key is down.
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  // Alt counts as down when either bit 29 of the key data or the keyboard state says so.
  if ((KeyData & 0x20000000) || GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

// For callers that have neither mouse flags nor key data at hand, such as the drag manager: keys
// and buttons all come from the keyboard state.
TShiftState GetShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s << ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s << ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s << ssMiddle;
  return s;
}

namespace {
const TIdentMap& CursorMap() {
  // Built on the first call and kept until the program ends, so the pointer CursorIdentMap hands
  // out and the one given to the property registration stay valid.
  static const TIdentMap map{{
      {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
      {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"},
      {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
      {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
      {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}, {crSize, "crSize"},
  }};
  return map;
}
}  // namespace

const TIdentMap* CursorIdentMap() { return &CursorMap(); }
bool CursorToIdent(int Cursor, AnsiString& Ident) { return CursorMap().IntToIdent(Cursor, Ident); }
// Cursor is left untouched when the name is unknown. The map yields an Int64, hence the detour
// through v.
bool IdentToCursor(const AnsiString& Ident, int& Cursor) {
  Int64 v = 0;
  if (!CursorMap().IdentToInt(Ident, v)) return false;
  Cursor = int(v);
  return true;
}

int PvScreenPixelsPerInch() { return 96; }

AnsiString GetShortHint(const AnsiString& Hint) {
  // AnsiPos counts from 1 and gives 0 when nothing is found. For "Save|Saves the file" bar is 5,
  // so the short hint is the first 4 characters, "Save", and the long one starts at index 5,
  // "Saves the file". A hint without a bar serves as both.
  int bar = AnsiPos("|", Hint);
  return bar == 0 ? Hint : Hint.substr(0, std::size_t(bar - 1));
}

AnsiString GetLongHint(const AnsiString& Hint) {
  int bar = AnsiPos("|", Hint);
  return bar == 0 ? Hint : Hint.substr(std::size_t(bar));
}

// ---------------------------------------------------------------------------
// size constraints

void TSizeConstraints::Assign(TPersistent* Source) {
  // The four fields are copied directly and not through the setters. Each setter may pull its
  // opposite limit along, so going through them one by one could mix old and new limits, and the
  // control would be resized up to four times instead of once.
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinHeight = c->FMinHeight;
    FMaxHeight = c->FMaxHeight;
    FMinWidth = c->FMinWidth;
    FMaxWidth = c->FMaxWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}
// The owning control hooks OnChange to ConstraintsChanged, so a changed limit is applied to its
// present size at once.
void TSizeConstraints::Change() {
  if (OnChange) OnChange(this);
}
// Zero means no limit, and negative values become zero. The limit set last wins: with a minimum of
// 50, a maximum of 30 pulls the minimum down to 30. Removing the maximum leaves the minimum alone.
void TSizeConstraints::SetMaxHeight(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}
// The mirror image of SetMaxHeight: with a maximum of 100, a minimum of 150 raises the maximum to
// 150. A maximum of 0 stays 0, since there is no limit to raise.
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}

// ---------------------------------------------------------------------------
// action link of controls

TControlActionLink::TControlActionLink(TObject* AClient) : TActionLink(AClient), FClient(dynamic_cast<TControl*>(AClient)) {}

namespace {
// Null for no action as well as for an action that is not a TCustomAction. The link tests below
// then answer false, since such an action has no caption, hint or state to compare.
TCustomAction* AsCustomAction(TBasicAction* a) { return dynamic_cast<TCustomAction*>(a); }
}  // namespace

// A property counts as linked while the control still has the same value as the action. A caption
// changed on the control itself therefore stays when the action changes. It also means that
// SetCaption takes effect only while the action still reports the value the control has.
bool TControlActionLink::IsCaptionLinked() {
  auto* a = AsCustomAction(FAction);
  return TActionLink::IsCaptionLinked() && a && FClient->Caption() == a->Caption();
}
bool TControlActionLink::IsEnabledLinked() {
  auto* a = AsCustomAction(FAction);
  return TActionLink::IsEnabledLinked() && a && FClient->Enabled() == a->Enabled();
}
bool TControlActionLink::IsHintLinked() {
  auto* a = AsCustomAction(FAction);
  return TActionLink::IsHintLinked() && a && FClient->Hint() == a->Hint();
}
bool TControlActionLink::IsVisibleLinked() {
  auto* a = AsCustomAction(FAction);
  return TActionLink::IsVisibleLinked() && a && FClient->Visible() == a->Visible();
}
bool TControlActionLink::IsHelpContextLinked() {
  auto* a = AsCustomAction(FAction);
  return TActionLink::IsHelpContextLinked() && a && FClient->HelpContext() == a->HelpContext();
}
// OnExecute belongs to the basic action, so no TCustomAction is needed here. A control with a
// click handler of its own does not match and keeps it.
bool TControlActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && FAction && FClient->OnClick == FAction->OnExecute;
}
void TControlActionLink::SetCaption(const AnsiString& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const AnsiString& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TControlActionLink::SetHelpContext(int Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->OnClick = Value;
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FConstraints(new TSizeConstraints(this)), FFont(new TFont) {
  // Perform and MainWndProc both send messages through this member and not straight to WndProc, so
  // whoever replaces it sees the messages of the control first. It has to be set before the first
  // Perform to be of use, though an empty one falls back to WndProc.
  WindowProc = TWndMethod(this, &TControl::WndProc);
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // From here on a change made on the font or constraints object itself also reaches the control,
  // without a setter of the control being called.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
}

// The colours controls had before they took their parent's while being read
// (their own values not read yet), until their reading ends.
static std::map<const TControl*, TColor>& ReadOwnColors() {
  // Entries are made by TWinControl::InsertControl while the parent is being read. SetColor drops
  // one when the control gets a colour of its own, and TControl::ReadState uses up what is left.
  static std::map<const TControl*, TColor> Colors;
  return Colors;
}

// The fonts controls had before they took their parent's while being read,
// until their reading ends: the values of its own font a control was not
// given then are its own, not the parent's.
static std::map<const TControl*, std::unique_ptr<TFont>>& ReadOwnFonts() {
  static std::map<const TControl*, std::unique_ptr<TFont>> Fonts;
  return Fonts;
}

TControl::~TControl() {
  // Both maps are keyed by address. An entry left behind would be found by a later control that
  // happens to be allocated at the same place.
  if (!ReadOwnColors().empty()) ReadOwnColors().erase(this);
  if (!ReadOwnFonts().empty()) ReadOwnFonts().erase(this);
  if (gCaptureControl == this) gCaptureControl = nullptr;
  // Done in time for the end of the drag to be reported to this control, whose DoEndDrag is called
  // through the drag object.
  if (DragControl() == this) CancelDrag();
  FActionLink.reset();
  // This serves windowless controls. A windowed one has already left its parent in ~TWinControl,
  // where it still had to be recognised as a TWinControl: RemoveControl picks the list by
  // dynamic_cast, and that cast no longer succeeds at this stage of destruction.
  if (FParent) FParent->RemoveControl(this);
  if (Application) Application->ControlDestroyed(this);
}

void TControl::SetParentWindow(HWND Value) {
  if (FParentWindow == Value) return;
  auto* w = dynamic_cast<TWinControl*>(this);
  // pop-up windows only take the value for their next creation
  if (!FParent && w && w->HandleAllocated() && (GetWindowLongA(w->Handle(), GWL_STYLE) & WS_CHILD)) {
    // From one host window to another the window can simply be moved, which keeps its handle and
    // contents. When either side is null there is nothing to move from or to, so the window is
    // destroyed and UpdateControlState makes a new one if the control is to show.
    if (FParentWindow && Value) {
      FParentWindow = Value;
      ::SetParent(w->Handle(), Value);
      return;
    }
    w->DestroyHandle();
  }
  FParentWindow = Value;
  if (w) w->UpdateControlState();
  // A child without any parent window cannot be aligned and only notes the wish in
  // csAlignmentNeeded. Now that it has a host, the alignment put off is done.
  if (w && Value && FControlState.Contains(csAlignmentNeeded)) w->Realign();
}

// Both checks come before anything changes. A control inside itself or inside its own child would
// close the parent chain into a ring, and walks such as HasAncestor or GetParentForm would not
// end. The old parent is left before the new one is entered, so the control is not in two lists at
// a time.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (AParent && AParent->HasAncestor(this))
    throw EInvalidOperation("A control cannot be placed inside one of its own children");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// Starts at the parent, so a control is not its own ancestor. TWinControl::ContainsControl asks
// the same from the other side but counts the control itself.
bool TControl::HasAncestor(const TControl* Ancestor) const {
  for (const TControl* c = FParent; c; c = c->FParent)
    if (c == Ancestor) return true;
  return false;
}

void TControl::ReadState(TReader* Reader) {
  // While this state is set, UpdateShowing does not show the control and SetTabOrder only stores
  // the value it is given. It is cleared on both ways out, with and without an exception.
  FControlState << csReadingState;
  try {
    TComponent::ReadState(Reader);
  } catch (...) {
    ReadOwnColors().erase(this);
    ReadOwnFonts().erase(this);
    FControlState >> csReadingState;
    throw;
  }
  FControlState >> csReadingState;
  // Read with ParentFont = False or font values of its own, the control keeps
  // its own font with the values it was given, not the parent's it took
  // meanwhile; still following its parent, it keeps the parent's.
  if (auto It = ReadOwnFonts().find(this); It != ReadOwnFonts().end()) {
    // Taken out of the map before the fonts are touched, so the entry is gone whatever the
    // assignments below set off.
    std::unique_ptr<TFont> Own = std::move(It->second);
    ReadOwnFonts().erase(It);
    const unsigned Given = FFont->TakeGiven();
    if (!FParentFont) {
      Own->AssignGiven(FFont.get(), Given);
      FFont->Assign(Own.get());
      FParentFont = false;
    }
  }
  // Read with ParentColor = False and no colour of its own, the control
  // keeps the colour it had, not the parent's it took meanwhile.
  if (auto It = ReadOwnColors().find(this); It != ReadOwnColors().end()) {
    if (!FParentColor) {
      // Written to the field and not through SetColor, so no CM_COLORCHANGED goes out. That
      // message would also have recoloured the brush, which is why a windowed control has it done
      // by hand here.
      FColor = It->second;
      if (auto* w = dynamic_cast<TWinControl*>(this)) w->FBrush->SetColor(FColor);
    }
    ReadOwnColors().erase(It);
  }
}

// The action is applied with CheckDefaults, so what was read for the control wins over the
// action's values. UpdateAnchorRules does nothing while csLoading is set, so the base for the
// anchors is taken here, after the inherited call and before the parent aligns.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FActionLink) ActionChange(FActionLink->Action(), true);
  UpdateAnchorRules();
  RequestAlign();
}

// SetPopupMenu and SetAction asked for this notice with FreeNotification. Without it the control
// would keep pointers to a menu or an action that has been freed elsewhere.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
  }
}

// -- geometry --

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  // The handler can do two things: change the size through the references, or refuse it through
  // ok. Without a handler the size is taken as it is.
  bool ok = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}

bool TControl::CanAutoSize(int&, int&) { return true; }

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::DoConstraints(int& NewWidth, int& NewHeight) {
  int minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  int maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  // The minimum is applied after the maximum and so wins when an OnConstrainedResize handler
  // returns limits that cross. With a minimum of 50 and a maximum of 30, a width of 100 becomes 30
  // and then 50. A limit of 0 is skipped.
  if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
  if (minW > 0 && NewWidth < minW) NewWidth = minW;
  if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
  if (minH > 0 && NewHeight < minH) NewHeight = minH;
}

void TControl::ConstraintsChanged(TObject*) {
  // Not idle although the bounds are the present ones: SetBounds runs them through DoConstraints,
  // so a control that is now too large or too small takes the nearest allowed size.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  {
    // A refused size falls back to the present one, but the new position is still used. The
    // constraints are applied afterwards, so they also bind a size that the CanResize handler
    // chose.
    int w = AWidth, h = AHeight;
    if ((w != FWidth || h != FHeight) && !CanResize(w, h)) {
      w = FWidth;
      h = FHeight;
    }
    DoConstraints(w, h);
    AWidth = w;
    AHeight = h;
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // The old place has to be invalidated before the fields change, as InvalidateControl works from
  // them. It is passed as not opaque, so the parent's background is erased where the control was.
  // The Invalidate further down covers the new place.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (sized && !ComponentState().Contains(csLoading)) Resize();
}

// Takes bounds over without asking: no CanResize, no constraints, no repaint and no alignment. The
// anchor base still follows.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.left;
  FTop = R.top;
  FWidth = R.Width();
  FHeight = R.Height();
  UpdateAnchorRules();
}

TRect TControl::ClientRect() { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(int W, int H) {
  TRect c = ClientRect();
  // The difference between outer and client size is the frame, which is added to what was asked.
  // With a width of 200 and a client width of 184, asking for 100 sets 100 + 16 = 116.
  SetBounds(FLeft, FTop, FWidth - c.right + W, FHeight - c.bottom + H);
}
void TControl::SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }

// Each level adds its own offset up to the first parent that has a window, which gets its position
// from Windows. A windowless control without a parent has no place on the screen, hence the
// exception.
TPoint TControl::ClientOrigin() {
  if (!FParent) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  TPoint p = FParent->ClientOrigin();
  return {p.x + FLeft, p.y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) {
  TPoint o = ClientOrigin();
  return {P.x + o.x, P.y + o.y};
}

TPoint TControl::ScreenToClient(const TPoint& P) {
  TPoint o = ClientOrigin();
  return {P.x - o.x, P.y - o.y};
}

TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  TPoint r = P;
  // Climbs from this control and adds each Left and Top until AParent is met. Reaching the top
  // first means that AParent does not contain the control. Frames and borders of the controls
  // between are not counted.
  for (TControl* c = this; c != AParent; c = c->FParent) {
    if (!c->FParent) throw EInvalidOperation("'" + AParent->Name() + "' is not a parent of '" + Name() + "'");
    r.x += c->FLeft;
    r.y += c->FTop;
  }
  return r;
}

TPoint TControl::ParentToClient(const TPoint& P, TWinControl* AParent) {
  // The control's own origin seen from AParent, subtracted from the point, gives the way back.
  TPoint o = ClientToParent({0, 0}, AParent);
  return {P.x - o.x, P.y - o.y};
}

// An aligned control is tied to each side it touches and stays free on the one its own size
// decides: alTop leaves out akBottom.
TAnchors AnchorsOfAlign(TAlign Align) {
  switch (Align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akTop, akRight, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Anchors set earlier are replaced by those that fit the alignment.
  FAnchors = AnchorsOfAlign(Value);
  if (old == alClient || Value != alNone) RequestAlign();
  // The moves made by an alignment are not recorded as anchor base, so a control that leaves it
  // still has an old one. Its present place becomes the base here.
  if (Value == alNone) UpdateAnchorRules();
}

// The present bounds become the base for the new anchors, so changing anchors does not move the
// control by itself.
void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

// Records the bounds together with the parent's client size at that moment. AlignControls computes
// from this record and not from the last result, so a control squeezed to nothing by a small
// parent gets its full size back when the parent grows, and rounding does not add up. A recorded
// size of 0 by 0 means there is no base.
void TControl::UpdateAnchorRules() {
  if (gAnchorMove > 0 || ComponentState().Contains(csLoading)) return;
  FAnchorOrigin = {FLeft, FTop};
  FAnchorSize = {FWidth, FHeight};
  if (FParent) {
    TRect r = FParent->ClientRect();
    FOriginalParentSize = {r.right, r.bottom};
  } else {
    FOriginalParentSize = {0, 0};
  }
}

bool TControl::ExecuteAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

void TControl::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  int w = FWidth, h = FHeight;
  // CanAutoSize works on copies, so the control changes only when it agrees. SetBounds then
  // applies the constraints to the measured size too.
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// -- state --

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // Called while FVisible still holds the old value. The final RequestAlign is needed because
  // hidden controls take no room when the parent lays out its children.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value, 0);
  RequestAlign();
}

void TControl::Show() {
  // The parents are told first, each passing itself on to the next, so a container can make the
  // part that holds this control visible before the control shows.
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

AnsiString TControl::GetText() { return FText; }

void TControl::SetTextValue(const AnsiString& Value) { FText = Value; }

// GetText and SetTextValue are overridden by windowed controls to ask the window, so the
// comparison is with the text the control really has and not just with FText.
void TControl::SetText(const AnsiString& Value) {
  if (GetText() == Value) return;
  SetTextValue(Value);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (!ReadOwnColors().empty()) ReadOwnColors().erase(this);  // a colour of its own read
  // The same colour is no reason to return while the control follows its parent: setting it
  // explicitly must still cut the tie, or the next change of the parent would overwrite it.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  // Nothing is fetched while the control is being read, because InsertControl has already handed
  // over the parent's values and ReadState settles at the end which ones stay.
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Any change of the font makes it the control's own. Code that copies the parent's font into it
// must therefore set FParentFont again afterwards.
void TControl::FontChanged(TObject*) {
  FParentFont = false;
  FDesktopFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (Value == FShowHint && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The notices are kept in step with the pointer: the old menu no longer reports its end to this
  // control, and the new one does.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

TPopupMenu* TControl::GetPopupMenu() { return FPopupMenu; }

// -- actions --

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TControlActionLink>(this);
  FActionLink->SetAction(Value);
  FActionLink->OnChange = TNotifyEvent(this, &TControl::DoActionChange);
  // While loading, CheckDefaults is true and values already read are kept; later the action
  // overrides all of them. The call is made here directly, so taking over the values does not wait
  // for the action to report a change.
  ActionChange(Value, ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

void TControl::DoActionChange(TObject* Sender) {
  // the link reports a change of its action as its own
  if (FActionLink && (Sender == FActionLink->Action() || Sender == FActionLink.get()))
    ActionChange(FActionLink->Action(), false);
}

// With CheckDefaults a value is taken over only where the control still has its default: no
// caption, enabled, no hint, visible, no help context, no click handler. A control read with the
// caption "Go" keeps it and takes the rest, and one read as disabled stays disabled.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Caption().empty()) SetCaption(a->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(a->HelpContext());
  if (!CheckDefaults || !OnClick) OnClick = a->OnExecute;
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// -- messages --

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  if (WindowProc) WindowProc(m);
  else WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    // In automatic mode a press starts a possible drag and is not dispatched, so neither MouseDown
    // nor the click state follows from it. The threshold of -1 selects the one kept by Mouse.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic &&
        FDragKind == dkDrag && !Dragging()) {
      BeginDrag(false, -1);
      return;
    }
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) FControlState << csLButtonDown;
    else if (Message.Msg == WM_LBUTTONUP) FControlState >> csLButtonDown;
  }
  Dispatch(Message);
}

// Messages without a case end in DefaultHandler, which for a control with a window is the
// procedure of its window class. A control that wants such a message has to catch it before that.
void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(static_cast<TWMMouse&>(M)); break;
    case WM_LBUTTONUP: WMLButtonUp(static_cast<TWMMouse&>(M)); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(static_cast<TWMMouse&>(M)); break;
    case WM_RBUTTONDOWN: WMRButtonDown(static_cast<TWMMouse&>(M)); break;
    case WM_RBUTTONUP: WMRButtonUp(static_cast<TWMMouse&>(M)); break;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(static_cast<TWMMouse&>(M)); break;
    case WM_MBUTTONDOWN: WMMButtonDown(static_cast<TWMMouse&>(M)); break;
    case WM_MBUTTONUP: WMMButtonUp(static_cast<TWMMouse&>(M)); break;
    case WM_MOUSEMOVE: WMMouseMove(static_cast<TWMMouse&>(M)); break;
    case WM_MOUSEWHEEL: WMMouseWheel(M); break;
    case WM_CONTEXTMENU: WMContextMenu(M); break;
    case WM_CANCELMODE: WMCancelMode(M); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(M); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(M); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(M); break;
    case CM_FONTCHANGED: CMFontChanged(M); break;
    case CM_COLORCHANGED: CMColorChanged(M); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(M); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(M); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(M); break;
    case CM_HITTEST: CMHitTest(M); break;
    case CM_MOUSEENTER: CMMouseEnter(M); break;
    case CM_MOUSELEAVE: CMMouseLeave(M); break;
    case CM_HINTSHOW: CMHintShow(M); break;
    case CM_MOUSEWHEEL: CMMouseWheel(M); break;
    case CM_DRAG: CMDrag(M); break;
    default: DefaultHandler(M); break;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      AnsiString t = FText;
      // WParam is the size of the buffer with its terminating zero. For "Hello" and a buffer of 4,
      // n is 3: the caller gets "Hel" and the result 3. With a size of 0 nothing is written.
      std::size_t n = std::min<std::size_t>(t.size(), Message.WParam ? Message.WParam - 1 : 0);
      if (Message.WParam && Message.LParam) {
        std::memcpy(reinterpret_cast<char*>(Message.LParam), t.data(), n);
        reinterpret_cast<char*>(Message.LParam)[n] = 0;
      }
      Message.Result = LRESULT(n);
      break;
    }
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FText.size()); break;
    case WM_SETTEXT:
      FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = 1;
      break;
    default: break;
  }
}

void TControl::Click() {
  // A click handler that differs from the action's is the control's own and wins. Otherwise the
  // action runs through its link, which also covers the usual case where OnClick was copied from
  // OnExecute. The plain handler is left for controls without an action.
  if (OnClick && FActionLink && FActionLink->Action() && !(OnClick == FActionLink->Action()->OnExecute))
    OnClick(this);
  else if (FActionLink && FActionLink->Action())
    FActionLink->Execute(this);
  else if (OnClick)
    OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The focused control of an active form hears that the mouse has gone elsewhere, so that it can
// close what it has open. Sender lets it tell a press on itself from one on another control.
void TControl::SendCancelMode(TControl* Sender) {
  if (TCustomForm* f = GetParentForm(this)) {
    if (f->Active() && f->ActiveControl()) f->ActiveControl()->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
  }
}

void TControl::WMLButtonDown(TWMMouse& M) {
  SendCancelMode(this);
  DefaultHandler(M);  // the window's own procedure sees the click first
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // Half of a click. WMLButtonUp completes it if the button comes up inside the control.
  if (FControlStyle.Contains(csClickEvents)) FControlState << csClicked;
  if (!FControlStyle.Contains(csNoStdEvents)) MouseDown(mbLeft, KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
}

// The second press of a double click raises DblClick and does not set csClicked, so the release
// after it gives no further Click. The whole order is MouseDown, Click, MouseUp, DblClick,
// MouseDown with ssDouble, MouseUp.
void TControl::WMLButtonDblClk(TWMMouse& M) {
  SendCancelMode(this);
  DefaultHandler(M);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseDown(mbLeft, KeysToShiftState(M.Keys()) + TShiftState{ssDouble}, M.XPos(), M.YPos());
}

void TControl::WMLButtonUp(TWMMouse& M) {
  DefaultHandler(M);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    // Capture and state are both given up before Click runs. A handler may stay in a message loop
    // of its own, and a second button-up arriving there must not click again.
    FControlState >> csClicked;
    // With the capture held the release can arrive from outside the control. The position test
    // turns that into no click, which lets the user change his mind by moving off.
    if (PtIn(ClientRect(), M.Pos())) Click();
  }
  if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(mbLeft, KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
}

// As with the left button, the window's own procedure sees a press first, so
// that what a mouse-down handler starts (an edit, a menu) is not ended by it.
void TControl::WMRButtonDown(TWMMouse& M) {
  SendCancelMode(this);
  DefaultHandler(M);
  if (!FControlStyle.Contains(csNoStdEvents)) MouseDown(mbRight, KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
}
void TControl::WMRButtonDblClk(TWMMouse& M) {
  DefaultHandler(M);
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseDown(mbRight, KeysToShiftState(M.Keys()) + TShiftState{ssDouble}, M.XPos(), M.YPos());
}
void TControl::WMRButtonUp(TWMMouse& M) {
  // Here the handler comes before the default, unlike for a press: DefWindowProc answers the
  // release of the right button with WM_CONTEXTMENU, so the other order would open the menu before
  // MouseUp is heard.
  if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(mbRight, KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
  DefaultHandler(M);
}
void TControl::WMMButtonDown(TWMMouse& M) {
  SendCancelMode(this);
  DefaultHandler(M);
  if (!FControlStyle.Contains(csNoStdEvents)) MouseDown(mbMiddle, KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
}
void TControl::WMMButtonUp(TWMMouse& M) {
  if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(mbMiddle, KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
  DefaultHandler(M);
}
void TControl::WMMouseMove(TWMMouse& M) {
  if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(M.Keys()), M.XPos(), M.YPos());
  DefaultHandler(M);
}

// The general event is asked first and the one for the direction only if it left the message
// unhandled. A delta of 0 belongs to neither direction.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0) handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0) handled = DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}
bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}
bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::WMMouseWheel(TMessage& M) {
  TWMMouseWheel& w = static_cast<TWMMouseWheel&>(M);
  TPoint p{w.XPos(), w.YPos()};
  if (DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), p)) {
    M.Result = 1;
    return;
  }
  // Not handled here: the parent gets a chance.
  if (FParent) {
    // CM_MOUSEWHEEL climbs from parent to parent until one handles it, and a result other than
    // zero says so. Just the control that got the real message calls the default afterwards, so it
    // runs once and not at each level.
    M.Result = FParent->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
    if (M.Result) return;
  }
  DefaultHandler(M);
}

void TControl::CMMouseWheel(TMessage& M) {
  TWMMouseWheel& w = static_cast<TWMMouseWheel&>(M);
  if (DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), {w.XPos(), w.YPos()})) M.Result = 1;
  else if (FParent) M.Result = FParent->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage& M) {
  if (M.Result != 0) return;
  TPoint screen{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  // Windows gives -1, -1 when the menu was asked for from the keyboard. The popup handler gets
  // these values as they are, and the menu then opens at the top left corner of the control.
  bool keyboard = screen.x == -1 && screen.y == -1;
  TPoint local = keyboard ? TPoint{-1, -1} : ScreenToClient(screen);
  bool handled = false;
  DoContextPopup(local, handled);
  if (handled) {
    M.Result = 1;
    return;
  }
  TPopupMenu* menu = GetPopupMenu();
  if (menu && menu->AutoPopup()) {
    SendCancelMode(nullptr);
    // Set before the menu opens, so that code run by the menu can find out which control it was
    // opened for.
    menu->SetPopupComponent(this);
    if (keyboard) screen = ClientToScreen({0, 0});
    menu->Popup(screen.x, screen.y);
    M.Result = 1;
  }
}

void TControl::WMCancelMode(TMessage&) { SetMouseCapture(false); }

void TControl::WMWindowPosChanged(TMessage& M) { DefaultHandler(M); }

// A windowless control paints on its parent's window, so its rectangle is invalidated there, in
// the parent's coordinates. An opaque one covers its area itself and saves the erase. IsVisible is
// passed in because callers also need the area of a control that has just been hidden.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  TRect r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, !IsOpaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (FVisible && FParent && FParent->HandleAllocated()) {
    Invalidate();
    FParent->Update();
  }
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The end of the list is the top: PaintControls draws from front to back of the vector and
  // ControlAtPos searches from its end.
  if (TopMost) list.push_back(this);
  else list.insert(list.begin(), this);
  Invalidate();
}

// Passed as visible even when the control has just been hidden, since the area it leaves has to be
// painted again. The background is then erased, because a hidden control covers nothing.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage& M) {
  if (!FParentFont) return;
  // With WParam set, the font comes along in LParam; otherwise the parent is asked. NotifyControls
  // sends zeros and so uses the second way.
  TFont* src = M.WParam ? reinterpret_cast<TFont*>(M.LParam) : (FParent ? FParent->Font() : nullptr);
  if (src) {
    FFont->Assign(src);
    // A change of the font runs FontChanged, which clears the flag, so it is set again after the
    // copy. Without this the control would follow its parent just once.
    FParentFont = true;
  }
}

void TControl::CMParentColorChanged(TMessage& M) {
  if (!FParentColor) return;
  // SetColor clears FParentColor, which is put back below. It also sends CM_COLORCHANGED, and a
  // windowed control passes that to its children, so a colour travels down the tree until it meets
  // a control with a colour of its own.
  if (M.WParam) SetColor(TColor(M.LParam));
  else if (FParent) SetColor(FParent->Color());
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (FParentShowHint && FParent) {
    FShowHint = FParent->ShowHint();
    FParentShowHint = true;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
  }
}

void TControl::CMHitTest(TMessage& M) { M.Result = HTCLIENT; }

void TControl::CMMouseEnter(TMessage& M) {
  FMouseInControl = true;
  // Each parent hears of it too. LParam names the innermost control and is filled in by the first
  // one in the chain, so it stays the same on the way up.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, M.LParam ? M.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMMouseLeave(TMessage& M) {
  FMouseInControl = false;
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, M.LParam ? M.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMHintShow(TMessage& M) { M.Result = 0; }

// -- mouse capture --

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// The recorded control is believed only if the window that would hold the capture for it really
// has it now. Otherwise the record is out of date, and the control of the capturing window is
// returned, or null for a foreign window.
TControl* GetCaptureControl() {
  HWND h = GetCapture();
  if (!h) return nullptr;
  if (gCaptureControl) {
    auto* w = dynamic_cast<TWinControl*>(gCaptureControl);
    HWND owner = w ? (w->HandleAllocated() ? w->Handle() : nullptr)
                   : (gCaptureControl->Parent() && gCaptureControl->Parent()->HandleAllocated()
                          ? gCaptureControl->Parent()->Handle()
                          : nullptr);
    if (owner == h) return gCaptureControl;
  }
  return FindControl(h);
}

void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  gCaptureControl = nullptr;
  if (!Control) return;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    SetCapture(w->Handle());
  } else if (Control->Parent()) {
    SetCapture(Control->Parent()->Handle());
  } else {
    return;
  }
  // Recorded last. Releasing and setting the capture sends WM_CAPTURECHANGED, and
  // TWinControl::WndProc clears the record on it. A windowless control without a parent has no
  // window to capture with and leaves the capture free.
  gCaptureControl = Control;
}

// ---------------------------------------------------------------------------
// drag manager

namespace {

// The drag image on the screen: a click-through topmost layered window that
// shows the image list's drag image wherever ImageList_DragEnter/DragMove put it.
const char kDragImageClass[] = "PvDragImage";
// Created at the first drag with an image, then hidden and used again.
HWND gDragImageWnd = nullptr;

LRESULT DragImageProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {  // the picture comes from UpdateLayeredWindow
      PAINTSTRUCT ps;
      // The pair draws nothing, but it marks the window as painted. Without it Windows would keep
      // sending WM_PAINT.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    // The window lies right under the mouse during a drag. Being transparent to hit tests, it lets
    // WindowFromPoint find the drop target below it and not the image.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(h, m, w, l);
  }
}

// Ours only while it exists with our class (handles are reused after a reset).
bool DragImageWindowAlive() {
  char name[32] = "";
  return gDragImageWnd && IsWindow(gDragImageWnd) && GetClassNameA(gDragImageWnd, name, sizeof name) &&
         std::strcmp(name, kDragImageClass) == 0;
}

HWND DragImageWindow() {
  if (DragImageWindowAlive()) return gDragImageWnd;
  WNDCLASSEXA wc;
  if (!GetClassInfoExA(nullptr, kDragImageClass, &wc)) {
    wc = WNDCLASSEXA();
    wc.lpfnWndProc = DragImageProc;
    wc.lpszClassName = kDragImageClass;
    RegisterClassExA(&wc);
  }
  gDragImageWnd = CreateWindowExA(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                  kDragImageClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  return gDragImageWnd;
}

void HideDragImageWindow() {
  if (DragImageWindowAlive() && IsWindowVisible(gDragImageWnd))
    SetWindowPos(gDragImageWnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Called by the image lists whenever the drag image appears, moves or disappears.
void ShowDragImageHook(const DragImageState& st) {
  int cx = 0, cy = 0;
  // No image, a hidden one or one without a size all end the same way: the window goes away but is
  // kept for the next time.
  if (!st.visible || !st.image || !ImageList_GetIconSize(st.image, &cx, &cy) || cx <= 0 || cy <= 0) {
    HideDragImageWindow();
    return;
  }
  HWND wnd = DragImageWindow();
  if (!wnd) return;
  // The image's top left corner, found by taking the hotspot off the position. With a lock window
  // the position counts from its client area and is turned into screen coordinates.
  POINT at{st.pos.x - st.hotspot.x, st.pos.y - st.hotspot.y};
  if (st.hwndLock) ClientToScreen(static_cast<HWND>(st.hwndLock), &at);
  // The image drawn over black and over white gives its colour and coverage.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = cx;
  // A negative height stores the top row first, so pixel i lies in row i / cx.
  bi.bmiHeader.biHeight = -cy;
  bi.bmiHeader.biBitCount = 32;
  void* bits[3] = {nullptr, nullptr, nullptr};
  HBITMAP dib[3];
  HDC mem = CreateCompatibleDC(nullptr);
  for (int k = 0; k < 3; ++k) {
    dib[k] = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits[k], nullptr, 0);
    // The third bitmap only receives the computed result, so nothing is drawn into it.
    if (k == 2) break;
    HGDIOBJ old = SelectObject(mem, dib[k]);
    RECT r{0, 0, cx, cy};
    FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(k ? WHITE_BRUSH : BLACK_BRUSH)));
    ImageList_DrawEx(st.image, 0, mem, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    SelectObject(mem, old);
  }
  auto* onBlack = static_cast<const std::uint32_t*>(bits[0]);
  auto* onWhite = static_cast<const std::uint32_t*>(bits[1]);
  auto* out = static_cast<std::uint32_t*>(bits[2]);
  for (int i = 0; out && i < cx * cy; ++i) {
    std::uint32_t b = onBlack[i], w = onWhite[i];
    // What shows through differs between the two backgrounds, and the widest gap of the three
    // channels measures it. A solid pixel looks the same on both, gap 0, and gets alpha 255. An
    // untouched one gives 0 and 255, gap 255, alpha 0. A channel with 0 on black and 127 on white
    // gives 128.
    int spread = 0;
    for (int sh = 0; sh < 24; sh += 8) spread = std::max(spread, int((w >> sh) & 0xFF) - int((b >> sh) & 0xFF));
    unsigned a = unsigned(255 - std::clamp(spread, 0, 255));
    std::uint32_t px = a << 24;
    if (a)
      for (int sh = 0; sh < 24; sh += 8) px |= std::min(255u, (((b >> sh) & 0xFF) * 255 + a / 2) / a) << sh;
    out[i] = px;
  }
  HGDIOBJ old = SelectObject(mem, dib[2]);
  SIZE size{cx, cy};
  POINT src{0, 0};
  BLENDFUNCTION bf;
  bf.BlendOp = AC_SRC_OVER;
  bf.SourceConstantAlpha = 255;
  bf.AlphaFormat = AC_SRC_ALPHA;
  UpdateLayeredWindow(wnd, nullptr, &at, &size, mem, &src, 0, &bf, ULW_ALPHA);
  // The bitmap has to be out of the device context before it is deleted, as GDI does not delete a
  // selected one.
  SelectObject(mem, old);
  DeleteDC(mem);
  for (HBITMAP b : dib) DeleteObject(b);
  // Shown after the picture is in place, so an old image does not flash up. It is not activated,
  // which would take the focus from the window the drag started in.
  if (IsWindow(wnd) && !IsWindowVisible(wnd))
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

// Runs one drag at a time. Start creates a helper window that captures the mouse, and its messages
// arrive in WndProc. The drag stays pending until the mouse has moved far enough, then Activate
// begins it. MoveTo talks to the controls under the mouse through CM_DRAG, and Done ends it with
// or without a drop.
class TDragManager {
 public:
  // The control being dragged from. Null means that no drag is under way, and the code outside
  // tests just that.
  TControl* Control = nullptr;
  TDragObject* Object = nullptr;
  // True when Start made the drag object itself. One supplied by an OnStartDrag handler is not
  // deleted here.
  bool OwnsObject = false;
  // False between the press and the first real movement. A release in that time ends without a
  // drop.
  bool Active = false;
  TPoint StartPos;
  int Threshold = 5;
  HWND CaptureWnd = nullptr;
  TControl* Target = nullptr;
  bool Accepted = false;
  HCURSOR SavedCursor = nullptr;
  bool ImageDrag = false;   // the drag object's images are being dragged
  bool ImageShown = false;  // ... and shown over the current target

  static TDragManager& Get() {
    static TDragManager m;
    return m;
  }

  void Start(TControl* AControl, bool Immediate, int AThreshold) {
    TDragObject* obj = nullptr;
    // The handler runs before any state is set, so DragControl still reports nothing while it
    // decides on its object.
    AControl->DoStartDrag(obj);
    Control = AControl;
    OwnsObject = obj == nullptr;
    Object = obj ? obj : new TDragControlObject(AControl);
    Active = false;
    Target = nullptr;
    Accepted = false;
    Threshold = AThreshold < 0 ? Mouse->DragThreshold() : AThreshold;
    GetCursorPos(&StartPos);
    SavedCursor = GetCursor();
    // A window of its own takes the mouse, so the messages of the drag do not mix with those of
    // the source control, which may have no window at all.
    CaptureWnd = AllocateHWnd([this](TMessage& M) { WndProc(M); });
    SetCapture(CaptureWnd);
    if (Immediate) Activate(StartPos);
  }

  // Turns a pending press into a drag. The image is started but hidden at once, and MoveTo then
  // looks for a target under the starting point, so an immediate drag has one without the mouse
  // moving.
  void Activate(const TPoint& Pos) {
    Active = true;
    ImageDrag = ImageShown = false;
    TDragImageList* il = Object->GetDragImages();
    if (il && il->Count() > 0) {
      SetDragImageHook(&ShowDragImageHook);
      ImageDrag = il->BeginDrag(GetDesktopWindow(), Pos.x, Pos.y);
      if (ImageDrag) il->HideDragImage();  // shown once a target asks for it
    }
    MoveTo(Pos);
  }

  LRESULT SendDrag(TControl* C, TDragMessage Msg, const TPoint& Pos) {
    // The record lives on the stack for the length of the call. A receiver may read it through
    // LParam but must not keep the pointer.
    TDragRec rec;
    rec.Pos = Pos;
    rec.Source = Object;
    rec.Target = C;
    return C->Perform(CM_DRAG, WPARAM(Msg), reinterpret_cast<LPARAM>(&rec));
  }

  void MoveTo(const TPoint& Pos) {
    // The drag object is brought up to date before any target hears of the move, so that handlers
    // reading it see the present position and keys.
    Object->FDragPos = Pos;
    Object->FShiftState = GetShiftState();
    TControl* t = FindDragTarget(Pos, false);
    // A new target hears the enter and then, like every target under the
    // mouse, the move whose answer says whether it accepts the drop.
    if (t != Target) {
      if (Target) SendDrag(Target, dmDragLeave, Pos);
      Target = t;
      if (Target) SendDrag(Target, dmDragEnter, Pos);
    }
    // Asked again on each move, since a target may accept in one place and refuse in another. The
    // answer to the enter message is not used.
    Accepted = Target && SendDrag(Target, dmDragMove, Pos) != 0;
    Object->FDragTarget = Target;
    if (Target) Object->FDragTargetPos = Target->ScreenToClient(Pos);
    // The drag image follows the mouse over targets that display it and hides elsewhere.
    if (TDragImageList* il = ImageDrag && Object ? Object->GetDragImages() : nullptr) {
      bool want = Target && Target->ControlStyle().Contains(csDisplayDragImage);
      il->DragMove(Pos.x, Pos.y);
      if (want != ImageShown) {
        if (want) il->ShowDragImage();
        else il->HideDragImage();
        ImageShown = want;
      }
    }
    TCursor c = Object->GetDragCursor(Accepted, Pos.x, Pos.y);
    if (Screen) ::SetCursor(Screen->Cursors(c));
  }

  void Done(bool Drop) {
    // Ending a drag causes further endings: releasing the capture sends WM_CAPTURECHANGED, which
    // calls Done again. Control is null by then, and the second call returns here.
    if (!Control) return;
    TControl* source = Control;
    TDragObject* obj = Object;
    bool owns = OwnsObject;
    TControl* target = Target;
    TPoint pos = obj->FDragPos;
    obj->FShiftState = GetShiftState();
    // A drop needs all four: a drag that really began, a target, its last answer being yes, and an
    // end that was not a cancel.
    bool accepted = Active && Accepted && Drop && target;
    obj->FCancelling = !Drop;
    obj->FDropped = accepted;
    // The drag image goes before the drop is handled.
    if (ImageDrag) {
      ImageDrag = ImageShown = false;
      if (TDragImageList* il = obj->GetDragImages()) il->EndDrag();
      ImageList_EndDrag();
    }
    // Clear the state first: handlers may start another drag.
    Control = nullptr;
    Object = nullptr;
    Target = nullptr;
    Active = false;
    HWND cap = CaptureWnd;
    CaptureWnd = nullptr;
    if (GetCapture() == cap) ReleaseCapture();
    DeallocateHWnd(cap);
    ::SetCursor(SavedCursor);
    // Deletes a drag object made by Start on every way out, including a drop handler that throws.
    struct Cleanup {
      TDragObject* o;
      bool owns;
      ~Cleanup() {
        if (owns) delete o;
      }
    } cleanup{obj, owns};
    TPoint targetPos{};
    // Worked out before the handlers run, because a drop may well move the target.
    if (target) targetPos = target->ScreenToClient(pos);
    // A drop that is not accepted (or Escape) cancels the drag over the target.
    if (target && !accepted) SendDrag(target, dmDragCancel, pos);
    if (accepted) {
      TDragRec rec;
      rec.Pos = pos;
      rec.Source = obj;
      rec.Target = target;
      target->Perform(CM_DRAG, WPARAM(dmDragDrop), reinterpret_cast<LPARAM>(&rec));
    }
    // The last step tells the source, through DoEndDrag for dragged controls. A drop that was
    // refused is reported with a null target.
    obj->Finished(accepted ? target : nullptr, targetPos.x, targetPos.y, accepted);
    (void)source;
  }

  // Mouse messages come from the helper window. It has no keyboard focus, so TWinControl::WndProc
  // passes keys on to here while a drag lasts.
  void WndProc(TMessage& M) {
    switch (M.Msg) {
      case WM_MOUSEMOVE: {
        POINT p;
        GetCursorPos(&p);
        // Either direction is enough. With a threshold of 5 and a start at 100, 100, the point
        // 104, 103 leaves the drag pending and 105, 100 begins it. The position is asked from the
        // system because the one in the message is relative to the helper window.
        if (!Active && (std::abs(p.x - StartPos.x) >= Threshold || std::abs(p.y - StartPos.y) >= Threshold))
          Activate(p);
        else if (Active)
          MoveTo(p);
        break;
      }
      case WM_LBUTTONUP:
        Done(Active);
        break;
      case WM_RBUTTONDOWN:
      case WM_CAPTURECHANGED:
        // LParam names the window that gets the capture now. If another one takes it, no button-up
        // would arrive here any more, so the drag is given up.
        if (M.Msg == WM_RBUTTONDOWN || reinterpret_cast<HWND>(M.LParam) != CaptureWnd) Done(false);
        break;
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (M.WParam == VK_ESCAPE && M.Msg == WM_KEYDOWN) {
          Done(false);
        } else if (Active && (M.WParam == VK_CONTROL || M.WParam == VK_SHIFT)) {
          POINT p;
          GetCursorPos(&p);
          // Repeats the move at the same place when Ctrl or Shift changes, so the target can
          // answer differently and the cursor follows without the mouse moving.
          MoveTo(p);
        }
        break;
      default:
        M.Result = DefWindowProcA(CaptureWnd, M.Msg, M.WParam, M.LParam);
    }
  }
};

TControl* DragControl() { return TDragManager::Get().Control; }
TDragObject* DragObject() { return TDragManager::Get().Object; }
void CancelDrag() { TDragManager::Get().Done(false); }

void TControl::BeginDrag(bool Immediate, int Threshold) {
  // A second drag is ignored while one is under way, as the manager has room for the state of just
  // one.
  if (TDragManager::Get().Control) return;
  TDragManager::Get().Start(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop) {
  // Only the control that is being dragged can end the drag this way; a call on any other does
  // nothing.
  if (TDragManager::Get().Control == this) TDragManager::Get().Done(Drop);
}

bool TControl::Dragging() const { return TDragManager::Get().Control == this; }

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Without a handler a control takes no drops. With one, Accept starts as true, so a handler that
  // does not touch it accepts.
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::CMDrag(TMessage& M) {
  auto* rec = reinterpret_cast<TDragRec*>(M.LParam);
  if (!rec) return;
  TDragObject* obj = rec->Source;
  // Handlers see the dragged control when a control is dragged, else the object.
  TObject* source = obj;
  if (auto* c = dynamic_cast<TBaseDragControlObject*>(obj)) source = c->Control();
  TPoint p = ScreenToClient(rec->Pos);
  switch (TDragMessage(M.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragCancel:
    case dmDragMove: {
      // A cancelled drag leaves the control as far as OnDragOver is concerned.
      bool accept = false;
      // Cancel is folded into leave. The value put in Result is what TDragManager::MoveTo reads as
      // the target's consent.
      TDragState st = M.WParam == dmDragEnter ? dsDragEnter : M.WParam == dmDragMove ? dsDragMove : dsDragLeave;
      DragOver(source, p.x, p.y, st, accept);
      M.Result = accept;
      break;
    }
    case dmDragDrop: DragDrop(source, p.x, p.y); break;
    case dmFindTarget: M.Result = reinterpret_cast<LRESULT>(this); break;
    default: break;
  }
}

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

void TBaseDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  if (FControl) FControl->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  if (Accepted && FControl) return FControl->DragCursor();
  return crNoDrop;
}
TDragImageList* TDragControlObject::GetDragImages() { return FControl ? FControl->GetDragImages() : nullptr; }
void TDragControlObject::HideDragImage() {
  if (auto* il = GetDragImages()) il->HideDragImage();
}
void TDragControlObject::ShowDragImage() {
  if (auto* il = GetDragImages()) il->ShowDragImage();
}

TControl* FindVCLWindow(const TPoint& Pos) {
  HWND h = WindowFromPoint(Pos);
  // Climbs from a window that is not ours, such as one a system control makes inside itself, to
  // the nearest one that belongs to a control.
  while (h) {
    if (TWinControl* c = FindControl(h)) return c;
    h = GetParent(h);
  }
  return nullptr;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TControl* w = FindVCLWindow(Pos);
  auto* wc = dynamic_cast<TWinControl*>(w);
  if (!wc) return nullptr;
  // First the window under the mouse, then the child of it at that point, which finds windowless
  // controls. When there is none, the windowed control itself is the target.
  if (TControl* c = wc->ControlAtPos(wc->ScreenToClient(Pos), AllowDisabled)) return c;
  return wc;
}

// ---------------------------------------------------------------------------
// looking up controls

TWinControl* FindControl(HWND Handle) {
  // A dead handle gives null, and so does a living window without the property. Callers can pass a
  // handle from anywhere, including null.
  if (!Handle || !IsWindow(Handle)) return nullptr;
  return static_cast<TWinControl*>(GetPropA(Handle, kControlProp));
}

namespace {
const char* const kPopupOwnerProp = "PvPopupOwner";
}

void SetPopupOwnerWindow(HWND Popup, HWND Owner) {
  if (!Popup || !IsWindow(Popup)) return;
  if (Owner) SetPropA(Popup, kPopupOwnerProp, Owner);
  else RemovePropA(Popup, kPopupOwnerProp);
}

HWND PopupOwnerWindow(HWND Popup) {
  if (!Popup || !IsWindow(Popup)) return nullptr;
  const HWND Owner = static_cast<HWND>(GetPropA(Popup, kPopupOwnerProp));
  // The owner may have been destroyed since it was noted, as nothing removes the property then, so
  // the handle is tested before it is returned.
  return Owner && IsWindow(Owner) ? Owner : nullptr;
}

// Without TopForm this is the nearest form, which can be the control itself. With it, this is the
// outermost parent, and null if that is no form: for a form placed in another form the first gives
// the inner one and the second the outer one.
TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  if (!Control) return nullptr;
  if (!TopForm) {
    for (TControl* c = Control; c; c = c->Parent())
      if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
    return nullptr;
  }
  TControl* c = Control;
  while (c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(c);
}

TCustomForm* ValidParentForm(TControl* Control, bool TopForm) {
  TCustomForm* f = GetParentForm(Control, TopForm);
  if (!f) throw EInvalidOperation("Control '" + (Control ? Control->Name() : AnsiString()) + "' has no parent form");
  return f;
}

// ---------------------------------------------------------------------------
// helper windows

namespace {
// Maps each helper window to the function that handles its messages. A window missing here is
// served by DefWindowProc, which covers the messages sent during creation, before the entry
// exists.
std::map<HWND, std::function<void(TMessage&)>>& UtilWindows() {
  static std::map<HWND, std::function<void(TMessage&)>> m;
  return m;
}
LRESULT UtilWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  auto& m = UtilWindows();
  auto it = m.find(h);
  if (it == m.end()) return DefWindowProcA(h, msg, w, l);
  TMessage M;
  M.Msg = msg;
  M.WParam = w;
  M.LParam = l;
  auto fn = it->second;  // the window may be freed by its own handler
  try {
    fn(M);
  } catch (...) {
    // An exception must not pass through Windows back to the sender of the message, so it ends
    // here.
    if (Application) Application->HandleException(nullptr);
  }
  return M.Result;
}
}  // namespace

HWND AllocateHWnd(std::function<void(TMessage&)> Method) {
  WNDCLASSEXA wc;
  if (!GetClassInfoExA(nullptr, "TPUtilWindow", &wc)) {
    WNDCLASSEXA n;
    n.lpfnWndProc = UtilWndProc;
    n.lpszClassName = "TPUtilWindow";
    RegisterClassExA(&n);
  }
  HWND h = CreateWindowExA(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!h) throw EOutOfResources("Cannot create a helper window");
  UtilWindows()[h] = std::move(Method);
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  // The entry goes first, so the messages sent by DestroyWindow reach the default procedure and
  // not a handler whose owner may be half destroyed.
  UtilWindows().erase(Wnd);
  if (IsWindow(Wnd)) DestroyWindow(Wnd);
}

static TMouse gMouse;
TMouse* Mouse = &gMouse;

TPoint TMouse::CursorPos() const {
  POINT p;
  GetCursorPos(&p);
  return p;
}
void TMouse::SetCursorPos(const TPoint& P) { ::SetCursorPos(P.x, P.y); }
void TMouse::SetCapture(HWND H) {
  if (H) ::SetCapture(H);
  else ReleaseCapture();
}
int TMouse::WheelScrollLines() const {
  // The value kept if the system call fails. With scrolling by whole pages the system reports
  // UINT_MAX, which comes out as -1.
  UINT n = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &n, 0);
  return int(n);
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(new TBrush) {
  FBrush->SetColor(FColor);
  FDefWndProc = DefWindowProcA;
}

// An object of the wrong class is deleted before the exception leaves, since no one else has a
// pointer to it.
TWinControl* TWinControl::CreateParented(TClass Cls, HWND ParentWindow) {
  TObject* o = CreateObject(Cls, nullptr);
  auto* w = dynamic_cast<TWinControl*>(o);
  if (!w) {
    delete o;
    throw EInvalidOperation(AnsiString(Cls->Name) + " is not a windowed control");
  }
  w->SetParentWindow(ParentWindow);
  return w;
}

TWinControl::~TWinControl() {
  // Done while the control is still in its parent, because the form that has to let go of it is
  // found through the parents.
  if (FParent) RemoveFocus(true);
  // A control freed outside its form (or after leaving it) is no longer the screen's.
  if (Screen && Screen->ActiveControl() == this) Screen->SetActiveControl(nullptr);
  // Leave the parent's lists while this is still a windowed control, so the
  // parent never keeps a pointer to a control freed without it.
  if (FParent) FParent->RemoveControl(this);
  if (FHandle) DestroyWindowHandle();
  // Children go with their parent.
  while (!FWinControls.empty() || !FControls.empty()) {
    // Taken from the back, which keeps removal from the lists cheap, and removed before being
    // freed, so the child's destructor finds no parent to leave. The lists shrink with each round,
    // which ends the loop.
    TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    RemoveControl(c);
    c->Free();
  }
  if (Screen && Screen->ActiveControl() == this) Screen->SetActiveControl(nullptr);
}

// Asking for the handle creates the window, and those of the parents as well. Code that only wants
// to know whether there is one has to use HandleAllocated.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // The parent comes first because CreateWindowEx needs its handle for a child window.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Fills in the defaults that descendants change by overriding. It is also called without any
// window being created, by ClientRect, ClientOrigin and IsWindowlessChild, so it must not have
// side effects such as creating a handle.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // A parent without a window is left as null here and not asked to create one, since the call may
  // be for measuring only. CreateWnd asks for the handle when it really needs it.
  if (FParent) Params.WndParent = FParent->HandleAllocated() ? FParent->FHandle : nullptr;
  else Params.WndParent = FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProcA;
  Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  Params.WindowClass.hbrBackground = nullptr;
  Params.WinClassName = ClassName();
}

// Starts from the description of an existing class, such as a system control. Its window procedure
// comes along and becomes FDefWndProc in CreateWnd, so what the control does not handle itself
// still behaves as in that class.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  WNDCLASSA wc;
  if (!GetClassInfoA(nullptr, ControlClassName, &wc))
    throw EOSError(AnsiString("Window class ") + ControlClassName + " is not registered");
  wc.style &= ~UINT(CS_GLOBALCLASS);
  Params.WindowClass = wc;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  if ((p.Style & WS_CHILD) && !p.WndParent) {
    if (FParent) p.WndParent = FParent->Handle();
    else throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  }
  // The procedure of the class is remembered before StdWndProc takes its place in the
  // registration. DefaultHandler calls it later.
  FDefWndProc = p.WindowClass.lpfnWndProc ? p.WindowClass.lpfnWndProc : DefWindowProcA;
  WNDCLASSA existing;
  // An existing class is used again only if it already leads to StdWndProc. Another one of the
  // same name is unregistered first, or its windows would never reach the control.
  bool registered = GetClassInfoA(nullptr, p.WinClassName.c_str(), &existing) && existing.lpfnWndProc == &TWinControl::StdWndProc;
  if (!registered) {
    if (GetClassInfoA(nullptr, p.WinClassName.c_str(), &existing)) UnregisterClassA(p.WinClassName.c_str(), nullptr);
    WNDCLASSA wc = p.WindowClass;
    wc.lpfnWndProc = &TWinControl::StdWndProc;
    wc.lpszClassName = p.WinClassName.c_str();
    wc.lpszMenuName = nullptr;
    if (!RegisterClassA(&wc)) throw EOSError("Cannot register window class " + p.WinClassName);
  }
  TWinControl* saved = gCreationControl;
  gCreationControl = this;
  try {
    CreateWindowHandle(p);
  } catch (...) {
    gCreationControl = saved;
    throw;
  }
  gCreationControl = saved;
  // FHandle was set by StdWndProc during the creation or by CreateWindowHandle after it. Still
  // null, the creation has failed.
  if (!FHandle) throw EOSError("Error creating window for '" + Name() + "'");
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HMENU id = nullptr;
  if (Params.Style & WS_CHILD) id = reinterpret_cast<HMENU>(gNextChildId++);
  HWND h = CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                           Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, id, nullptr,
                           Params.Param);
  // Most windows have been claimed by their first message by now. This catches one whose messages
  // did not come through StdWndProc.
  if (h && !FHandle) {
    FHandle = h;
    SetPropA(h, kControlProp, this);
  }
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
  // Keep the windows in the same z-order as the control list.
  if (FParent) {
    // The end of the list is the top, so the next sibling in the list that has a window lies
    // directly above this one. With A, B and C in the list, and windows for A and C, B is inserted
    // below C. With no such sibling it goes to the top.
    HWND after = HWND_TOP;
    auto& list = FParent->FWinControls;
    auto it = std::find(list.begin(), list.end(), this);
    for (auto j = it; it != list.end() && ++j != list.end();)
      if ((*j)->FHandle) {
        after = (*j)->FHandle;
        break;
      }
    SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  UpdateBounds();
  CreateWndDone();
  // From now on ClientRect is measured on the real window, which may differ from what was
  // calculated without it, so the windowless children take a fresh anchor base.
  for (TControl* c : FControls) c->UpdateAnchorRules();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go first and one by one, because each saves its text in DestroyWnd. Destroying the
  // parent's window alone would take theirs along without that.
  for (TWinControl* c : FWinControls) c->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  // Read while the window still exists. CreateParams puts the text into the next window as its
  // caption.
  FText = GetText();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  FControlState << csDestroyingHandle;
  HWND h = FHandle;
  if (h) {
    DestroyWindow(h);
    if (FHandle == h) {  // the window was not ours to the end
      RemovePropA(h, kControlProp);
      FHandle = nullptr;
    }
  }
  FShowing = false;
  FControlState >> csDestroyingHandle;
}

// For changes that a window takes only at creation. Text and bounds survive in the fields and the
// new window is made by UpdateControlState, so a control that is not showing stays without one
// until it is needed. FRecreating stops a handler from starting the same again.
void TWinControl::RecreateWnd() {
  if (!FHandle || FRecreating) return;
  FRecreating = true;
  bool hadFocus = Focused();
  // a shown top-level window comes back shown with its new handle
  bool shownTop = !FParent && !FParentWindow && FShowing && FVisible;
  try {
    DestroyHandle();
    UpdateControlState();
    if (shownTop && !FHandle) Perform(CM_VISIBLECHANGED, 1, 0);
  } catch (...) {
    FRecreating = false;
    throw;
  }
  FRecreating = false;
  if (hadFocus && FHandle) ::SetFocus(FHandle);
}

// The first message of a new window finds no property. The control waiting in gCreationControl is
// then bound to it, and the variable is cleared so that a second window created meanwhile cannot
// claim the same control. From then on the property leads straight to the control.
LRESULT TWinControl::StdWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* c = static_cast<TWinControl*>(GetPropA(Wnd, kControlProp));
  if (!c) {
    if (!gCreationControl) return DefWindowProcA(Wnd, Msg, WParam, LParam);
    c = gCreationControl;
    gCreationControl = nullptr;
    c->FHandle = Wnd;
    SetPropA(Wnd, kControlProp, c);
  }
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  c->MainWndProc(m);
  return m.Result;
}

namespace {
// Control canvases holding a DC of their window, drawn on outside painting.
std::vector<TControlCanvas*>& CanvasList() {
  static std::vector<TControlCanvas*> list;
  return list;
}

// As the original class library does after every message: what was drawn on
// a control's canvas outside painting reaches the screen when its DC goes
// back. Canvases in use by a paint (locked) keep theirs.
void FreeDeviceContexts() {
  auto& list = CanvasList();
  // Backwards, since FreeHandle takes the canvas out of this very list. The test inside guards
  // against more than one entry having gone.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) continue;
    TControlCanvas* c = list[i];
    if (c->LockCount()) continue;
    c->FreeHandle();
  }
}
}  // namespace

// The one way in for messages from Windows. Exceptions stop here and go to the application's
// handler, so that they do not unwind through the system's code. The device contexts are given
// back on both ways.
void TWinControl::MainWndProc(TMessage& Message) {
  try {
    if (WindowProc) WindowProc(Message);
    else WndProc(Message);
  } catch (...) {
    FreeDeviceContexts();
    if (Application) Application->HandleException(this);
    else throw;
    return;
  }
  FreeDeviceContexts();
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle) {
    // The class's original procedure does the rest, for a wrapped system control its whole
    // behaviour. Without a window TControl answers the text messages from FText.
    Message.Result = CallWindowProcA(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TControl::DefaultHandler(Message);
}

namespace {
// The control whose SetBounds is moving its window: that size has already
// been through CanResize and the constraints.
const TWinControl* gSettingBounds = nullptr;
}  // namespace

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING: {
      // A size given by the window manager (the user dragging the frame, a
      // tiling or a maximising) is asked of CanResize, which may adjust it or
      // refuse it, as a size set through SetBounds is.
      auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
      // Asked only for a size that really changes and that does not come from SetBounds, which has
      // asked already. A second question could adjust the size twice.
      if (wp && !(wp->flags & SWP_NOSIZE) && gSettingBounds != this && !ComponentState().Contains(csLoading) &&
          !ComponentState().Contains(csDestroying) && (wp->cx != FWidth || wp->cy != FHeight)) {
        int w = wp->cx, h = wp->cy;
        if (CanResize(w, h)) {
          wp->cx = w;
          wp->cy = h;
        } else {
          wp->flags |= SWP_NOSIZE;
        }
      }
      break;
    }
    case WM_SETFOCUS: {
      TCustomForm* f = GetParentForm(this);
      // The form decides whether the focus may come here. If it refuses, the message ends without
      // the default procedure, so the control does not behave as focused.
      if (f && f != this && !f->SetFocusedControl(this)) return;
      if (f == this && !f->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_CAPTURECHANGED:
      // The capture went to another window, so the record must not outlive it. It is matched
      // against this control and its direct children, for which this window holds the capture.
      if (gCaptureControl && (gCaptureControl == this || gCaptureControl->Parent() == this) &&
          reinterpret_cast<HWND>(Message.LParam) != FHandle)
        gCaptureControl = nullptr;
      break;
    case WM_KEYFIRST:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      if (TDragManager::Get().Control && TDragManager::Get().CaptureWnd) {
        // A copy, so what the drag manager writes does not become the answer to the key. Keys do
        // not reach the control while a drag lasts.
        TMessage copy = Message;
        TDragManager::Get().WndProc(copy);
        return;
      }
      break;
    default:
      // The wheel is left out because its position is in screen coordinates and it goes to the
      // focused control, not to what lies under the mouse.
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        if (IsControlMouseMsg(static_cast<TWMMouse&>(Message))) {
          // The window itself still gets its default treatment, unless the windowless child has
          // given a result.
          if (Message.Result == 0 && FHandle) DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      }
      break;
  }
  TControl::WndProc(Message);
}

// Windowless controls have no window to receive the mouse, so their parent shares out its own
// messages. A child that holds the capture gets them wherever the mouse is. If some other control
// holds it, the message stays with this one, and without a capture the position decides.
bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
  TControl* c = nullptr;
  TControl* cap = GetCaptureControl();
  if (cap && cap != this) {
    if (cap->Parent() == this && !dynamic_cast<TWinControl*>(cap)) c = cap;
  } else if (!cap) {
    c = ControlAtPos(Message.Pos(), false);
    if (dynamic_cast<TWinControl*>(c)) c = nullptr;
  }
  if (!c) return false;
  // Into the child's own coordinates: the point 50, 30 on a child at 40, 20 becomes 10, 10.
  TPoint p{Message.XPos() - c->Left(), Message.YPos() - c->Top()};
  Message.Result = c->Perform(Message.Msg, Message.WParam, MAKELPARAM(p.x, p.y));
  return true;
}

// -- children --

TControl* TWinControl::Controls(int Index) const {
  int n = int(FControls.size());
  if (Index < 0 || Index >= ControlCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  // Windowless children are numbered first, the windowed ones follow. With 2 of the first and 3 of
  // the second, index 2 is the first windowed one. Creating or removing a windowless child
  // therefore shifts the others.
  if (Index < n) return FControls[std::size_t(Index)];
  return FWinControls[std::size_t(Index - n)];
}

void TWinControl::InsertControl(TControl* AControl) {
  // The new parent may refuse the control before anything changes.
  AControl->ValidateContainer(this);
  AControl->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  if (!ComponentState().Contains(csReading)) {
    // The new child takes over what it shares with its parent. Each of these is ignored by a child
    // that has its own value.
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  } else {
    // During reading it is not yet known whether the description will say that the child follows
    // its parent. It gets the parent's font for now while its own is kept aside, and
    // TControl::ReadState decides between them. The colour below is treated alike.
    if (AControl->FParentFont) {
      auto Own = std::make_unique<TFont>();
      Own->Assign(AControl->FFont.get());
      ReadOwnFonts()[AControl] = std::move(Own);
      AControl->FFont->TakeGiven();
      AControl->FFont->Assign(FFont.get());
      AControl->FParentFont = true;
    }
    if (AControl->FParentColor) {
      ReadOwnColors()[AControl] = AControl->FColor;
      AControl->FColor = FColor;
      // a windowed control paints its background with its brush
      if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->FBrush->SetColor(FColor);
    }
  }
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    if (w->FHandle) {
      // With windows on both sides the child's is moved over. If this control has none, the
      // child's is destroyed and UpdateControlState makes a new one when there is something to
      // show it in.
      if (FHandle) ::SetParent(w->FHandle, FHandle);
      else w->DestroyHandle();
    }
    w->UpdateControlState();
  } else {
    AControl->Invalidate();
  }
  AControl->UpdateAnchorRules();
  AlignControl(AControl);
}

// The parent's own message goes out while the child is still in the list. Focus and window have to
// go before FParent is cleared, because the form is found through it and the child's text is read
// from its window.
void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    w->RemoveFocus(true);
    w->DestroyHandle();
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else {
    // Invalidated while it still has a parent, since that is the window its area is painted on. A
    // windowed child needs none of this, as Windows repaints what its window covered.
    if (FHandle) AControl->InvalidateControl(AControl->FVisible, false);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  if (gCaptureControl == AControl) gCaptureControl = nullptr;
  AControl->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    // Tests are ordered by cost. The last one lets the control itself say no through CM_HITTEST,
    // for example at a transparent spot, and the search then goes on with what lies below.
    if (!c->FVisible || !(c->FEnabled || AllowDisabled)) return false;
    if (!PtIn(c->BoundsRect(), Pos)) return false;
    return c->Perform(CM_HITTEST, 0, MAKELPARAM(Pos.x - c->FLeft, Pos.y - c->FTop)) != 0;
  };
  // Windowed children lie above all windowless ones, so they are tried first, and each list from
  // its end, where the topmost control is.
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

TControl* TWinControl::FindChildControl(const AnsiString& ControlName) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (SameText(Controls(i)->Name(), ControlName)) return Controls(i);
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->WindowProc) c->WindowProc(Message);
    else c->WndProc(Message);
    // One message goes from child to child, and the first that sets a result ends the round.
    // NotifyControls below differs in reaching all of them with a message of its own.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m;
  m.Msg = Msg;
  // Works on a copy, since a handler may add or remove children, which would shift the indexes.
  std::vector<TControl*> all;
  for (int i = 0; i < ControlCount(); ++i) all.push_back(Controls(i));
  for (TControl* c : all) c->Perform(Msg, 0, 0);
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Limited to children owned by Root. One that belongs to another component, such as the inside
    // of a compound control, is not handed out.
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* c = dynamic_cast<TControl*>(Child);
  if (!c || c->Parent() != this) return;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    auto it = std::find(FWinControls.begin(), FWinControls.end(), w);
    FWinControls.erase(it);
    // Order counts both kinds of children, with the windowless ones in front. With 3 of them, the
    // order 5 means place 2 among the windowed ones. Values outside end up at the nearest end.
    Order = std::clamp(Order - int(FControls.size()), 0, int(FWinControls.size()));
    FWinControls.insert(FWinControls.begin() + Order, w);
  } else {
    auto it = std::find(FControls.begin(), FControls.end(), c);
    FControls.erase(it);
    Order = std::clamp(Order, 0, int(FControls.size()));
    FControls.insert(FControls.begin() + Order, c);
  }
}

void TWinControl::ReadState(TReader* Reader) {
  // Alignment waits until all children are read, or each new one would be laid out among an
  // incomplete set. It is allowed again on the way out with an exception too, as the calls are
  // counted.
  DisableAlign();
  try {
    TControl::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  FixupTabList();
  EnableAlign();
}

void TWinControl::FixupTabList() {
  // Orders the tab list by the TabOrder values read from the description:
  // each control read with a value takes the place it names, the others (an
  // ancestor's controls, read before an inherited description adds its own)
  // keep their order in the places left.
  std::vector<TWinControl*> placed, rest;
  for (TWinControl* w : FTabList) (w->FTabOrderValue >= 0 ? placed : rest).push_back(w);
  std::stable_sort(placed.begin(), placed.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FTabOrderValue < b->FTabOrderValue; });
  std::vector<TWinControl*> sorted;
  sorted.reserve(FTabList.size());
  std::size_t p = 0, r = 0;
  // A placed control goes in as soon as the list has reached its position. For A, B, C where only
  // B has a value, 0 gives B, A, C, and 2 gives A, C, B. A value beyond the end is used once the
  // others have run out, so the loop always fills the list.
  while (sorted.size() < FTabList.size()) {
    const bool takePlaced =
        p < placed.size() && (r == rest.size() || placed[p]->FTabOrderValue <= int(sorted.size()));
    sorted.push_back(takePlaced ? placed[p++] : rest[r++]);
  }
  FTabList = sorted;
  // The values are used up, so that a later reading is not mixed with those of this one.
  for (TWinControl* w : FTabList) w->FTabOrderValue = -1;
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (FHandle && FText != GetText() && !FText.empty()) SetWindowTextA(FHandle, FText.c_str());
  Realign();
}

// -- alignment --

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

// Forms and pop-ups create a top-level style without WS_CHILD, so they may be laid out without any
// parent. A plain child may not.
bool TWinControl::IsWindowlessChild() {
  if (FHandle || FParent || FParentWindow) return false;
  TCreateParams p;
  CreateParams(p);
  return (p.Style & WS_CHILD) != 0;
}

void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  // A child window taken out of its parent has no window and cannot get one:
  // its children wait for the next parent, as they would for a window. Their
  // own measuring may ask for their parents' windows.
  if (FAlignLevel > 0 || IsWindowlessChild()) {
    FControlState << csAlignmentNeeded;
    return;
  }
  FControlState >> csAlignmentNeeded;
  // Moving the children makes each ask for alignment again through RequestAlign. With the level
  // raised such a request only sets a flag, so the pass is not restarted from within.
  DisableAlign();
  try {
    TRect r = ClientRect();
    AlignControls(AControl, r);
  } catch (...) {
    FAlignLevel--;
    FControlState >> csAlignmentNeeded;
    throw;
  }
  FControlState >> csAlignmentNeeded;
  FAlignLevel--;
  if (FControlState.Contains(csAlignmentNeeded)) {
    // A child changed its size while being aligned: settle once more.
    FControlState >> csAlignmentNeeded;
    DisableAlign();
    TRect r = ClientRect();
    AlignControls(nullptr, r);
    FAlignLevel--;
    FControlState >> csAlignmentNeeded;
  }
  // Comes last, because the size is measured from where the children have ended up.
  if (FAutoSize) AdjustSize();
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  std::vector<TControl*> all;
  for (int i = 0; i < ControlCount(); ++i) all.push_back(Controls(i));
  for (TControl* c : all) {
    auto* w = dynamic_cast<TWinControl*>(c);
    int l = c->FLeft + DeltaX, t = c->FTop + DeltaY;
    if (w && w->FHandle)
      SetWindowPos(w->FHandle, nullptr, l, t, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Moved without SetBounds, so scrolling meets no constraints and does not realign once per
    // child. The new place becomes the anchor base; without that the Realign below would put
    // anchored children back to where they were.
    c->FLeft = l;
    c->FTop = t;
    c->UpdateAnchorRules();
  }
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
  Realign();
}

// Rect is what is left of the client area. It starts without the border, anchored children are
// moved independently of it, and each aligned child then cuts its strip off. The order of the
// calls at the end decides who gets the corners.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  if (FBorderWidth > 0) {
    Rect.left += FBorderWidth;
    Rect.top += FBorderWidth;
    Rect.right -= FBorderWidth;
    Rect.bottom -= FBorderWidth;
  }
  std::vector<TControl*> all;
  for (int i = 0; i < ControlCount(); ++i) all.push_back(Controls(i));

  // Anchored controls keep their distances to the parent's edges.
  TRect client = ClientRect();
  for (TControl* c : all) {
    if (c->FAlign != alNone || c->ComponentState().Contains(csLoading)) continue;
    if (c->FAnchors == TAnchors{akLeft, akTop}) continue;
    // No base was recorded, which happens for a child that had no parent then, so there is no
    // distance to keep.
    if (c->FOriginalParentSize.cx == 0 && c->FOriginalParentSize.cy == 0) continue;
    // Growth since the base was recorded, not since the last pass. For a parent grown from 300 to
    // 400, a control at 200 with width 80 moves to 300 if anchored right, and widens to 180 if
    // anchored on both sides.
    int dw = client.right - c->FOriginalParentSize.cx;
    int dh = client.bottom - c->FOriginalParentSize.cy;
    int l = c->FAnchorOrigin.x, t = c->FAnchorOrigin.y, w = c->FAnchorSize.cx, h = c->FAnchorSize.cy;
    bool al = c->FAnchors.Contains(akLeft), ar = c->FAnchors.Contains(akRight);
    bool at = c->FAnchors.Contains(akTop), ab = c->FAnchors.Contains(akBottom);
    // anchored to neither side: the centre keeps its place in proportion to the parent
    auto centred = [](int pos, int size, int now, int was, int delta) {
      return was > 0 ? MulDiv(pos + size / 2, now, was) - size / 2 : pos + delta / 2;
    };
    if (al && ar) w += dw;
    else if (ar) l += dw;
    else if (!al) l = centred(l, w, client.right, c->FOriginalParentSize.cx, dw);
    if (at && ab) h += dh;
    else if (ab) t += dh;
    else if (!at) t = centred(t, h, client.bottom, c->FOriginalParentSize.cy, dh);
    // SetBounds would otherwise record this result as the new base, and distances would be lost
    // once a size has been cut to 0.
    AnchorMoveScope scope;
    c->SetBounds(l, t, std::max(0, w), std::max(0, h));
  }

  auto place = [&](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : all)
      if (c->FAlign == align && c->FVisible) list.push_back(c);
    // The present position gives the order, counted from the outer edge inward, which is why
    // bottom and right are negated. Of two bottom controls that end at 300 and 280, the keys are
    // -300 and -280, and the first keeps the edge. Dragging a control past another thus swaps
    // them.
    auto key = [align](TControl* c) {
      switch (align) {
        case alTop: return c->FTop;
        case alBottom: return -(c->FTop + c->FHeight);
        case alLeft: return c->FLeft;
        case alRight: return -(c->FLeft + c->FWidth);
        default: return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
      int ka = key(a), kb = key(b);
      if (ka != kb) return ka < kb;
      // At the same position the control that asked for the alignment goes first, so one just
      // moved onto another's place pushes that one on.
      return a == AControl && b != AControl;
    });
    for (TControl* c : list) {
      AnchorMoveScope scope;
      int w = Rect.right - Rect.left, h = Rect.bottom - Rect.top;
      switch (align) {
        case alTop:
          c->SetBounds(Rect.left, Rect.top, std::max(0, w), c->FHeight);
          // The height is read again after SetBounds, because constraints or the control itself
          // may have changed what was asked.
          Rect.top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(Rect.left, Rect.bottom - c->FHeight, std::max(0, w), c->FHeight);
          Rect.bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(Rect.left, Rect.top, c->FWidth, std::max(0, h));
          Rect.left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(Rect.right - c->FWidth, Rect.top, c->FWidth, std::max(0, h));
          Rect.right -= c->FWidth;
          break;
        case alClient:
          // Rect is not reduced, so several alClient children all get the same area and cover each
          // other.
          c->SetBounds(Rect.left, Rect.top, std::max(0, w), std::max(0, h));
          break;
        default: break;
      }
    }
  };
  // Top and bottom take the full width, left and right share the height between them, and the
  // client gets the rest. In 200 by 100 with a top bar of 20 and a left panel of 50, the panel
  // starts at 0, 20 with a height of 80, and the client is 150 by 80 at 50, 20.
  place(alTop);
  place(alBottom);
  place(alLeft);
  place(alRight);
  place(alClient);
}

bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  // Without children there is nothing to measure, and the size passed in stays.
  if (ControlCount() == 0) return true;
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->FVisible) continue;
    right = std::max(right, c->FLeft + c->FWidth);
    bottom = std::max(bottom, c->FTop + c->FHeight);
  }
  TRect cr = ClientRect();
  // Far edge of the visible children plus the frame. For a width of 200, a client width of 196 and
  // a child ending at 150, this gives 4 + 150 = 154, plus the border.
  NewWidth = FWidth - cr.right + right + FBorderWidth;
  NewHeight = FHeight - cr.bottom + bottom + FBorderWidth;
  return true;
}

void TWinControl::SetBorderWidth(int Value) {
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

void TWinControl::ShowControl(TControl* AControl) {
  // Passes itself on and not AControl, so each container up the line hears about its own direct
  // child. One that hides some of its children, such as a set of pages, can override this.
  if (FParent) FParent->ShowControl(this);
}

// -- geometry --

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  int w = AWidth, h = AHeight;
  if (w != FWidth || h != FHeight) {
    if (!CanResize(w, h)) {
      w = FWidth;
      h = FHeight;
    }
  }
  DoConstraints(w, h);
  if (ALeft == FLeft && ATop == FTop && w == FWidth && h == FHeight) return;
  bool sized = w != FWidth || h != FHeight;
  if (FHandle && !ComponentState().Contains(csLoading)) {
    // Marks the window move below as already approved, so that WndProc does not ask CanResize
    // again. The former value is restored because a size handler may set the bounds of other
    // controls in turn.
    struct TSettingBounds {
      const TWinControl* Outer = gSettingBounds;
      explicit TSettingBounds(const TWinControl* C) { gSettingBounds = C; }
      ~TSettingBounds() { gSettingBounds = Outer; }
    } setting(this);
    SetWindowPos(FHandle, nullptr, ALeft, ATop, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // WM_WINDOWPOSCHANGED has updated the fields; make sure they hold what
    // the window really has, which a handler of the size change may itself
    // have changed again (a dock site growing with its bars).
    UpdateBounds();
  } else {
    // Without a window there is no WM_SIZE to start the layout, so the fields, Realign and Resize
    // are dealt with here. With one, WMSize does this part.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = w;
    FHeight = h;
    if (FHandle) SetWindowPos(FHandle, nullptr, ALeft, ATop, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    if (sized && !ComponentState().Contains(csLoading)) {
      Realign();
      Resize();
    }
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::UpdateBounds() {
  // A minimized window reports the place of its icon. The normal bounds are kept instead.
  if (!FHandle || IsIconic(FHandle)) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  if (GetWindowLongPtrA(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND p = GetParent(FHandle);
    // Windows reports screen coordinates, while Left and Top of a child count from the parent's
    // client area.
    if (p) MapWindowPoints(nullptr, p, reinterpret_cast<POINT*>(&r), 2);
  }
  if (r.left == FLeft && r.top == FTop && r.Width() == FWidth && r.Height() == FHeight) return;
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
}

TRect TWinControl::ClientRect() {
  if (FHandle && IsIconic(FHandle)) {
    // A minimized window keeps its normal size (UpdateBounds holds it), and
    // its controls keep the client area of that size: they are neither laid
    // out nor measured in the empty client area of the minimized window.
    const DWORD Style = DWORD(GetWindowLongA(FHandle, GWL_STYLE)) & ~WS_MINIMIZE;
    RECT nc{0, 0, 0, 0};
    AdjustWindowRectEx(&nc, Style, GetMenu(FHandle) != nullptr, DWORD(GetWindowLongA(FHandle, GWL_EXSTYLE)));
    // AdjustWindowRectEx leaves scroll bars out of its result, so their width and height are taken
    // off separately.
    const int Sw = (Style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int Sh = (Style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    return {0, 0, std::max(0, FWidth - nc.Width() - Sw), std::max(0, FHeight - nc.Height() - Sh)};
  }
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return r;
  }
  TCreateParams p;
  CreateParams(p);
  // An empty rectangle grows to the size of the frame alone, say from -8 to 8, 16 wide. A control
  // of width 200 then has a client width of 184 before its window exists. The result does not go
  // below 0.
  RECT nc{0, 0, 0, 0};
  AdjustWindowRectEx(&nc, p.Style, FALSE, p.ExStyle);
  return {0, 0, std::max(0, FWidth - nc.Width()), std::max(0, FHeight - nc.Height())};
}

TPoint TWinControl::ClientOrigin() {
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  TCreateParams p;
  CreateParams(p);
  RECT nc{0, 0, 0, 0};
  AdjustWindowRectEx(&nc, p.Style, FALSE, p.ExStyle);
  // The frame's left and top come out as zero or negative, so subtracting them moves the origin
  // inward: with FLeft 10 and a frame of 2 the client area starts at 12.
  TPoint o{FLeft - nc.left, FTop - nc.top};
  if (FParent) {
    TPoint po = FParent->ClientOrigin();
    o.x += po.x;
    o.y += po.y;
  } else if (FParentWindow) {
    POINT q{0, 0};
    ::ClientToScreen(FParentWindow, &q);
    o.x += q.x;
    o.y += q.y;
  }
  return o;
}

AnsiString TWinControl::GetText() {
  if (!FHandle) {
    // Without a window the control's own text messages answer, as they do
    // with one: a control that keeps its text elsewhere (an editor's value)
    // reads it from there; others fall back to the kept text.
    const int n = int(Perform(WM_GETTEXTLENGTH, 0, 0));
    if (n <= 0) return AnsiString();
    AnsiString s(std::size_t(n) + 1, '\0');
    const int got = int(Perform(WM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(s.data())));
    s.resize(std::size_t(std::clamp(got, 0, n)));
    return s;
  }
  int n = GetWindowTextLengthA(FHandle);
  // One character more than the text, because GetWindowText also writes the terminating zero. The
  // string is then cut to what was really copied.
  AnsiString s(std::size_t(std::max(0, n)) + 1, '\0');
  int got = GetWindowTextA(FHandle, s.data(), n + 1);
  s.resize(std::size_t(std::max(0, got)));
  return s;
}

void TWinControl::SetTextValue(const AnsiString& Value) {
  if (!FHandle) {
    // The control's own WM_SETTEXT handling takes the text, as it does once
    // the window exists; without one the kept text is set.
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    return;
  }
  FText = Value;
  SetWindowTextA(FHandle, Value.c_str());
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  TControl::SetParent(AParent);
  if (!AParent && FHandle && !FParentWindow) DestroyHandle();
  // Children that were waiting because this control had no window can be laid out now.
  if (AParent && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::SetZOrder(bool TopMost) {
  if (FParent) {
    auto& list = FParent->FWinControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      list.erase(it);
      if (TopMost) list.push_back(this);
      else list.insert(list.begin(), this);
    }
  }
  if (FHandle) SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// -- showing --

void TWinControl::UpdateControlState() {
  // A control shows when it and every parent up to the top-level window are visible.
  for (TWinControl* p = FParent; p; p = p->FParent)
    if (!p->FShowing) {
      if (FHandle && FShowing) UpdateShowing();
      return;
    }
  UpdateShowing();
}

void TWinControl::UpdateShowing() {
  // The window is made only when it is really to be seen: visible itself, not being read, and in a
  // parent that shows. A top-level control needs a host window or an existing handle.
  bool show = FVisible && !FControlState.Contains(csReadingState) &&
              (FParent ? FParent->FShowing : (FParentWindow != nullptr || FHandle != nullptr));
  auto setShowing = [this](bool v) {
    if (!FHandle || FShowing == v) return;
    FShowing = v;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      // If the handler fails, the old state comes back, so FShowing does not claim something the
      // window is not.
      FShowing = !v;
      throw;
    }
  };
  if (show) {
    if (!FHandle) CreateHandle();
    setShowing(true);
    // A copy of the list, because a child being shown can add or remove siblings. When hiding, the
    // children are visited as well, since they no longer show either, though their own FVisible
    // stays true.
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  } else {
    setShowing(false);
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
}

// The step that really shows or hides the window. UpdateShowing sends this once per change, and
// the flags leave place, order and activation alone.
void TWinControl::CMShowingChanged(TMessage&) {
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged2(TMessage& M) {
  if (!FVisible && FParent) RemoveFocus(false);
  if (!ComponentState().Contains(csReading)) UpdateControlState();
  (void)M;
}

void TWinControl::CMEnabledChanged2(TMessage& M) {
  // The focus is moved on before the window is disabled, or the keys would keep going to a control
  // that cannot use them.
  if (!FEnabled && FParent) RemoveFocus(false);
  if (FHandle) EnableWindow(FHandle, FEnabled);
  TControl::CMEnabledChanged(M);
}

void TWinControl::CMColorChanged2(TMessage& M) {
  FBrush->SetColor(FColor);
  // Children that follow the parent take the new colour and send the same message to theirs, so
  // the change reaches as deep as the chain of ParentColor goes. The brush is set first, as it
  // paints the background.
  NotifyControls(CM_PARENTCOLORCHANGED);
  TControl::CMColorChanged(M);
}

void TWinControl::CMFontChanged2(TMessage& M) {
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
  TControl::CMFontChanged(M);
}

void TWinControl::FontChanged(TObject* Sender) { TControl::FontChanged(Sender); }

void TWinControl::CMTextChanged(TMessage&) {}
void TWinControl::CMCursorChanged(TMessage&) {
  // With the mouse resting on the control and nobody holding the capture, the
  // new shape shows at once instead of at the next mouse move.
  if (!FHandle || GetCapture()) return;
  POINT p;
  GetCursorPos(&p);
  if (WindowFromPoint(p) == FHandle) Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), HTCLIENT);
}
void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }
void TWinControl::CMSysColorChange(TMessage&) {
  // System colours may have changed: make the brush again.
  FBrush->SetColor(clNone);
  FBrush->SetColor(FColor);
  NotifyControls(CM_SYSCOLORCHANGE);
  Invalidate();
}
void TWinControl::CMWinIniChange(TMessage&) { NotifyControls(CM_WININICHANGE); }
void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }
void TWinControl::CMBiDiModeChanged(TMessage&) { NotifyControls(CM_PARENTBIDIMODECHANGED); }
void TWinControl::CMRecreateWnd(TMessage&) { RecreateWnd(); }
void TWinControl::CMInvalidate(TMessage&) { Invalidate(); }
void TWinControl::CMTabStopChanged(TMessage&) {}

void TWinControl::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}
void TWinControl::SetParentCtl3D(bool Value) {
  if (Value == FParentCtl3D) return;
  FParentCtl3D = Value;
  if (Value && FParent) FCtl3D = FParent->Ctl3D();
}

// -- painting --

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintWindow(HDC DC) {
  if (FDefWndProc == DefWindowProcA) return;  // our own window: nothing to draw by default
  TMessage m;
  m.Msg = WM_PAINT;
  // The device context travels in wParam, where WMPaint looks for it as well. A system control
  // then draws on it instead of starting a paint of its own.
  m.WParam = reinterpret_cast<WPARAM>(DC);
  DefaultHandler(m);
}

// Gives each windowless child a world of its own: origin at its corner, clipped to its size. The
// offset is added to the present origin, since PaintTo may have shifted the context already, and
// RestoreDC undoes both before the next child. Later children draw over earlier ones.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  std::size_t start = 0;
  if (First) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) start = std::size_t(it - FControls.begin());
  }
  for (std::size_t i = start; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    if (!c->FVisible) continue;
    TRect r = c->BoundsRect();
    if (!RectVisible(DC, &r)) continue;
    int saved = SaveDC(DC);
    POINT org;
    GetViewportOrgEx(DC, &org);
    SetViewportOrgEx(DC, org.x + c->FLeft, org.y + c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

void TWinControl::PaintHandler(TWMPaint& Message) {
  HDC dc = Message.DC();
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(FHandle, &ps);
  // A context given by the caller is not ended here, one from BeginPaint is, even if painting
  // throws. An unfinished paint would leave the window asking for WM_PAINT again.
  struct End {
    TWinControl* self;
    HDC given;
    PAINTSTRUCT* ps;
    ~End() {
      if (!given) EndPaint(self->FHandle, ps);
    }
  } end{this, Message.DC(), &ps};
  if (FControls.empty()) {
    PaintWindow(dc);
  } else {
    int saved = SaveDC(dc);
    // Areas that opaque children will cover anyway are cut out while the window paints itself,
    // which avoids flicker. The clip is taken back before PaintControls, or those children could
    // not draw.
    for (TControl* c : FControls)
      if (c->FVisible && c->FControlStyle.Contains(csOpaque))
        ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
    PaintWindow(dc);
    RestoreDC(dc, saved);
  }
  PaintControls(dc, nullptr);
}

void TWinControl::WMPaint(TWMPaint& Message) {
  // A given context is painted on directly. That is also how the buffered paint below calls itself
  // without going round in circles.
  if (!FDoubleBuffered || Message.DC()) {
    if (!FControlState.Contains(csCustomPaint) && FControls.empty()) DefaultHandler(Message);
    else PaintHandler(Message);
    return;
  }
  // Paint into an image first, then copy it to the window in one go.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  TRect cr = ClientRect();
  HDC mem = CreateCompatibleDC(dc);
  // At least 1 by 1, so that an empty client area still gives a usable bitmap.
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max(1, int(cr.right)), std::max(1, int(cr.bottom)));
  HGDIOBJ old = SelectObject(mem, bmp);
  try {
    // The context goes into both parameters as a sign for WMEraseBkgnd that this erase is for the
    // image. The ordinary erase from Windows lacks it and is skipped, which is what keeps the
    // window from flashing.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
    TWMPaint m;
    m.Msg = WM_PAINT;
    m.WParam = reinterpret_cast<WPARAM>(mem);
    WMPaint(m);
    BitBlt(dc, 0, 0, cr.right, cr.bottom, mem, 0, 0, SRCCOPY);
  } catch (...) {
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    EndPaint(FHandle, &ps);
    throw;
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(FHandle, &ps);
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  if (FDoubleBuffered && Message.DC() && reinterpret_cast<HDC>(Message.LParam) != Message.DC()) {
    Message.Result = 1;  // the double-buffered paint erases its own image
    return;
  }
  TRect r = ClientRect();
  ::FillRect(Message.DC(), &r, FBrush->Handle());
  Message.Result = 1;
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
  FControlState << csPaintCopy;
  int saved = SaveDC(DC);
  try {
    POINT org;
    GetViewportOrgEx(DC, &org);
    SetViewportOrgEx(DC, org.x + X, org.y + Y, nullptr);
    IntersectClipRect(DC, 0, 0, FWidth, FHeight);
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    // WM_PAINT covers the control and its windowless children. Windowed ones are painted by their
    // own windows as a rule, so here they are drawn one by one, each shifted to its place in this
    // control.
    for (TWinControl* c : FWinControls)
      if (c->FVisible) {
        c->PaintTo(DC, c->FLeft, c->FTop);
      }
  } catch (...) {
    RestoreDC(DC, saved);
    FControlState >> csPaintCopy;
    throw;
  }
  RestoreDC(DC, saved);
  FControlState >> csPaintCopy;
}

// -- reflection --

namespace {
// Windows sends many notifications of a control to its parent. They are handed back to the control
// as CN_BASE plus the message number, so each class can deal with its own. False means that the
// window belongs to no control and the caller should use the default.
bool ReflectTo(HWND ctl, TMessage& M) {
  TWinControl* c = FindControl(ctl);
  if (!c) return false;
  M.Result = c->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
  return true;
}
}  // namespace

void TWinControl::WMCommand(TWMCommand& M) {
  // LParam is 0 for commands from menus and accelerators, which have no control to go to.
  if (M.LParam && ReflectTo(M.Ctl(), M)) return;
  DefaultHandler(M);
}

void TWinControl::WMNotify(TWMNotify& M) {
  if (M.NMHdr() && ReflectTo(M.NMHdr()->hwndFrom, M)) return;
  DefaultHandler(M);
}

void TWinControl::WMHScroll(TMessage& M) {
  if (M.LParam && ReflectTo(reinterpret_cast<HWND>(M.LParam), M)) return;
  DefaultHandler(M);
}
void TWinControl::WMVScroll(TMessage& M) {
  if (M.LParam && ReflectTo(reinterpret_cast<HWND>(M.LParam), M)) return;
  DefaultHandler(M);
}

namespace {
// Owner-draw notifications name the child by its id (wParam).
bool ReflectById(TWinControl* parent, TMessage& M) {
  // Menu items come with a 0 here and belong to no child.
  if (M.WParam == 0) return false;
  HWND ctl = parent->HandleAllocated() ? GetDlgItem(parent->Handle(), int(M.WParam)) : nullptr;
  if (ctl) return ReflectTo(ctl, M);
  if (gCreationControl) {
    M.Result = gCreationControl->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
    return true;
  }
  return false;
}
}  // namespace

void TWinControl::WMCompareItem(TMessage& M) {
  if (!ReflectById(this, M)) DefaultHandler(M);
}
void TWinControl::WMDeleteItem(TMessage& M) {
  if (!ReflectById(this, M)) DefaultHandler(M);
}
void TWinControl::WMDrawItem(TMessage& M) {
  if (ReflectById(this, M)) return;
  // A control that is no child window (a pop-up list) is named by the item's window.
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
  if (dis && dis->CtlType != ODT_MENU && dis->hwndItem && ReflectTo(dis->hwndItem, M)) return;
  DefaultHandler(M);
}
void TWinControl::WMMeasureItem(TMessage& M) {
  if (!ReflectById(this, M)) DefaultHandler(M);
}

void TWinControl::WMCtlColor(TMessage& M) {
  if (M.LParam && ReflectTo(reinterpret_cast<HWND>(M.LParam), M)) return;
  DefaultHandler(M);
}

// A system control asks its parent for colours before it draws. The text and background colours
// are set in its context, and the brush returned fills the rest. It stays the property of this
// control.
void TWinControl::CNCtlColor(TMessage& M) {
  HDC dc = reinterpret_cast<HDC>(M.WParam);
  SetTextColor(dc, ColorToRGB(FFont->Color()));
  SetBkColor(dc, ColorToRGB(FBrush->Color()));
  M.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
}

void TWinControl::WMSysColorChange(TMessage& M) {
  NotifyControls(CM_SYSCOLORCHANGE);
  Perform(CM_SYSCOLORCHANGE, 0, 0);
  DefaultHandler(M);
}

// -- focus --

void TWinControl::WMSetFocus(TMessage& M) { DefaultHandler(M); }
void TWinControl::WMKillFocus(TMessage& M) { DefaultHandler(M); }

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

// One hidden or disabled parent on the way to the form is enough to say no: an edit on a disabled
// panel cannot get the focus although it is enabled itself.
bool TWinControl::CanFocus() {
  TCustomForm* f = GetParentForm(this);
  if (!f) return false;
  for (TControl* c = this; c && c != f; c = c->Parent())
    if (!c->FVisible || !c->FEnabled) return false;
  return f->FVisible && f->FEnabled;
}

void TWinControl::SetFocus() {
  TCustomForm* f = GetParentForm(this);
  // The form does it, so that its active control stays in step. A control hosted in a foreign
  // window has no form and takes the focus directly. With neither, ValidParentForm is called for
  // its exception.
  if (f) f->FocusControl(this);
  else if (FParentWindow) ::SetFocus(Handle());
  else ValidParentForm(this);
}

void TWinControl::RemoveFocus(bool Removing) {
  // Removing tells the form whether the control is leaving it for good or has just been hidden or
  // disabled.
  if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, Removing);
}

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : int(it - l.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (FControlState.Contains(csReadingState)) {
    // Siblings may not have been read yet, so a position in the list would mean nothing.
    // FixupTabList uses the value when all are there.
    FTabOrderValue = Value;
    return;
  }
  if (!FParent) return;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  // The control is already out of the list at this point, so its size is the last possible place.
  // Negative and too large values both mean the end.
  if (Value < 0 || Value > int(l.size())) Value = int(l.size());
  l.insert(l.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (FHandle) {
    LONG_PTR s = GetWindowLongPtrA(FHandle, GWL_STYLE);
    // The style is changed on the living window, so it need not be created again.
    SetWindowLongPtrA(FHandle, GWL_STYLE, Value ? (s | WS_TABSTOP) : (s & ~LONG_PTR(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Depth first: a control, then everything in it, then its next sibling. The list is added to and
// not cleared, which the recursion relies on.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = int(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[std::size_t(i)] == CurControl) start = i;
  // An unknown or null control starts so that the first step lands on an end: forward from n - 1
  // to 0, backward from 0 to n - 1.
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  do {
    if (GoForward) {
      if (++i == n) i = 0;
    } else {
      if (i == 0) i = n;
      --i;
    }
    // Goes round once and tries the starting control last, so it can be returned itself when no
    // other one fits. CheckParent limits the choice to direct children.
    TWinControl* c = list[std::size_t(i)];
    if ((!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this) && c->CanFocus()) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Moving without regard to tab stops stays among the direct children, as arrow keys do in a
  // group. With tab stops the whole depth is searched.
  TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (c) c->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* f = GetParentForm(this);
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  // Tab stops are preferred. If there is none, any control that can have the focus will do.
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) {
    if (f) f->SetActiveControl(c);
    else c->SetFocus();
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }
// Every control under this one learns which control now has the focus.
void TWinControl::CMFocusChanged(TMessage& M) {
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_FOCUSCHANGED, M.WParam, M.LParam);
}

void TWinControl::InitiateAction() {
  TControl::InitiateAction();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->InitiateAction();
}

// -- keyboard --

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TWMKey& M) {
  TCustomForm* f = GetParentForm(this);
  // With KeyPreview the form sees the key first, and what it uses up does not reach this control.
  if (f && f != this && f->KeyPreview() && static_cast<TWinControl*>(f)->DoKeyDown(M)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = M.CharCode();
    KeyDown(key, KeyDataToShiftState(M.KeyData()));
    // The handler may replace the key, and the new one goes on to the default handling. Setting it
    // to 0 means it has been used up.
    M.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TWMKey& M) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview() && static_cast<TWinControl*>(f)->DoKeyUp(M)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = M.CharCode();
    KeyUp(key, KeyDataToShiftState(M.KeyData()));
    M.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TWMKey& M) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview() && static_cast<TWinControl*>(f)->DoKeyPress(M)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    char c = char(M.CharCode());
    KeyPress(c);
    // Through unsigned char, so characters above 127 are not sign-extended: 0xE9 has to become 233
    // and not 65513.
    M.SetCharCode(Word(static_cast<unsigned char>(c)));
    if (c == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TWMKey& M) {
  if (!DoKeyDown(M)) DefaultHandler(M);
}
void TWinControl::WMSysKeyDown(TWMKey& M) {
  if (!DoKeyDown(M)) DefaultHandler(M);
}
void TWinControl::WMKeyUp(TWMKey& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMSysKeyUp(TWMKey& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMChar(TWMKey& M) {
  if (!DoKeyPress(M)) DefaultHandler(M);
}
void TWinControl::WMSysChar(TWMKey& M) { DefaultHandler(M); }

bool TWinControl::IsMenuKey(TWMKey& M) {
  // While designing, keys go to the designer, never to menu items.
  if (ComponentState().Contains(csDesigning)) return false;
  // The nearest menu wins: those of the control and its parents first, then the form, then the
  // application.
  for (TControl* c = this; c; c = c->Parent())
    if (TPopupMenu* pm = c->GetPopupMenu())
      if (pm->IsShortCut(M)) return true;
  TCustomForm* f = GetParentForm(this);
  if (f && f->IsShortCut(M)) return true;
  if (Application && Application->IsShortCut(M)) return true;
  return false;
}

// Decides whether a key is used up before the control itself sees it; Result 1 says yes. Menu
// shortcuts come first, then the parents through CM_CHILDKEY, then the form's dialog keys.
// Anything left over ends with 0 and goes on to the control.
void TWinControl::CNKeyDown(TWMKey& M) {
  M.Result = 1;
  if (IsMenuKey(M)) return;
  if (Perform(CM_CHILDKEY, M.CharCode(), reinterpret_cast<LPARAM>(this)) != 0) return;
  // Which answer of WM_GETDLGCODE claims the key for the control. A memo that wants tabs reports
  // DLGC_WANTTAB, so Tab is not used for moving the focus. Keys without a mask are not offered to
  // the form as dialog keys.
  UINT mask = 0;
  switch (M.CharCode()) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  if (mask && Perform(CM_WANTSPECIALKEY, M.CharCode(), M.KeyData()) == 0 &&
      (UINT(Perform(WM_GETDLGCODE, 0, 0)) & mask) == 0) {
    TCustomForm* f = GetParentForm(this);
    if (f && f->Perform(CM_DIALOGKEY, M.CharCode(), M.KeyData()) != 0) return;
  }
  M.Result = 0;
}

void TWinControl::CNSysKeyDown(TWMKey& M) {
  M.Result = 1;
  if (IsMenuKey(M)) return;
  M.Result = 0;
}

void TWinControl::CNKeyUp(TWMKey& M) { M.Result = 0; }

void TWinControl::CNChar(TWMKey& M) {
  M.Result = 0;
  // A control that takes typed text keeps its characters. For the others they are offered to the
  // form, where a letter may pick a control by its accelerator.
  if (UINT(Perform(WM_GETDLGCODE, 0, 0)) & (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS)) return;
  TCustomForm* f = GetParentForm(this);
  if (f && f->Perform(CM_DIALOGCHAR, M.CharCode(), M.KeyData()) != 0) M.Result = 1;
}

void TWinControl::CNSysChar(TWMKey& M) {
  M.Result = 0;
  TCustomForm* f = GetParentForm(this);
  // Offered without asking the control, unlike in CNChar: Alt with a letter is an accelerator even
  // while an edit has the focus.
  if (f && f->Perform(CM_DIALOGCHAR, M.CharCode(), M.KeyData()) != 0) M.Result = 1;
}

void TWinControl::CMChildKey(TMessage& M) {
  // Climbs until some parent overrides this and gives a result. At the top the result stays as it
  // came.
  if (FParent) M.Result = FParent->Perform(CM_CHILDKEY, M.WParam, M.LParam);
}

void TWinControl::CMDialogKey(TMessage& M) { Broadcast(M); }
void TWinControl::CMDialogChar(TMessage& M) { Broadcast(M); }

// -- other window messages --

void TWinControl::WMSize(TWMSize& M) {
  // The fields come first, so that alignment and the resize handler work with the new size.
  // Realign runs before Resize, and a handler finds the children already laid out.
  UpdateBounds();
  DefaultHandler(M);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& M) {
  UpdateBounds();
  DefaultHandler(M);
}

void TWinControl::WMWindowPosChanged2(TMessage& M) {
  DefaultHandler(M);
  UpdateBounds();
}

void TWinControl::WMSetCursor(TWMSetCursor& M) {
  if (M.CursorWnd() == FHandle && M.HitTest() == HTCLIENT) {
    // The screen's cursor overrides everything, then comes the windowless child under the mouse,
    // then this control. crDefault at each stage means "ask the next", and at the end leaves the
    // choice to the default procedure.
    TCursor cur = Screen ? Screen->Cursor() : crDefault;
    if (cur == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cur = c ? c->Cursor() : crDefault;
      if (cur == crDefault) cur = FCursor;
    }
    if (cur != crDefault && Screen) {
      ::SetCursor(Screen->Cursors(cur));
      // Tells Windows that the shape is set. Otherwise it could be replaced by the cursor of the
      // window class.
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

void TWinControl::WMContextMenu2(TMessage& M) {
  if (M.Result != 0) return;
  TPoint screen{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  if (!(screen.x == -1 && screen.y == -1) && FHandle) {
    // Only the parent's window gets the message, so a windowless child at that point is asked
    // first. For the keyboard there is no point to look at, and the control itself answers.
    TControl* c = ControlAtPos(ScreenToClient(screen), false);
    if (c) {
      M.Result = c->Perform(WM_CONTEXTMENU, M.WParam, M.LParam);
      if (M.Result) return;
    }
  }
  TControl::WMContextMenu(M);
  // Unhandled, it goes to the default procedure, which passes it on to the parent window.
  if (M.Result == 0) DefaultHandler(M);
}

void TWinControl::WMDestroy(TMessage& M) { DefaultHandler(M); }

void TWinControl::WMNCDestroy(TMessage& M) {
  DefaultHandler(M);
  // The last message a window gets. The handle is dropped after the default procedure has run,
  // because DefaultHandler needs it to find that procedure's window.
  if (FHandle) RemovePropA(FHandle, kControlProp);
  FHandle = nullptr;
  FShowing = false;
}

// ---------------------------------------------------------------------------
// canvases of controls

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // A context in hand belongs to the old control's window and is of no use for the new one.
  FreeHandle();
  FControl = Value;
}

// Gives back a context obtained by CreateHandle. One lent by a paint is not in FDeviceContext and
// is left alone. The canvas lets go of the context before it is released, so it does not keep a
// dead handle.
void TControlCanvas::FreeHandle() {
  if (FDeviceContext) {
    auto& list = CanvasList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    SetHandle(nullptr);
    if (IsWindow(FWindowHandle)) ReleaseDC(FWindowHandle, FDeviceContext);
    else DeleteDC(FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
  }
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
    FWindowHandle = w->Handle();
    FDeviceContext = GetDC(FWindowHandle);
  } else {
    TWinControl* p = FControl->Parent();
    if (!p) throw EInvalidOperation("Control '" + FControl->Name() + "' has no parent window");
    FWindowHandle = p->Handle();
    FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    // The context is that of the parent's window. Moving the origin and clipping to the size makes
    // 0, 0 the corner of the control and keeps it from drawing over its neighbours.
    SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
    IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
  }
  // Listed, so that FreeDeviceContexts gives it back after the current message.
  if (FDeviceContext) CanvasList().push_back(this);
  SetHandle(FDeviceContext);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
  // Makes WMPaint go through PaintHandler, and so to PaintWindow and Paint, even when there are no
  // windowless children.
  FControlState << csCustomPaint;
}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::PaintWindow(HDC DC) {
  // A context left from drawing outside a paint goes first. The one given is lent for the length
  // of Paint only: it is taken off the canvas again on both ways out, and the lock marks the
  // canvas as in use.
  FCanvas->FreeHandle();
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FCanvas->FreeHandle(); }

void TGraphicControl::WMPaint(TWMPaint& Message) {
  // A windowless control has no window to begin a paint on, so it draws only on what its parent
  // passes in from PaintControls.
  if (!Message.DC()) return;
  FCanvas->FreeHandle();
  FCanvas->Lock();
  FCanvas->SetHandle(Message.DC());
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

// ---------------------------------------------------------------------------
// hint window

TClass HintWindowClass = THintWindow::StaticClass();

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // The fields are set directly, as nothing is there yet that would need a message. The brush is
  // therefore coloured by hand, and the parent flags are cleared so that the hint keeps the
  // system's hint colours.
  FVisible = false;
  FColor = clInfoBk;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FFont->SetColor(clInfoText);
  FParentFont = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the inherited style and does not add to it. Without WS_CHILD the window needs no
  // parent, so CreateWnd accepts the null below. WS_EX_NOACTIVATE keeps it from taking the focus
  // from the window the user works in.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const AnsiString& AHint, void*) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  // The height is left to DT_CALCRECT, which wraps at the given width, or at 300 if there is none,
  // and shrinks the width to the longest line.
  RECT r{0, 0, MaxWidth > 0 ? MaxWidth : 300, 0};
  DrawTextA(dc, AHint.c_str(), int(AHint.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Room for the margins Paint leaves: text of 100 by 13 gives a window of 106 by 15.
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
  SetCaption(AHint);
  TRect work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (Rect.right > work.right) {
    // Moves the hint back without changing its size. On a screen of 1920, a hint from 1900 to 2000
    // goes to 1820 to 1920. The left edge is checked afterwards, so of a hint wider than the
    // screen the beginning is visible.
    int d = Rect.right - work.right;
    Rect.left -= d;
    Rect.right -= d;
  }
  if (Rect.left < work.left) {
    int d = work.left - Rect.left;
    Rect.left += d;
    Rect.right += d;
  }
  if (Rect.bottom > work.bottom) {
    int d = Rect.bottom - work.bottom;
    Rect.top -= d;
    Rect.bottom -= d;
  }
  HandleNeeded();
  // Set before the window moves, so the messages caused by that find the bounds unchanged.
  FLeft = Rect.left;
  FTop = Rect.top;
  FWidth = Rect.Width();
  FHeight = Rect.Height();
  SetWindowPos(FHandle, HWND_TOPMOST, Rect.left, Rect.top, Rect.Width(), Rect.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // The window was shown directly and not through UpdateShowing, so both flags are brought into
  // line here. ReleaseHandle does the opposite.
  FVisible = true;
  FShowing = true;
  Invalidate();
}

// Keys, mouse buttons and the activation of a window count as signs that the hint has served its
// purpose. Mouse movement is not among them.
bool THintWindow::IsHintMsg(const MSG& Msg) {
  return (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) ||
         ((Msg.message == WM_ACTIVATE) && Msg.wParam != WA_INACTIVE) || Msg.message == WM_LBUTTONDOWN ||
         Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN || Msg.message == WM_NCLBUTTONDOWN ||
         Msg.message == WM_NCRBUTTONDOWN || Msg.message == WM_NCMBUTTONDOWN;
}

// Despite its name it only hides the window. The handle stays, and the next ActivateHint uses it
// again.
void THintWindow::ReleaseHandle() {
  FVisible = false;
  FShowing = false;
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  TCanvas* c = Canvas();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
  c->Font()->Assign(FFont.get());
  r.left += 2;
  r.top += 1;
  AnsiString text = Caption();
  c->Brush()->SetStyle(bsClear);
  // The same alignment and wrapping flags as in CalcHintRect, so lines break where they were
  // measured. A change in one place needs the same change in the other.
  c->TextRect(r, text, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

// Lets the mouse through to what lies under the hint, so the hint does not count as the thing
// pointed at.
void THintWindow::WMNCHitTest(TMessage& M) { M.Result = HTTRANSPARENT; }

// ---------------------------------------------------------------------------
// registration

void InitControlsProps() {
  // May be called from several places; the registration runs at the first call and later ones
  // return.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TControl::StaticClass(), TWinControl::StaticClass(), TCustomControl::StaticClass(),
                   TGraphicControl::StaticClass(), THintWindow::StaticClass(), TSizeConstraints::StaticClass()});
  RegisterProps<TSizeConstraints>([](TPropBuilder<TSizeConstraints>& p) {
    p.Prop("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
    p.Prop("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    p.Prop("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    p.Prop("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
  });
  RegisterProps<TControl>([](TPropBuilder<TControl>& p) {
    // Position and size have no default, so they are not left out for having some particular
    // value, unlike the properties below that are given one.
    p.Prop("Left", &TControl::Left, &TControl::SetLeft).NoDefault();
    p.Prop("Top", &TControl::Top, &TControl::SetTop).NoDefault();
    p.Prop("Width", &TControl::Width, &TControl::SetWidth).NoDefault();
    p.Prop("Height", &TControl::Height, &TControl::SetHeight).NoDefault();
    p.Prop("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault).Idents(&CursorMap());
    p.Prop("Hint", &TControl::Hint, &TControl::SetHint);
    p.Prop("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
  });
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }
