// Start-up and shut-down of the extra item kinds: their places in the
// item-class registry and their published settings.
#include "bars/kxbardate.h"
#include "bars/kxbaritemsext.h"
#include "bars/kxbarprops.h"

namespace kxbaritemsreg {

// An event of the tree combo kept in its drop-down tree (none once the tree is gone).
template <class E>
void TreeEvent(TPropBuilder<TkxBarTreeViewCombo>& p, const char* Name, E TCustomTreeView::*Member) {
  // Both lambdas copy Member, so they stay usable after this call returns. While the combo has no
  // tree the getter answers with a default-constructed E, which reads as an event without a
  // handler.
  p.Prop(
      Name, [Member](TkxBarTreeViewCombo* C) { return C->TreeView() ? C->TreeView()->*Member : E(); },
      [Member](TkxBarTreeViewCombo* C, E Value) {
        // An assignment made while there is no tree is dropped silently. It is not kept for a tree
        // created later.
        if (C->TreeView()) C->TreeView()->*Member = Value;
      });
}

// Builds the property lists one item class at a time. The order inside a list matters where one
// setter depends on the result of another; see ValueType and Value of the spin edit.
void RegisterExtraProps() {
  // The flag lives as long as the process and kxBarUnregisterExtraItems does not reset it. A
  // second kxBarRegisterExtraItems therefore registers the item classes again but leaves the
  // property lists as they are.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterProps<TkxBarStatic>([](TPropBuilder<TkxBarStatic>& p) {
    using S = TkxBarStatic;
    p.Prop("Alignment", &S::Alignment, &S::SetAlignment).Default(taCenter);
    p.Prop("AllowClick", &S::AllowClick, &S::SetAllowClick).Default(false);
    p.Prop("BorderStyle", &S::BorderStyle, &S::SetBorderStyle).Default(TkxBarStaticBorderStyle::sbsNone);
    p.Prop("Height", &S::Height, &S::SetHeight).Default(0);
    // SetSize raises negative numbers to 0, so 0 is the smallest value this and the other three
    // size settings can hold. For Height and Width it means that the control works out its own
    // size.
    p.Prop("LeftIndent", &S::LeftIndent, &S::SetLeftIndent).Default(0);
    p.Prop("RightIndent", &S::RightIndent, &S::SetRightIndent).Default(0);
    p.Prop("ShowCaption", &S::ShowCaption, &S::SetShowCaption).Default(true);
    p.Prop("Width", &S::Width, &S::SetWidth).Default(0);
    kxBarGlyphAndClickProps(p);
  });
  RegisterProps<TkxBarProgressItem>([](TPropBuilder<TkxBarProgressItem>& p) {
    using P = TkxBarProgressItem;
    // Uses the accessors inherited from TkxBarStatic with another default: sbsLowered is what the
    // constructor of TkxBarProgressItem sets, where the plain label has sbsNone. Change the
    // constructor and this line together.
    p.Prop("BorderStyle", &TkxBarStatic::BorderStyle, &TkxBarStatic::SetBorderStyle)
        .Default(TkxBarStaticBorderStyle::sbsLowered);
    // clDefault means that the item has no colour of its own; TkxBarProgressControl::GetBarColor
    // then asks the painter for one.
    p.Prop("Color", &P::Color, &P::SetColor).Default(clDefault).Idents(ColorIdentMap());
    p.Prop("Max", &P::Max, &P::SetMax).Default(100);
    p.Prop("Min", &P::Min, &P::SetMin).Default(0);
    // SetPosition does not clamp while the item is loading, so a position of 250 survives even if
    // a Max of 300 has not been read yet. Loaded brings it into the range afterwards.
    p.Prop("Position", &P::Position, &P::SetPosition).Default(0);
    p.Prop("Smooth", &P::Smooth, &P::SetSmooth).Default(false);
    p.Prop("Step", &P::Step, &P::SetStep).Default(10);
  });
  RegisterProps<TkxBarControlContainerItem>([](TPropBuilder<TkxBarControlContainerItem>& p) {
    using C = TkxBarControlContainerItem;
    p.Prop("Control", &C::Control, &C::SetControl);
  });
  RegisterProps<TkxBarMRUListItem>([](TPropBuilder<TkxBarMRUListItem>& p) {
    using M = TkxBarMRUListItem;
    p.Prop("MaxItemCount", &M::MaxItemCount, &M::SetMaxItemCount).Default(5);
    p.Prop("RemoveItemOnClick", &M::RemoveItemOnClick, &M::SetRemoveItemOnClick).Default(false);
  });
  RegisterProps<TkxBarInPlaceSubItem>([](TPropBuilder<TkxBarInPlaceSubItem>& p) {
    using I = TkxBarInPlaceSubItem;
    p.Prop("Expanded", &I::Expanded, &I::SetExpanded).Default(false);
    p.Prop("KeepBeginGroupWhileExpanded", &I::KeepBeginGroupWhileExpanded, &I::SetKeepBeginGroupWhileExpanded)
        .Default(false);
    p.Prop("OnAfterExpand", &I::OnAfterExpand, &I::OnAfterExpand);
    p.Prop("OnBeforeCollapse", &I::OnBeforeCollapse, &I::OnBeforeCollapse);
  });
  RegisterProps<TkxBarImageCombo>([](TPropBuilder<TkxBarImageCombo>& p) {
    using I = TkxBarImageCombo;
    p.Prop("Images", &I::Images, &I::SetImages);
    p.Prop("ShowText", &I::ShowText, &I::SetShowText).Default(true);
    // The accessors come from TCustomkxBarCombo, but the default is stated separately for each
    // combo kind, here and in the colour and tree combos.
    p.Prop("ShowEditor", &TCustomkxBarCombo::ShowEditor, &TCustomkxBarCombo::SetShowEditor).Default(false);
    kxBarStringComboProps(p);
  });
  RegisterProps<TkxBarLargeButton>([](TPropBuilder<TkxBarLargeButton>& p) {
    using L = TkxBarLargeButton;
    p.Prop("AutoGrayScale", &L::AutoGrayScale, &L::SetAutoGrayScale).Default(true);
    p.Prop("GlyphLayout", &L::GlyphLayout, &L::SetGlyphLayout).Default(glTop);
    p.Prop("Height", &L::Height, &L::SetHeight).Default(0);
    p.Prop("HotGlyph", &L::HotGlyph, &L::SetHotGlyph);
    p.Prop("HotImageIndex", &L::HotImageIndex, &L::SetHotImageIndex).Default(-1);
    p.Prop("LargeGlyph", &L::LargeGlyph, &L::SetLargeGlyph);
    p.Prop("LargeImageIndex", &L::LargeImageIndex, &L::SetLargeImageIndex).Default(-1);
    p.Prop("ShowCaption", &L::ShowCaption, &L::SetShowCaption).Default(true);
    p.Prop("SyncImageIndex", &L::SyncImageIndex, &L::SetSyncImageIndex).Default(true);
    p.Prop("Width", &L::Width, &L::SetWidth).Default(0);
    // written only while the two indexes are kept apart
    p.Prop("ImageIndex", &TkxBarItem::ImageIndex, &TkxBarItem::SetImageIndexValue).Stored([](TObject* o) {
      // Both conditions must hold. With SyncImageIndex on, which is the default, the index is left
      // out even if IsImageIndexStored answers true. The cast relies on the callback being given
      // objects of the class registered here.
      return !static_cast<L*>(o)->SyncImageIndex() && static_cast<L*>(o)->IsImageIndexStored();
    });
  });
  RegisterProps<TkxBarColorCombo>([](TPropBuilder<TkxBarColorCombo>& p) {
    using C = TkxBarColorCombo;
    p.Prop("AutoColor", &C::AutoColor, &C::SetAutoColor).Default(clWindowText).Idents(ColorIdentMap());
    p.Prop("AutoColorText", &C::AutoColorText, &C::SetAutoColorText).Stored([](TObject* o) {
      return static_cast<C*>(o)->IsAutoColorTextStored();
    });
    // Unlike AutoColor, this setting has no value that counts as its default, so no colour is left
    // out for being equal to one.
    p.Prop("Color", &C::Color, &C::SetColor).NoDefault().Idents(ColorIdentMap());
    p.Prop("CustomColorText", &C::CustomColorText, &C::SetCustomColorText).Stored([](TObject* o) {
      return static_cast<C*>(o)->IsCustomColorTextStored();
    });
    p.Prop("DropDownCount", &TkxBarCustomCombo::DropDownCount, &TkxBarCustomCombo::SetDropDownCount)
        .Stored([](TObject* o) {
          auto* c = static_cast<C*>(o);
          // The default count is worked out by the object itself, so no constant could be given to
          // Default. The comparison is made when the question is asked and follows whatever
          // DefaultDropDownCount returns at that time.
          return c->DropDownCount() != c->DefaultDropDownCount();
        });
    p.Prop("ShowAutoColor", &C::ShowAutoColor, &C::SetShowAutoColor).Default(false);
    p.Prop("ShowCustomColorButton", &C::ShowCustomColorButton, &C::SetShowCustomColorButton).Default(false);
    p.Prop("ShowEditor", &TCustomkxBarCombo::ShowEditor, &TCustomkxBarCombo::SetShowEditor).Default(false);
  });
  RegisterProps<TkxBarSpinEdit>([](TPropBuilder<TkxBarSpinEdit>& p) {
    using S = TkxBarSpinEdit;
    // The four numbers of the spin edit are doubles and are tested by a Stored callback instead of
    // a Default value. The 1 here is also what SetIncrement falls back to for a step that is too
    // small.
    p.Prop("Increment", &S::Increment, &S::SetIncrement).Stored([](TObject* o) {
      return static_cast<S*>(o)->Increment() != 1;
    });
    // Zero counts as the unset limit, here and for MinValue. A range from -10 to 0 therefore
    // stores MinValue alone.
    p.Prop("MaxValue", &S::MaxValue, &S::SetMaxValue).Stored([](TObject* o) {
      return static_cast<S*>(o)->MaxValue() != 0;
    });
    p.Prop("MinValue", &S::MinValue, &S::SetMinValue).Stored([](TObject* o) {
      return static_cast<S*>(o)->MinValue() != 0;
    });
    p.Prop("Prefix", &S::Prefix, &S::SetPrefix);
    p.Prop("PrefixPlace", &S::PrefixPlace, &S::SetPrefixPlace).Default(ppEnd);
    // Must be read before Value. SetValue cuts off the fraction even while loading as long as the
    // type is svtInteger, so a 2.5 that arrived before svtFloat would end up as 2.
    p.Prop("ValueType", &S::ValueType, &S::SetValueType).Default(svtInteger);
    p.Prop("Value", &S::Value, &S::SetValue).Stored([](TObject* o) { return static_cast<S*>(o)->Value() != 0; });
    // The event is a plain data member, so the same member pointer serves for reading and for
    // writing, with no setter in between.
    p.Prop("OnButtonClick", &S::OnButtonClick, &S::OnButtonClick);
  });
  RegisterProps<TkxBarTreeViewCombo>([](TPropBuilder<TkxBarTreeViewCombo>& p) {
    using T = TkxBarTreeViewCombo;
    p.Prop("AllowResizing", &T::AllowResizing, &T::SetAllowResizing).Default(true);
    p.Prop("ChooseByDblClick", &T::ChooseByDblClick, &T::SetChooseByDblClick).Default(true);
    p.Prop("DropDownHeight", &T::DropDownHeight, &T::SetDropDownHeight).Default(200);
    p.Prop("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(150);
    p.Prop("FullExpand", &T::FullExpand, &T::SetFullExpand).Default(false);
    p.Prop("Images", &T::Images, &T::SetImages);
    p.Prop("StateImages", &T::StateImages, &T::SetStateImages);
    p.Prop("Indent", &T::Indent, &T::SetIndent).NoDefault();
    p.Prop("Items", &T::Items, &T::SetItems);
    p.Prop("ShowButtons", &T::ShowButtons, &T::SetShowButtons).Default(true);
    p.Prop("ShowLines", &T::ShowLines, &T::SetShowLines).Default(true);
    p.Prop("ShowRoot", &T::ShowRoot, &T::SetShowRoot).Default(true);
    p.Prop("SortType", &T::SortType, &T::SetSortType).Default(stNone);
    p.Prop("ShowEditor", &TCustomkxBarCombo::ShowEditor, &TCustomkxBarCombo::SetShowEditor).Default(false);
    p.Prop("ShowImageInEdit", &T::ShowImageInEdit, &T::SetShowImageInEdit).Default(true);
    // This event belongs to the combo itself and keeps its handler with or without a drop-down
    // tree, unlike the ones published through TreeEvent below.
    p.Prop("OnCanSelectNode", &T::OnCanSelectNode, &T::OnCanSelectNode);
    // the tree's own events live in the drop-down tree
    TreeEvent(p, "OnExpanded", &TCustomTreeView::OnExpanded);
    TreeEvent(p, "OnExpanding", &TCustomTreeView::OnExpanding);
    TreeEvent(p, "OnChanging", &TCustomTreeView::OnChanging);
    TreeEvent(p, "OnCollapsed", &TCustomTreeView::OnCollapsed);
    TreeEvent(p, "OnCollapsing", &TCustomTreeView::OnCollapsing);
    TreeEvent(p, "OnCompare", &TCustomTreeView::OnCompare);
    TreeEvent(p, "OnGetImageIndex", &TCustomTreeView::OnGetImageIndex);
    TreeEvent(p, "OnGetSelectedIndex", &TCustomTreeView::OnGetSelectedIndex);
    // The published name differs from the member: handlers set as OnTreeViewChange land in the
    // tree's OnChange.
    TreeEvent(p, "OnTreeViewChange", &TCustomTreeView::OnChange);
  });
}

}  // namespace kxbaritemsreg

// Ties each item class to the control class that shows it on a bar, then publishes the settings. A
// kind added here also needs its place in kxBarUnregisterExtraItems, which lists the same classes
// backwards.
void kxBarRegisterExtraItems() {
  // the order of the customizing window's kinds
  kxBarRegisterItemClass(TkxBarStatic::StaticClass(), TkxBarStaticControl::StaticClass(), true);
  kxBarRegisterItemClass(TkxBarLargeButton::StaticClass(), TkxBarLargeButtonControl::StaticClass(), true);
  kxBarRegisterItemClass(TkxBarColorCombo::StaticClass(), TkxBarColorComboControl::StaticClass(), true);
  // The date kinds take their place between the colour combo and the tree combo. That is why the
  // shut-down needs two arrays with a call between them.
  kxBarRegisterDateItems();
  kxBarRegisterItemClass(TkxBarTreeViewCombo::StaticClass(), TkxBarTreeViewComboControl::StaticClass(), true);
  kxBarRegisterItemClass(TkxBarImageCombo::StaticClass(), TkxBarImageComboControl::StaticClass(), true);
  // RegisterExtraProps has no list for this kind; this line is all it gets here.
  kxBarRegisterItemClass(TkxBarToolbarsListItem::StaticClass(), TkxBarToolbarsListItemControl::StaticClass(), true);
  kxBarRegisterItemClass(TkxBarSpinEdit::StaticClass(), TkxBarSpinEditControl::StaticClass(), true);
  kxBarRegisterItemClass(TkxBarControlContainerItem::StaticClass(), TkxBarControlContainerControl::StaticClass(),
                         true);
  kxBarRegisterItemClass(TkxBarProgressItem::StaticClass(), TkxBarProgressControl::StaticClass(), true);
  // The control class is TkxBarContainerItemControl, not the similarly named
  // TkxBarControlContainerControl used for TkxBarControlContainerItem above.
  kxBarRegisterItemClass(TkxBarMRUListItem::StaticClass(), TkxBarContainerItemControl::StaticClass(), true);
  kxBarRegisterItemClass(TkxBarInPlaceSubItem::StaticClass(), TkxBarInPlaceSubItemControl::StaticClass(), true);
  kxbaritemsreg::RegisterExtraProps();
}

// Takes the classes out in exactly the reverse order of kxBarRegisterExtraItems: those registered
// after the date kinds, then the date kinds, then the three registered before them. The property
// lists stay registered.
void kxBarUnregisterExtraItems() {
  static const TClass last[] = {TkxBarInPlaceSubItem::StaticClass(),       TkxBarMRUListItem::StaticClass(),
                                TkxBarProgressItem::StaticClass(),         TkxBarControlContainerItem::StaticClass(),
                                TkxBarSpinEdit::StaticClass(),             TkxBarToolbarsListItem::StaticClass(),
                                TkxBarImageCombo::StaticClass(),
                                TkxBarTreeViewCombo::StaticClass()};
  for (TClass c : last) kxBarUnregisterItemClass(c);
  kxBarUnregisterDateItems();
  static const TClass first[] = {TkxBarColorCombo::StaticClass(), TkxBarLargeButton::StaticClass(),
                                 TkxBarStatic::StaticClass()};
  for (TClass c : first) kxBarUnregisterItemClass(c);
  // Comes last, when TkxBarColorCombo has already left the registry.
  kxBarFreeColorDialog();
}
