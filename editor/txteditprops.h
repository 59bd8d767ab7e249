// The published properties of the editor classes, shared by the plain and
// the data-aware editor (which leaves out a few and follows its parent's
// colour and font by default).
#pragma once
#include "editor/txtedit.h"
#include "platform/classes/typinfo.h"

// Registers the editor's properties and events on a builder, pairing each name with a getter, a
// setter and, where one is given, a default. Both editor classes go through this one function, and
// DataAware decides two things: the parent-following defaults, and whether the names inside the if
// blocks are registered at all. Names inherited from the control are handed over as
// space-separated lists, while the editor's own are added one by one. The accessors all point into
// TControl or TCustomTxtEdit, so C must derive from both.
template <class C>
void PublishTxtEditProps(TPropBuilder<C>& p, bool DataAware) {
  // ParentFont is absent from this list and from the next one because it is registered separately
  // between them. A name added to either list must not also be registered by hand.
  PublishControlProps(p, "Align Anchors Constraints Ctl3D ParentCtl3D Enabled Color Font ParentColor",
                      TControlPropDefaults{clWindow, DataAware, true, true});
  // The plain editor keeps its own font unless told otherwise; the data-aware
  // one takes its parent's.
  p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(DataAware);
  // Takes the same defaults as the first call; change the two together, or the inherited
  // properties will disagree about what counts as unchanged.
  PublishControlProps(p,
                      "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                      "OnClick OnDblClick OnDragDrop OnDragOver OnEndDrag OnStartDrag OnEnter OnExit OnKeyDown "
                      "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnMouseWheel OnMouseWheelDown "
                      "OnMouseWheelUp OnEndDock OnStartDock",
                      TControlPropDefaults{clWindow, DataAware, true, true});
  p.Prop("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crIBeam).Idents(CursorIdentMap());
  p.Prop("Height", &TControl::Height, &TControl::SetHeight).NoDefault();
  p.Prop("Width", &TControl::Width, &TControl::SetWidth).NoDefault();
  // DataAware is tested at run time, so these branches are compiled for both editor classes even
  // when they are skipped.
  if (!DataAware) {
    p.Prop("ActiveLineColor", &TCustomTxtEdit::ActiveLineColor, &TCustomTxtEdit::SetActiveLineColor)
        .Default(clNone)
        .Idents(ColorIdentMap());
  }
  p.Prop("BookMarkOptions", &TCustomTxtEdit::BookMarkOptions, &TCustomTxtEdit::SetBookMarkOptions);
  p.Prop("BorderStyle", &TCustomTxtEdit::BorderStyle, &TCustomTxtEdit::SetBorderStyle).Default(bsSingle);
  p.Prop("ExtraLineSpacing", &TCustomTxtEdit::ExtraLineSpacing, &TCustomTxtEdit::SetExtraLineSpacing).Default(0);
  p.Prop("Gutter", &TCustomTxtEdit::Gutter, &TCustomTxtEdit::SetGutter);
  p.Prop("HideSelection", &TCustomTxtEdit::HideSelection, &TCustomTxtEdit::SetHideSelection).Default(false);
  // May be null: the line store handlers test for a highlighter before they scan any line.
  p.Prop("Highlighter", &TCustomTxtEdit::Highlighter, &TCustomTxtEdit::SetHighlighter);
  p.Prop("InsertCaret", &TCustomTxtEdit::InsertCaret, &TCustomTxtEdit::SetInsertCaret).Default(ctVerticalLine);
  p.Prop("InsertMode", &TCustomTxtEdit::InsertMode, &TCustomTxtEdit::SetInsertMode).Default(true);
  // Found by name; a description keeps the table as its differences from the
  // default one ("RemovedKeystrokes", "AddedKeystrokes"), never whole.
  p.Prop("Keystrokes", &TCustomTxtEdit::Keystrokes, &TCustomTxtEdit::SetKeystrokes).Stored(false);
  if (!DataAware) {
    // The getter hands out the editor's own line store as a TStrings pointer, so the property has
    // the general list type and no lines are copied.
    p.Prop("Lines", [](TCustomTxtEdit* e) { return static_cast<TStrings*>(e->Lines()); }, &TCustomTxtEdit::SetLines);
  }
  // With eoScrollPastEol set, this bounds the left column: 1024 with 80 columns in view stops at
  // 1024 - 80 + 1 = 945. With eoAutoSizeMaxScrollWidth also set, it grows as the view moves right,
  // so the value read back can exceed the one assigned.
  p.Prop("MaxScrollWidth", &TCustomTxtEdit::MaxScrollWidth, &TCustomTxtEdit::SetMaxScrollWidth).Default(1024);
  p.Prop("MaxUndo", &TCustomTxtEdit::MaxUndo, &TCustomTxtEdit::SetMaxUndo).Default(1024);
  p.Prop("Options", &TCustomTxtEdit::Options, &TCustomTxtEdit::SetOptions).Default(TxtDefaultOptions);
  p.Prop("OverwriteCaret", &TCustomTxtEdit::OverwriteCaret, &TCustomTxtEdit::SetOverwriteCaret).Default(ctBlock);
  p.Prop("ReadOnly", &TCustomTxtEdit::ReadOnly, &TCustomTxtEdit::SetReadOnlyProp).Default(false);
  p.Prop("RightEdge", &TCustomTxtEdit::RightEdge, &TCustomTxtEdit::SetRightEdge).Default(80);
  p.Prop("RightEdgeColor", &TCustomTxtEdit::RightEdgeColor, &TCustomTxtEdit::SetRightEdgeColor)
      .Default(clSilver)
      .Idents(ColorIdentMap());
  // Even with ssBoth the horizontal bar stays hidden while a word wrap plugin is present.
  p.Prop("ScrollBars", &TCustomTxtEdit::ScrollBars, &TCustomTxtEdit::SetScrollBars).Default(ssBoth);
  if (!DataAware) {
    p.Prop("ScrollHintColor", &TCustomTxtEdit::ScrollHintColor, &TCustomTxtEdit::SetScrollHintColor)
        .Default(clInfoBk)
        .Idents(ColorIdentMap());
  }
  if (!DataAware) {
    p.Prop("ScrollHintFormat", &TCustomTxtEdit::ScrollHintFormat, &TCustomTxtEdit::SetScrollHintFormat)
        .Default(shfTopLineOnly);
  }
  p.Prop("SearchEngine", &TCustomTxtEdit::SearchEngine, &TCustomTxtEdit::SetSearchEngine);
  p.Prop("SelectedColor", &TCustomTxtEdit::SelectedColor, &TCustomTxtEdit::SetSelectedColor);
  p.Prop("SelectionMode", &TCustomTxtEdit::SelectionMode, &TCustomTxtEdit::SetSelectionMode).Default(smNormal);
  p.Prop("TabWidth", &TCustomTxtEdit::TabWidth, &TCustomTxtEdit::SetTabWidth).Default(8);
  if (!DataAware) {
    p.Prop("WantReturns", &TCustomTxtEdit::WantReturns, &TCustomTxtEdit::SetWantReturns).Default(true);
  }
  p.Prop("WantTabs", &TCustomTxtEdit::WantTabs, &TCustomTxtEdit::SetWantTabs).Default(false);
  if (!DataAware) {
    p.Prop("WordWrap", &TCustomTxtEdit::WordWrap, &TCustomTxtEdit::SetWordWrap).Default(false);
  }
  if (!DataAware) {
    p.Prop("WordWrapGlyph", &TCustomTxtEdit::WordWrapGlyph, &TCustomTxtEdit::SetWordWrapGlyph);
  }
  // The events name the same data member as getter and setter, so assigning a handler runs no
  // editor code.
  p.Prop("OnChange", &TCustomTxtEdit::OnChange, &TCustomTxtEdit::OnChange);
  if (!DataAware) {
    p.Prop("OnClearBookmark", &TCustomTxtEdit::OnClearBookmark, &TCustomTxtEdit::OnClearBookmark);
  }
  p.Prop("OnCommandProcessed", &TCustomTxtEdit::OnCommandProcessed, &TCustomTxtEdit::OnCommandProcessed);
  if (!DataAware) {
    p.Prop("OnContextHelp", &TCustomTxtEdit::OnContextHelp, &TCustomTxtEdit::OnContextHelp);
  }
  p.Prop("OnDropFiles", &TCustomTxtEdit::OnDropFiles, &TCustomTxtEdit::OnDropFiles);
  p.Prop("OnGutterClick", &TCustomTxtEdit::OnGutterClick, &TCustomTxtEdit::OnGutterClick);
  p.Prop("OnGutterGetText", &TCustomTxtEdit::OnGutterGetText, &TCustomTxtEdit::OnGutterGetText);
  p.Prop("OnGutterPaint", &TCustomTxtEdit::OnGutterPaint, &TCustomTxtEdit::OnGutterPaint);
  if (!DataAware) {
    p.Prop("OnMouseCursor", &TCustomTxtEdit::OnMouseCursor, &TCustomTxtEdit::OnMouseCursor);
  }
  p.Prop("OnPaint", &TCustomTxtEdit::OnPaint, &TCustomTxtEdit::OnPaint);
  p.Prop("OnPlaceBookmark", &TCustomTxtEdit::OnPlaceBookmark, &TCustomTxtEdit::OnPlaceBookmark);
  p.Prop("OnProcessCommand", &TCustomTxtEdit::OnProcessCommand, &TCustomTxtEdit::OnProcessCommand);
  p.Prop("OnProcessUserCommand", &TCustomTxtEdit::OnProcessUserCommand, &TCustomTxtEdit::OnProcessUserCommand);
  p.Prop("OnReplaceText", &TCustomTxtEdit::OnReplaceText, &TCustomTxtEdit::OnReplaceText);
  if (!DataAware) {
    // The scroll bar message handlers call this after moving the view, even when the position was
    // already at its limit. SetTopLine and SetLeftChar do not call it themselves.
    p.Prop("OnScroll", &TCustomTxtEdit::OnScroll, &TCustomTxtEdit::OnScroll);
  }
  p.Prop("OnSpecialLineColors", &TCustomTxtEdit::OnSpecialLineColors, &TCustomTxtEdit::OnSpecialLineColors);
  p.Prop("OnStatusChange", &TCustomTxtEdit::OnStatusChange, &TCustomTxtEdit::OnStatusChange);
  p.Prop("OnPaintTransient", &TCustomTxtEdit::OnPaintTransient, &TCustomTxtEdit::OnPaintTransient);
}
