// Organisation-chart input: mouse selection and expand buttons, keyboard
// navigation and scrolling, insertion and deletion keys, moving a node by
// dragging it within the chart (dotted feedback on the desktop overlay and
// auto-scrolling at the window edges), and editing a caption in place.
#include <algorithm>

#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "treechart/orgchart.h"

namespace {

// SetAutoScroll starts and kills its timer under this id, so any other timer on the same window
// needs a different number.
constexpr UINT_PTR kOcScrollTimer = 2;

}  // namespace

// ---- mouse ----

bool TkxCustomOrgChart::TrySelect(TkxOcNode* N) {
  if (!N) return false;
  // Starts as true, so a SelectionChanging that leaves it alone permits the selection. The caller
  // gets false for a null node or a veto.
  bool allow = true;
  SelectionChanging(N, allow);
  if (allow) SetSelected(N);
  return allow;
}

void TkxCustomOrgChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The second press of a double-click arrives with ssDouble and is left out, so it neither
  // selects nor toggles again.
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    if (CanFocus()) SetFocus();
    FMouseArmed = true;
    HitTest(X, Y);
    // Copied to locals because FHitNode and FHitZones are a shared cache that a further hit test
    // during the calls below would overwrite.
    TkxOcNode* n = FHitNode;
    const TkxOcHitZones z = FHitZones;
    if ((z & hzOnShape) && !(z & hzOnButton)) TrySelect(n);
    if ((z & hzOnButton) && n) {
      // Collapsing would hide a selected descendant, so the selection is first offered to the node
      // being collapsed.
      if (n->Expanded() && FSelected && FSelected->IsDescendantOf(n)) TrySelect(n);
      if (n->Expanded()) n->Collapse(false);
      else n->Expand(false);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TkxCustomOrgChart::MouseMove(TShiftState Shift, int X, int Y) {
  // Reduced to modifiers and buttons, so that unrelated flags in Shift cannot spoil the exact
  // comparisons below.
  const TShiftState buttons = Shift * TShiftState{ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle};
  // A drag needs a left press seen by MouseDown (FMouseArmed), no modifier other than Ctrl, and
  // the pointer on the shape of the selected node, since the selection is what gets moved.
  if (FMouseArmed && FOptions.Contains(ocCanDrag) && !Dragging() &&
      (buttons == TShiftState{ssLeft} || buttons == TShiftState{ssLeft, ssCtrl}) && (HitZonesAt(X, Y) & hzOnShape) &&
      FSelected && NodeAt(X, Y) == FSelected)
    BeginDrag(false);
  if (!Dragging()) TCustomControl::MouseMove(Shift, X, Y);
}

void TkxCustomOrgChart::WMLButtonDblClk2(TWMMouse& Message) {
  // Must precede the dispatch: DblClick receives no coordinates and works from the hit cache
  // filled here.
  if (FOptions.Contains(ocDblClick)) HitTest(Message.XPos(), Message.YPos());
  TCustomControl::Dispatch(Message);
}

void TkxCustomOrgChart::DblClick() {
  // The expand button is excluded because the first press of the double-click already toggled the
  // node in MouseDown; toggling here too would undo that.
  if (FOptions.Contains(ocDblClick) && FHitNode && (FHitZones & hzOnShape) && !(FHitZones & hzOnButton)) {
    TkxOcNode* n = FHitNode;
    if (n->Expanded()) n->Collapse(false);
    else n->Expand(false);
  }
  TCustomControl::DblClick();
}

void TkxCustomOrgChart::WMGetDlgCode(TMessage& Message) {
  DefaultHandler(Message);
  // Added to the default answer so that a dialog leaves the arrow keys to the chart instead of
  // moving the focus with them.
  Message.Result |= DLGC_WANTARROWS;
}

void TkxCustomOrgChart::WMSetFocus2(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // Repainted after the inherited handling, so that the selected node can be drawn for the new
  // focus state.
  if (FSelected) InvalidateNode(FSelected);
}

void TkxCustomOrgChart::WMKillFocus2(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (FSelected) InvalidateNode(FSelected);
}

// ---- keyboard ----

TkxOcNode* TkxCustomOrgChart::VisiblePrev(TkxOcNode* N) {
  // When the preceding node is hidden, the loop climbs to its nearest visible ancestor, so moving
  // up past a collapsed branch lands on the branch's own node.
  TkxOcNode* p = N->GetPrev();
  while (p && !p->IsVisible()) p = p->Parent();
  return p;
}

// Walks the shown tree in order: the first child of an expanded node, otherwise the next sibling
// of the node or of its nearest ancestor that has one. A hidden start is first replaced by its
// nearest visible ancestor; null means the end was reached.
TkxOcNode* TkxCustomOrgChart::VisibleNext(TkxOcNode* N) {
  while (N && !N->IsVisible()) N = N->Parent();
  if (!N) return nullptr;
  if (N->Expanded() && N->Count()) return N->FirstChild();
  for (TkxOcNode* n = N; n; n = n->Parent())
    if (TkxOcNode* s = n->NextSibling()) return s;
  return nullptr;
}

TkxOcNode* TkxCustomOrgChart::StepLeft(TkxOcNode* N) {
  // Siblings come first, so Left skips over the shown children of the previous sibling, which Up
  // would enter. Only a first sibling falls back to the Up step.
  if (TkxOcNode* s = N->PrevSibling()) return s;
  return VisiblePrev(N);
}

TkxOcNode* TkxCustomOrgChart::StepRight(TkxOcNode* N) {
  if (TkxOcNode* s = N->NextSibling()) return s;
  return VisibleNext(N);
}

void TkxCustomOrgChart::SelectByKey(TkxOcNode* (TkxCustomOrgChart::*Step)(TkxOcNode*)) {
  TkxOcNode* n = FSelected;
  if (!n) return;
  // A refused node is stepped over, not treated as a stop: with A, B and C in a row and B vetoed,
  // a step from A selects C. If the steps run out, the selection stays as it was.
  while ((n = (this->*Step)(n)) != nullptr) {
    bool allow = true;
    SelectionChanging(n, allow);
    if (!allow) continue;
    SetSelected(n);
    n->MakeVisible();
    return;
  }
}

void TkxCustomOrgChart::InsertByKey(bool Child) {
  if (!FOptions.Contains(ocInsDel)) return;
  // Without a selection there is no place to insert at, except in an empty chart, where the new
  // node becomes the first top-level one.
  if (!FSelected && FCount > 0) return;
  TkxOcNode* n = nullptr;
  // A new sibling goes directly after the selection: before its next sibling if there is one,
  // otherwise appended to the same parent. Parent() is null for a top-level node, which makes the
  // new one top-level too.
  if (Child) n = Add(FSelected, 0);
  else if (FSelected && FSelected->NextSibling()) n = Insert(FSelected->NextSibling(), 0);
  else n = Add(FSelected ? FSelected->Parent() : nullptr, 0);
  if (!n) return;
  SetSelected(n);
  n->MakeVisible();
}

void TkxCustomOrgChart::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The inherited call lets a key handler consume the key by setting it to 0.
  if (Key == 0) return;
  const TShiftState mods = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  if (mods == TShiftState{ssCtrl}) {
    switch (Key) {
      case VK_PRIOR: SetTopEdge(0); break;
      case VK_NEXT: SetTopEdge(TotalHeight()); break;
      case VK_END: ScrollTo(TotalWidth(), TotalHeight()); break;
      case VK_HOME: ScrollTo(0, 0); break;
      // Pages by the window less 16 pixels, so a strip of the old view stays visible: a client
      // width of 400 moves by 384. Plain Page Up and Page Down do the same with the height.
      case VK_LEFT: SetLeftEdge(LeftEdge() - (ClientWidth() - 16)); break;
      case VK_RIGHT: SetLeftEdge(LeftEdge() + (ClientWidth() - 16)); break;
      case VK_INSERT: InsertByKey(true); break;
      default: break;
    }
    return;
  }
  // Combinations with Shift or Alt are ignored here; the in-place editor therefore passes its
  // Alt+arrow keys on with an empty shift state.
  if (!mods.Empty()) return;
  switch (Key) {
    case VK_RETURN:
    case VK_F2: BeginEdit(); break;
    case VK_ESCAPE:
      if (Dragging()) CancelDrag();
      break;
    case VK_PRIOR: SetTopEdge(TopEdge() - (ClientHeight() - 16)); break;
    case VK_NEXT: SetTopEdge(TopEdge() + (ClientHeight() - 16)); break;
    case VK_END: SetLeftEdge(TotalWidth()); break;
    case VK_HOME: SetLeftEdge(0); break;
    case VK_INSERT: InsertByKey(false); break;
    case VK_DELETE:
      if (FOptions.Contains(ocInsDel) && FSelected) DeleteNode(FSelected);
      break;
    case VK_UP: SelectByKey(&TkxCustomOrgChart::StepUp); break;
    case VK_DOWN: SelectByKey(&TkxCustomOrgChart::StepDown); break;
    case VK_LEFT: SelectByKey(&TkxCustomOrgChart::StepLeft); break;
    case VK_RIGHT: SelectByKey(&TkxCustomOrgChart::StepRight); break;
    default: break;
  }
}

void TkxCustomOrgChart::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  // The editor sends its characters through this method as well, so a '+' or '-' typed into a
  // caption must not expand or collapse the node.
  if (IsEditing() || !FSelected) return;
  if (Key == '+') FSelected->Expand(false);
  else if (Key == '-') FSelected->Collapse(false);
}

// ---- dragging ----

void TkxCustomOrgChart::DrawDragFeedback() {
  // A null FDropTarget means that no feedback is on the screen. While it is set, the target,
  // source and both points must stay unchanged until a second call has erased the drawing.
  if (!FDropTarget || !FFeedbackSource || !FFeedbackSource->Selected() || !HandleAllocated()) return;
  TkxOcNode* moved = FFeedbackSource->Selected();
  const int w = FFeedbackSource->NodeEffWidth(moved), h = FFeedbackSource->NodeEffHeight(moved);
  const TPoint o = ClientToScreen(TPoint{0, 0});
  // The feedback goes on the desktop overlay, limited to the chart's client area.
  HDC dc = GetDC(nullptr);
  IntersectClipRect(dc, o.x, o.y, o.x + ClientWidth(), o.y + ClientHeight());
  // This mode inverts against the screen, so drawing the same figure twice restores the pixels.
  SetROP2(dc, R2_NOTXORPEN);
  HPEN pen = CreatePen(PS_DOT, 1, ColorToRGB(FLineColor));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  ShowCursor(FALSE);
  const int x = o.x + FDragPt.x, y = o.y + FDragPt.y;
  Rectangle(dc, x, y, x + w, y + h);
  // The hidden root has no box to connect to, so a drop at top level shows the moved outline
  // alone.
  if (FDropTarget != FRoot) {
    const int tx = o.x + FTargetPt.x, ty = o.y + FTargetPt.y;
    if (!FRotated) {
      // The connector leaves the middle of the box's top edge and turns halfway to the target.
      // With the box at (100, 200), 60 wide, and the target point at (50, 140), it runs (130,
      // 200), (130, 170), (50, 170), (50, 140).
      const int cx = x + w / 2, my = y + (ty - y) / 2;
      const POINT pts[4] = {{cx, y}, {cx, my}, {tx, my}, {tx, ty}};
      Polyline(dc, pts, 4);
    } else {
      const int cy = y + h / 2, mx = x + (tx - x) / 2;
      const POINT pts[4] = {{x, cy}, {mx, cy}, {mx, ty}, {tx, ty}};
      Polyline(dc, pts, 4);
    }
  }
  ShowCursor(TRUE);
  // The old objects go back first, because a pen still selected into a device context cannot be
  // deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(nullptr, dc);
}

void TkxCustomOrgChart::SetAutoScroll(int DX, int DY) {
  const bool on = DX != 0 || DY != 0;
  if (!HandleAllocated()) return;
  // The timer is touched only on a change of state; setting it again at each mouse move would
  // restart the 220 ms wait and could keep it from firing. The distances themselves are in
  // FScrollDX and FScrollDY.
  if (on && !FAutoScrollOn) SetTimer(Handle(), kOcScrollTimer, 220, nullptr);
  else if (!on && FAutoScrollOn) KillTimer(Handle(), kOcScrollTimer);
  FAutoScrollOn = on;
}

void TkxCustomOrgChart::AutoScrollTick() {
  if (FAutoScrollReleased || FDestroying) return;
  const int oldX = FLeftEdge, oldY = FTopEdge;
  ScrollTo(LeftEdge() + FScrollDX, TopEdge() + FScrollDY);
  // Neither edge moved, so the limit is reached. FAutoScrollStopped keeps DragOver from restarting
  // the timer until the direction changes.
  if (FLeftEdge == oldX && FTopEdge == oldY) {
    FAutoScrollStopped = true;
    SetAutoScroll(0, 0);
  } else {
    Repaint();
  }
}

void TkxCustomOrgChart::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  auto* src = dynamic_cast<TkxCustomOrgChart*>(Source);
  // With an OnDragDrop handler any chart may be the source; the built-in move handles only nodes
  // of this same chart.
  Accept = OnDragDrop ? src != nullptr : Source == this;
  DrawDragFeedback();  // drawing it again erases it
  if (State == dsDragMove) {
    int dx = 0, dy = 0;
    // The outer 16 pixels of each side scroll towards that side: in a client area 300 wide, X up
    // to 16 scrolls left and X from 284 scrolls right.
    if (X <= 16) dx = -16;
    if (X >= ClientWidth() - 16) dx = 16;
    if (Y <= 16) dy = -16;
    if (Y >= ClientHeight() - 16) dy = 16;
    if (!(FAutoScrollStopped && dx == FScrollDX && dy == FScrollDY)) {
      FScrollDX = SmallInt(dx);
      FScrollDY = SmallInt(dy);
      FAutoScrollStopped = false;
      SetAutoScroll(dx, dy);
    }
  } else if (State == dsDragLeave) {
    SetAutoScroll(0, 0);
  }
  TkxOcNode* n = nullptr;
  if (Accept) {
    n = NodeAt(X, Y);
    TkxOcNode* moved = src ? src->Selected() : nullptr;
    // A node cannot be dropped on itself or into its own subtree, which would make it its own
    // ancestor.
    Accept = n && moved && n != moved && !n->IsDescendantOf(moved);
  }
  // No feedback is kept during auto-scrolling, since the content would move under the inverted
  // lines and a second drawing would no longer erase them.
  if (!Accept || FAutoScrollOn || !FOptions.Contains(ocShowDrag) || State != dsDragMove) {
    FDropTarget = nullptr;
  } else {
    FDragPt = TPoint{X, Y};
    // Below a collapsed node the drop makes a child, elsewhere a sibling. FParent is read directly
    // because Parent() gives null for a top-level node, while the hidden root is wanted here.
    TkxOcNode* target = ((HitZonesAt(X, Y) & hzBelowCollapsed) && n != FSelected) ? n : n->FParent;
    if (target != FDropTarget) {
      FDropTarget = target;
      if (target != FRoot) {
        const TRect r = target->DisplayRect();
        FTargetPt = FRotated ? TPoint{r.right, r.top + (r.bottom - r.top) / 2}
                             : TPoint{r.left + (r.right - r.left) / 2, r.bottom};
      }
    }
    FFeedbackSource = src;
  }
  DrawDragFeedback();
  // Runs last, so the handler sees the chart's own verdict in Accept and can change it.
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TkxCustomOrgChart::DragDrop(TObject* Source, int X, int Y) {
  SetAutoScroll(0, 0);
  // Erases the feedback before the target is cleared and before the move repaints anything.
  DrawDragFeedback();
  FDropTarget = nullptr;
  if (OnDragDrop) {
    OnDragDrop(this, Source, X, Y);
    return;
  }
  if (Source != this || !FSelected) return;
  TkxOcNode* n = NodeAt(X, Y);
  if (!n) return;
  const TkxOcHitZones z = HitZonesAt(X, Y);
  TNodeAttachMode mode = (z & hzBelowCollapsed) ? naAddChild : naInsert;
  TkxOcNode* hit = n;
  // A drop on the box or to its right places the node after the one hit, by inserting before the
  // next sibling. Among A, B, C, a drop on B inserts before C; a drop on C finds no sibling and is
  // appended to the parent.
  if (z & (hzRight | hzOnBox)) n = n->NextSibling();
  if (!n) {
    n = hit->Parent();
    mode = naAddChild;
  }
  TkxOcNode* moved = FSelected;
  moved->MoveTo(n, mode);
  moved->MakeVisible();
}

void TkxCustomOrgChart::DoEndDrag(TObject* Target, int X, int Y) {
  SetAutoScroll(0, 0);
  DrawDragFeedback();
  FDropTarget = nullptr;
  // Without a target the button may still be down, as after Escape; disarming means a new press is
  // needed before another drag can start.
  if (!Target) FMouseArmed = false;
  TCustomControl::DoEndDrag(Target, X, Y);
}

// ---- in-place editing ----

TkxOcInplaceEdit* TkxCustomOrgChart::NewEditor() { return NewObject<TkxOcInplaceEdit>(this); }

// The editor is hidden after use, not freed, so its visibility tells whether an edit is running.
bool TkxCustomOrgChart::IsEditing() const { return FEditor && FEditor->Visible(); }

void TkxCustomOrgChart::BeginEdit() {
  if (!FOptions.Contains(ocEdit) || IsEditing() || IsZoomed() || !FSelected || FDestroying) return;
  TkxOcNode* node = FSelected;
  bool allow = true;
  if (OnEditing) OnEditing(this, node, allow);
  if (!allow) return;
  // Comes before TextRect, because scrolling the node into view changes its client position.
  node->MakeVisible();
  if (!FEditor) {
    FEditor = NewEditor();
    if (!FEditor) return;
    // Hidden before it gets its parent, so it does not flash up at a default position.
    FEditor->SetVisible(false);
    FEditor->SetTabStop(false);
    FEditor->SetParentCtl3D(false);
    FEditor->SetCtl3D(false);
    FEditor->SetParent(this);
  }
  TRect r = node->TextRect();
  TPoint at;
  TSize size;
  // Called for its effect on r, which loses the image's strip; the position and size are not used.
  PlaceImage(node, r, at, size);
  FEditor->SetBoundsRect(r);
  FEditor->SetClientSize(r.Width(), r.Height());
  FEditor->SetColor(node->EffectiveColor());
  FEditor->Font()->Assign(Font());
  node->ApplyFont(FEditor->Font());
  Canvas()->Font()->Assign(FEditor->Font());
  FEditor->MinWidth = Canvas()->TextWidth("W");
  FEditor->MinHeight = Canvas()->TextHeight("W");
  // Never below MinWidth, so the clamp in AutoSize always has a valid range.
  FEditor->MaxWidth = std::max(GetSystemMetrics(SM_CXSCREEN) / 2, FEditor->MinWidth);
  FEditor->MaxHeight = std::max(GetSystemMetrics(SM_CYSCREEN) / 2, FEditor->MinHeight);
  FEditor->SetText(node->GetText());
  FEditor->SetSelStart(0);
  FEditor->SetSelLength(0);
  // EndEdit writes the text back only when Modified is set, so loading the caption must not count
  // as a change.
  FEditor->SetModified(false);
  FEditor->AutoSize();
  FEditor->Show();
  if (FEditor->CanFocus()) FEditor->SetFocus();
}

void TkxCustomOrgChart::EndEdit(bool Accept) {
  // Hiding the editor takes its focus away, and its WM_KILLFOCUS handler calls EndEdit again;
  // FEnding stops that nested call.
  if (!IsEditing() || FEnding) return;
  // A chart on its way out (its window closing with it) keeps nothing typed.
  if (FDestroying || ComponentState().Contains(csDestroying)) Accept = false;
  FEnding = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FEnding};
  // Read before Hide, which loses it. The chart takes the focus back only if the editor had it, so
  // a click into another control keeps its effect.
  const bool hadFocus = FEditor->HandleAllocated() && FEditor->Focused();
  if (Accept && FEditor->Modified()) {
    AnsiString text = FEditor->Text();
    if (OnEdited && !FDestroying) OnEdited(this, FSelected, text);
    // Checked again because the OnEdited handler may have cleared the selection; it may also have
    // altered the text.
    if (FSelected) FSelected->ApplyEditedText(text);
  }
  FEditor->Hide();
  if (hadFocus && !FDestroying && CanFocus()) SetFocus();
}

void TkxCustomOrgChart::EditorKeyDown(Word Key, TShiftState Shift) { KeyDown(Key, Shift); }

void TkxOcNode::ApplyEditedText(const AnsiString& Text) {
  if (!FOwner) return;
  if (Text == GetText()) return;
  SetText(Text);
  // The caption is read back through GetText, which derived nodes can override, so the fit uses
  // the text actually shown.
  if (FOwner->FitsNodesToText()) FitToText(GetText());
  if (Linked()) {
    FOwner->InvalidateNode(this);
    FOwner->NodeAttributesChanged(this);
  }
}

void TkxOcNode::FitToText(const AnsiString& Text) {
  if (!FOwner) return;
  TkxCustomOrgChart* c = FOwner;
  // Holds zoom scaling off while measuring, since the results go into the unscaled stored sizes;
  // the guard lowers the counter on every way out.
  ++c->FScaleSuspend;
  struct Resume {
    TkxCustomOrgChart* c;
    ~Resume() { --c->FScaleSuspend; }
  } resume{c};
  const int w = c->NodeEffWidth(this), h = c->NodeEffHeight(this), lw = c->LineWidth();
  TRect r{0, 0, w + lw, h + lw};
  if (c->Rotated()) r.right += c->GapDown();
  else r.bottom += c->GapDown();
  r = c->TextRectFrom(this, r);
  TPoint at;
  TSize size;
  c->PlaceImage(this, r, at, size);
  const int aw = r.Width(), ah = r.Height();
  TFont font;
  font.Assign(c->Font());
  ApplyFont(&font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font.Handle());
  TRect m = r;
  c->NodeTextOut(dc, Text, DT_CALCRECT, m);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The shortfall is scaled up by the ratio of box to text area, as only part of the box holds
  // text. A box 64 wide with 48 for text and 96 measured grows by (96 - 48) * 64 / 48 = 64, to
  // 128.
  const int mw = m.Width(), mh = m.Height();
  // With no room left by the insets and the image, the node grows by the
  // whole measured extent.
  int dw = aw > 0 ? int(std::int64_t(mw - aw) * w / aw) : mw;
  if (c->Images() && FImageIndex >= 0 && FImageIndex < c->Images()->Count())
    dw += c->Images()->Width() * (c->EditMode().Contains(emCenter) ? 2 : 1);
  const int dh = ah > 0 ? int(std::int64_t(mh - ah) * h / ah) : mh;
  // Nodes only grow here, never shrink. The width is left alone when text wraps, the height
  // changes only with emGrow, and the cap at 65535 keeps the sum from wrapping round in a Word.
  if (dw > 0 && !c->EditMode().Contains(emWrap)) SetWidth(Word(std::min(65535, w + dw)));
  if (dh > 0 && c->EditMode().Contains(emGrow)) SetHeight(Word(std::min(65535, h + dh)));
}

// ---- the in-place editor ----

TkxOcInplaceEdit::TkxOcInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner) { SetAutoSelect(false); }

TkxCustomOrgChart* TkxOcInplaceEdit::Chart() const { return dynamic_cast<TkxCustomOrgChart*>(Owner()); }

void TkxOcInplaceEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
  Params.Style &= ~DWORD(WS_BORDER | WS_TABSTOP);
  Params.Style |= ES_MULTILINE;
  if (TkxCustomOrgChart* c = Chart()) {
    const TkxOcEditMode m = c->EditMode();
    if (m.Contains(emCenter)) Params.Style |= ES_CENTER;
    if (m.Contains(emRight)) Params.Style |= ES_RIGHT;
    // A multi-line edit control breaks lines at its width only without horizontal auto-scrolling.
    if (m.Contains(emWrap)) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
    if (m.Contains(emUpper)) Params.Style |= ES_UPPERCASE;
    if (m.Contains(emLower)) Params.Style |= ES_LOWERCASE;
  }
}

void TkxOcInplaceEdit::AutoSize() {
  TkxCustomOrgChart* c = Chart();
  if (!c || !HandleAllocated()) return;
  // The added characters and line breaks reserve space beyond the present text, so the box has
  // room before the next character is typed.
  const AnsiString text = Text() + "WW\r\n\r\nWW";
  TRect r = ClientRect();
  HDC dc = c->Canvas()->Handle();
  const HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  c->NodeTextOut(dc, text, DT_CALCRECT, r);
  SelectObject(dc, oldFont);
  const int w = std::max(MinWidth, std::min(r.Width(), MaxWidth));
  const int h = std::max(MinHeight, std::min(r.Height(), MaxHeight));
  const int dw = c->EditMode().Contains(emWrap) ? 0 : w - ClientWidth();
  const int dh = h - ClientHeight();
  if (dw == 0 && dh == 0) return;
  // Moving the corner by half the growth keeps the centre in place: 20 more in width shifts the
  // left edge by 10.
  SetBounds(Left() - dw / 2, Top() - dh / 2, Width() + dw, Height() + dh);
}

void TkxOcInplaceEdit::WMGetDlgCode(TMessage& Message) {
  DefaultHandler(Message);
  // Lets Tab, Enter and Escape reach the editor instead of being handled by a surrounding dialog.
  Message.Result |= DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TkxOcInplaceEdit::WMKillFocus2(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  if (TkxCustomOrgChart* c = Chart()) c->EndEdit(true);
}

void TkxOcInplaceEdit::WMKeyDown2(TWMKey& Message) {
  TkxCustomOrgChart* c = Chart();
  const TShiftState mods = KeyDataToShiftState(Message.KeyData()) * TShiftState{ssShift, ssAlt, ssCtrl};
  const Word key = Message.CharCode();
  if (c && mods == TShiftState{ssAlt}) {
    if (key == VK_RETURN) {
      c->EndEdit(true);
      return;
    }
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
      c->EditorKeyDown(key, TShiftState{});
      return;
    }
  }
  if (c && mods.Empty()) {
    if (key == VK_ESCAPE) {
      // With Modified cleared, EndEdit(true) closes the editor without writing anything, so Escape
      // discards the typing.
      SetModified(false);
      c->EndEdit(true);
      return;
    }
    if (key == VK_F2) {
      c->EndEdit(true);
      return;
    }
  }
  TCustomEdit::Dispatch(Message);
}

void TkxOcInplaceEdit::WMChar2(TWMKey& Message) {
  TkxCustomOrgChart* c = Chart();
  char key = char(Message.CharCode());
  if (c) {
    c->KeyPress(key);
    if (key == 0) return;
    // Goes through Byte so that a character above 127 is not sign-extended: 0xE9 stays 0x00E9
    // rather than 0xFFE9.
    Message.SetCharCode(Word(Byte(key)));
  }
  TCustomEdit::Dispatch(Message);
  // Follows the inherited handling, so the new character is already part of the measured text.
  AutoSize();
}

// A character from the input method becomes its lead and trail WM_CHARs, so
// that it passes the chart's key press and the box grows with it.
void TkxOcInplaceEdit::WMImeChar(TMessage& Message) {
  if (HandleAllocated()) Message.Result = DefWindowProcA(Handle(), WM_IME_CHAR, Message.WParam, Message.LParam);
}

void TkxOcInplaceEdit::WMKeyUp2(TWMKey& Message) {
  if (TkxCustomOrgChart* c = Chart()) {
    Word key = Message.CharCode();
    // Key releases go to the chart's KeyUp alone; the inherited handling runs only when the owner
    // is not a chart.
    c->KeyUp(key, KeyDataToShiftState(Message.KeyData()));
    return;
  }
  TCustomEdit::Dispatch(Message);
}
