// Dock controls and their tree: the base class of every panel, site,
// container and floating site; the zones under the mouse where a dragged
// control docks or an edge is dragged; form-edge dock sites with their hide
// bars; layout sites; tab and side containers; floating sites and their tool
// windows.
//
// All dock controls of one form form trees: each has at most one parent dock
// control and an ordered list of children. A form-edge TkxDockSite or a
// TkxFloatDockSite is the root of a tree. A layout node has no children or
// exactly two: index 0 a TkxLayoutDockSite docked dtClient holding the rest of
// the area, index 1 the control docked to one side.
#pragma once

#include <memory>
#include <vector>

#include "docking/kxdocktypes.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"

// Declares a docking library's class tree, in which dock controls, drop and resize zones, hide
// bars and floating windows work on one shared tree of parent and child pointers. A drag runs
// through the StartDocking(), Docking() and EndDocking() virtuals of a dock control, and an edge
// drag through StartResize(), Resizing() and EndResize(); the zone under the pointer is kept in
// FDockingZone or FResizingZone between the calls. Zones answer hit tests, draw the selection and
// carry out the drop or resize. Hosts change the tree through CreateLayout() and DestroyLayout(),
// which the site and container classes override for their own structure. Begin and End calls and
// lock counters bracket changes that touch several controls.
class TCustomIniFile;
class TReader;

// ===================================================================== zones

// One place under the pointer: where a dragged control docks (dock zones) or
// an edge that resizes a control (resize zones). Coordinates of GetRectangle
// are the owner's window coordinates.
class TkxZone : public TObject {
  // The arguments repeat the class name and its direct base, as in the other classes here, so
  // giving a class a new base means changing this line along with the class head.
  PV_CLASS(TkxZone, TObject)
 public:
  // A nil owner is an internal error.
  TkxZone(TkxCustomDockControl* AOwner, int AWidth);
  TkxCustomDockControl* Owner() const { return FOwner; }

  // 0 client-type, 1 vertical strip (left or right edge), 2 horizontal strip.
  virtual int Direction() const = 0;
  // The value -1 means that the zone names no position among the host's children.
  // TkxTabContainerTabZone overrides it to give the index of its tab.
  virtual int DockIndex() const { return -1; }
  // Tells which side the zone stands for. Direction() can't: left and right both answer 1 there,
  // top and bottom both answer 2.
  virtual TkxDockingType DockType() const = 0;
  virtual TRect GetRectangle() = 0;
  virtual int SelectionFrameWidth();
  // The stored width, or 20 when it is 0 or less.
  virtual int Width() const { return FWidth > 0 ? FWidth : 20; }
  // Takes the proposed size, while CanResize() takes the two drag points; an edge zone has to turn
  // points into a size before such a test makes sense.
  virtual bool CanConstrainedResize(int NewWidth, int NewHeight);
  // Virtual because the owner is not always the control that receives the drop:
  // TkxInvisibleClientZone and TkxFloatZone override it together with DoDock() to work on another
  // target.
  virtual bool CanDock(TkxCustomDockControl* AControl);
  // The default refuses, and GetResizingSelection() and DoResize() default to an empty rectangle
  // and to nothing. The client zones keep all three defaults, so they can serve as drop targets
  // but not as splitters.
  virtual bool CanResize(const TPoint& StartPoint, const TPoint& EndPoint) { return false; }
  virtual TRect GetDockingSelection(TkxCustomDockControl* AControl);
  virtual TRect GetResizingSelection(const TPoint& Point) { return TRect(); }
  // The point is in screen coordinates while GetRectangle() answers in the owner's window
  // coordinates, so one must be converted before they are compared. The caption, tab and floating
  // zones override this where the sensitive area differs from the drawn one.
  virtual bool IsZonePoint(const TPoint& ScreenPoint);
  virtual void DoDock(TkxCustomDockControl* AControl);
  virtual void DoResize(const TPoint& StartPoint, const TPoint& EndPoint) {}
  // Frames are made of PATINVERT bars, which invert the pixels under them, so the same call
  // repeated over unchanged pixels takes the frame away again. A draw with another rectangle or
  // width in between would leave traces.
  virtual void DrawDockingSelection(HDC DC, TkxCustomDockControl* AControl, const TPoint& Point);
  virtual void DrawResizingSelection(HDC DC, const TPoint& Point);

 protected:
  // The four PATINVERT bars of a frame of thickness W around R.
  static void DrawFrameBars(HDC DC, const TRect& R, int W);
  // A plain pointer that the zone does not own. Owner() returns it unchecked, so a zone must be
  // dropped no later than its owner.
  TkxCustomDockControl* FOwner;
  // Holds the constructor's value as given. Read it through Width(): a zone made with 0 keeps 0
  // here but reports 20, while one made with 1 reports 1.
  int FWidth;
};

// ---- edge zones ----
class TkxLeftZone : public TkxZone {
  PV_CLASS(TkxLeftZone, TkxZone)
 public:
  using TkxZone::TkxZone;
  // A vertical strip at the left edge; TkxRightZone answers the same, so code that needs the side
  // has to ask DockType().
  int Direction() const override { return 1; }
  TkxDockingType DockType() const override { return dtLeft; }
  TRect GetRectangle() override;
  TRect GetDockingSelection(TkxCustomDockControl* AControl) override;
  TRect GetResizingSelection(const TPoint& P) override;
  // S is where the edge drag began and E where it is now, as in the base declaration. DoResize()
  // takes the same pair, so the test and the action can work from the same distance.
  bool CanResize(const TPoint& S, const TPoint& E) override;
  void DoResize(const TPoint& S, const TPoint& E) override;
  // Static, so a host can ask before it makes a zone. A function of this name in a derived class
  // hides this one and does not override it: the class named in the call decides which rule
  // applies, never the type of an existing zone.
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);
  // Needs one control where the docking test needs two, since an edge is dragged without any
  // control being dropped.
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};
// Also the base of the auto-hide, auto-size and horizontal splitter zones. None of these replaces
// GetRectangle() or GetResizingSelection(), so a change to either reaches all three.
class TkxRightZone : public TkxZone {
  PV_CLASS(TkxRightZone, TkxZone)
 public:
  using TkxZone::TkxZone;
  int Direction() const override { return 1; }
  TkxDockingType DockType() const override { return dtRight; }
  TRect GetRectangle() override;
  TRect GetDockingSelection(TkxCustomDockControl* AControl) override;
  TRect GetResizingSelection(const TPoint& P) override;
  bool CanResize(const TPoint& S, const TPoint& E) override;
  // Runs for auto-hide and auto-size right zones as well, because they do not override it;
  // TkxHorizContainerZone does.
  void DoResize(const TPoint& S, const TPoint& E) override;
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};
// TkxAutoHideTopZone and TkxAutoSizeTopZone build on it and keep its geometry and its DoResize().
// There is no container splitter on this side; splitters use the right and bottom zones.
class TkxTopZone : public TkxZone {
  PV_CLASS(TkxTopZone, TkxZone)
 public:
  using TkxZone::TkxZone;
  // A horizontal strip: dragging it changes a height, where the left and right zones change a
  // width.
  int Direction() const override { return 2; }
  TkxDockingType DockType() const override { return dtTop; }
  TRect GetRectangle() override;
  TRect GetDockingSelection(TkxCustomDockControl* AControl) override;
  TRect GetResizingSelection(const TPoint& P) override;
  bool CanResize(const TPoint& S, const TPoint& E) override;
  void DoResize(const TPoint& S, const TPoint& E) override;
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};
// Base of the auto-hide and auto-size bottom zones and of TkxVertContainerZone, which puts a
// splitter at the lower edge of an item.
class TkxBottomZone : public TkxZone {
  PV_CLASS(TkxBottomZone, TkxZone)
 public:
  using TkxZone::TkxZone;
  int Direction() const override { return 2; }
  TkxDockingType DockType() const override { return dtBottom; }
  TRect GetRectangle() override;
  TRect GetDockingSelection(TkxCustomDockControl* AControl) override;
  TRect GetResizingSelection(const TPoint& P) override;
  bool CanResize(const TPoint& S, const TPoint& E) override;
  void DoResize(const TPoint& S, const TPoint& E) override;
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);
  // Derived zones declare functions of the same name with their own conditions. Calling this one
  // for a slid-out control or an auto-size site would apply the rule for ordinary docked controls.
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};

// ---- resize zones of a control shown out of a hide bar ----
class TkxAutoHideLeftZone : public TkxLeftZone {
  PV_CLASS(TkxAutoHideLeftZone, TkxLeftZone)
 public:
  using TkxLeftZone::TkxLeftZone;
  // Replaces the test alone. The strip, the drag selection and DoResize() come from TkxLeftZone,
  // so those must also suit a control that sits in an auto-hide container.
  bool CanResize(const TPoint& S, const TPoint& E) override;
  // Hides the function of TkxLeftZone, whose condition is meant for a control docked in the layout
  // and not for one shown out of a bar.
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};
// Differs from TkxRightZone in two places, the resize test and the static condition; drawing and
// the resize itself are shared.
class TkxAutoHideRightZone : public TkxRightZone {
  PV_CLASS(TkxAutoHideRightZone, TkxRightZone)
 public:
  using TkxRightZone::TkxRightZone;
  bool CanResize(const TPoint& S, const TPoint& E) override;
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};
// The limits for a slid-out control are checked in its own CanResize(), while the height change is
// still made by TkxTopZone::DoResize().
class TkxAutoHideTopZone : public TkxTopZone {
  PV_CLASS(TkxAutoHideTopZone, TkxTopZone)
 public:
  using TkxTopZone::TkxTopZone;
  bool CanResize(const TPoint& S, const TPoint& E) override;
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};
// Follows the same split as the other three auto-hide zones: its own test and condition on top of
// the inherited strip and action.
class TkxAutoHideBottomZone : public TkxBottomZone {
  PV_CLASS(TkxAutoHideBottomZone, TkxBottomZone)
 public:
  using TkxBottomZone::TkxBottomZone;
  bool CanResize(const TPoint& S, const TPoint& E) override;
  static bool ValidateResizeZone(TkxCustomDockControl* AControl);
};

// ---- resize zones of an auto-size form-edge site (owned by the site) ----
class TkxAutoSizeLeftZone : public TkxLeftZone {
  PV_CLASS(TkxAutoSizeLeftZone, TkxLeftZone)
 public:
  using TkxLeftZone::TkxLeftZone;
  // The class overrides no virtual method, so once made the zone acts exactly as a TkxLeftZone
  // owned by the site. What is special lies in this condition for making it.
  static bool ValidateResizeZone(TkxCustomDockControl* ASite);
};
// For an auto-size site the owner is the site itself, so the inherited TkxRightZone code measures
// and resizes the site and not a control docked in it.
class TkxAutoSizeRightZone : public TkxRightZone {
  PV_CLASS(TkxAutoSizeRightZone, TkxRightZone)
 public:
  using TkxRightZone::TkxRightZone;
  static bool ValidateResizeZone(TkxCustomDockControl* ASite);
};
class TkxAutoSizeTopZone : public TkxTopZone {
  PV_CLASS(TkxAutoSizeTopZone, TkxTopZone)
 public:
  using TkxTopZone::TkxTopZone;
  // Must be called by the name of this class; through TkxTopZone the condition for docked controls
  // would be used instead.
  static bool ValidateResizeZone(TkxCustomDockControl* ASite);
};
// As with the other auto-size zones, new resize behavior would need a virtual override here; at
// present TkxBottomZone supplies it all.
class TkxAutoSizeBottomZone : public TkxBottomZone {
  PV_CLASS(TkxAutoSizeBottomZone, TkxBottomZone)
 public:
  using TkxBottomZone::TkxBottomZone;
  static bool ValidateResizeZone(TkxCustomDockControl* ASite);
};

// ---- splitters between the items of side containers (owned by the item) ----
class TkxHorizContainerZone : public TkxRightZone {
  PV_CLASS(TkxHorizContainerZone, TkxRightZone)
 public:
  using TkxRightZone::TkxRightZone;
  // A splitter lies between two items that share the container's width, so the limits differ from
  // those of a free edge. That is why the test and DoResize() are both replaced while the
  // right-edge strip is kept.
  bool CanResize(const TPoint& S, const TPoint& E) override;
  void DoResize(const TPoint& S, const TPoint& E) override;
};
// Items of a vertical container are stacked, so the splitter is the bottom strip of an item, with
// Direction() 2 and DockType() dtBottom.
class TkxVertContainerZone : public TkxBottomZone {
  PV_CLASS(TkxVertContainerZone, TkxBottomZone)
 public:
  using TkxBottomZone::TkxBottomZone;
  bool CanResize(const TPoint& S, const TPoint& E) override;
  // Overridden together with CanResize(): both must treat the distance from S to E alike, or a
  // drag could be accepted and then applied with other limits.
  void DoResize(const TPoint& S, const TPoint& E) override;
};

// ---- client-type zones ----
class TkxClientZone : public TkxZone {
  PV_CLASS(TkxClientZone, TkxZone)
 public:
  using TkxZone::TkxZone;
  // The value 0 marks an area and not a strip, so neither orientation applies to the zones derived
  // from here.
  int Direction() const override { return 0; }
  TkxDockingType DockType() const override { return dtClient; }
  TRect GetRectangle() override;
  // The derived client zones that need other conditions hide this function with their own; the
  // auto-size and panel client zones add none, so a call through their names ends up in an
  // inherited one.
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);
};
// A site whose two children are both hidden or auto-hidden: docks onto the
// control found inside it.
class TkxInvisibleClientZone : public TkxClientZone {
  PV_CLASS(TkxInvisibleClientZone, TkxClientZone)
 public:
  using TkxClientZone::TkxClientZone;
  // The owner itself shows nothing to dock onto, so the question goes to the control found inside
  // it. DoDock() must use the same control, or the drop would land where it was not tested.
  bool CanDock(TkxCustomDockControl* AControl) override;
  void DoDock(TkxCustomDockControl* AControl) override;
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);
  // Static and given the site, so the target can be looked up without making a zone first.
  static TkxCustomDockControl* FindDockHost(TkxCustomDockControl* AControl);
};
// The caption of a floating window: docks into its only child.
class TkxFloatZone : public TkxClientZone {
  PV_CLASS(TkxFloatZone, TkxClientZone)
 public:
  using TkxClientZone::TkxClientZone;
  // A floating site refuses every direct drop, as TkxFloatDockSite::CanDockHost() returns false.
  // The question therefore has to be put to the child inside it.
  bool CanDock(TkxCustomDockControl* AControl) override;
  void DoDock(TkxCustomDockControl* AControl) override;
  void DrawDockingSelection(HDC DC, TkxCustomDockControl* AControl, const TPoint& Point) override;
  // The caption belongs to the tool window's non-client area, which a client rectangle does not
  // cover, so this zone has a point test of its own.
  bool IsZonePoint(const TPoint& ScreenPoint) override;
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);

 private:
  // Yields the zone that stands for the child. CanDock(), DoDock() and the drawing need one common
  // answer, or the frame shown would not match the place of the drop.
  TkxZone* InnerZone();
};
// Changes where the pointer counts and which rectangle is drawn; the drop itself is the one
// inherited from TkxClientZone and TkxZone.
class TkxAutoSizeClientZone : public TkxClientZone {
  PV_CLASS(TkxAutoSizeClientZone, TkxClientZone)
 public:
  using TkxClientZone::TkxClientZone;
  TRect GetDockingSelection(TkxCustomDockControl* AControl) override;
  bool IsZonePoint(const TPoint& ScreenPoint) override;
  // Static with the site as an argument, so a zone outside this branch can use it too.
  // TkxInvisibleAutoSizeClientZone is such a zone: it overrides the same two methods but descends
  // from TkxInvisibleClientZone.
  static TRect AutoSizeSelection(TkxCustomDockControl* Site, TkxCustomDockControl* AControl);
};
// Combines two behaviors: the drop goes to a control found inside the site, by inheritance, while
// the selection and the point test are those of an auto-size site.
class TkxInvisibleAutoSizeClientZone : public TkxInvisibleClientZone {
  PV_CLASS(TkxInvisibleAutoSizeClientZone, TkxInvisibleClientZone)
 public:
  using TkxInvisibleClientZone::TkxInvisibleClientZone;
  TRect GetDockingSelection(TkxCustomDockControl* AControl) override;
  bool IsZonePoint(const TPoint& ScreenPoint) override;
};
// Zones drawn as the outline of a page with its tab.
class TkxTabContainerZone : public TkxClientZone {
  PV_CLASS(TkxTabContainerZone, TkxClientZone)
 public:
  using TkxClientZone::TkxClientZone;
  // The base draws a plain frame; here the picture shows the page together with its future tab, so
  // the user can tell a drop into the tabs from one that fills the area.
  void DrawDockingSelection(HDC DC, TkxCustomDockControl* AControl, const TPoint& Point) override;
  // The tab AControl would get, relative to the container's window.
  virtual void GetTabRect(TkxCustomDockControl* AControl, TRect& R);
  // The strip that holds the tabs. With GetTabRect() and TabsPosition() it supplies what
  // DrawTabOutline() takes as S, T and Position; note that T is relative to the body there, while
  // GetTabRect() is relative to the container's window.
  virtual void GetTabsRect(TRect& R);
  virtual TkxTabContainerTabsPosition TabsPosition();
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);
  // The eight bars of the outline of body B with tab T (relative to B) in strip S.
  static void DrawTabOutline(HDC DC, TRect B, TRect T, const TRect& S, int W, TkxTabContainerTabsPosition Position);
};
// Draws and docks just like its base and differs in the sensitive area alone, so a drop on the
// caption adds a page.
class TkxTabContainerCaptionZone : public TkxTabContainerZone {
  PV_CLASS(TkxTabContainerCaptionZone, TkxTabContainerZone)
 public:
  using TkxTabContainerZone::TkxTabContainerZone;
  bool IsZonePoint(const TPoint& ScreenPoint) override;
};
class TkxTabContainerTabZone : public TkxTabContainerZone {
  PV_CLASS(TkxTabContainerTabZone, TkxTabContainerZone)
 public:
  // AWidth goes to the base, and ATabIndex is stored without a check. The caller has to pass the
  // index of an existing tab.
  TkxTabContainerTabZone(TkxCustomDockControl* AOwner, int AWidth, int ATabIndex)
      : TkxTabContainerZone(AOwner, AWidth), FTabIndex(ATabIndex) {}
  // Gives the position where the dropped control goes, in place of the -1 of the other zones.
  int DockIndex() const override { return FTabIndex; }
  bool IsZonePoint(const TPoint& ScreenPoint) override;
  static bool ValidateDockZone(TkxCustomDockControl* AOwner, TkxCustomDockControl* AControl);

 private:
  // Fixed when the zone is made and not adjusted when tabs come or go. The host's zones must be
  // built anew after such a change, or the index names another tab.
  int FTabIndex;
};
// The whole of a panel (or its caption), drawn as the panel's prospective tab.
class TkxDockPanelClientZone : public TkxClientZone {
  PV_CLASS(TkxDockPanelClientZone, TkxClientZone)
 public:
  using TkxClientZone::TkxClientZone;
  // A panel has no tab strip yet, so the drawing must show the tab the panel would get once the
  // drop turns it into a page.
  void DrawDockingSelection(HDC DC, TkxCustomDockControl* AControl, const TPoint& Point) override;
};
class TkxDockPanelCaptionClientZone : public TkxDockPanelClientZone {
  PV_CLASS(TkxDockPanelCaptionClientZone, TkxDockPanelClientZone)
 public:
  using TkxDockPanelClientZone::TkxDockPanelClientZone;
  // Narrows the inherited zone to the caption; the outline drawn stays the one of the whole panel.
  bool IsZonePoint(const TPoint& ScreenPoint) override;
};

// Frees the zones and empties the list.
void kxFreeZones(TkxZoneList& Zones);

// ============================================================ dock control

class TkxCustomDockControl : public TCustomControl {
  PV_CLASS(TkxCustomDockControl, TCustomControl)
 public:
  // The owner must be a form.
  explicit TkxCustomDockControl(TComponent* AOwner);
  ~TkxCustomDockControl() override;
  // The VCL calls this before any destructor runs, while virtual calls still reach the derived
  // class. Work that needs the complete object, such as leaving the dock tree, belongs here and
  // not in the destructor.
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;
  // The VCL calls this once the whole form has been read. Until then IsLoading() is true and other
  // controls named in the description may not exist yet.
  void Loaded() override;
  // The VCL announces removed components here. Child, parent, capture and active-child pointers
  // are raw, so a pointer to the removed component has to be cleared at this point or it dangles.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ReadState(TReader* Reader) override;
  // The window parent, which is not the same as ParentDockControl(): a control slid out of a hide
  // bar sits in a TkxDockSiteAutoHideContainer, a window that is no dock control at all.
  void SetParent(TWinControl* AParent) override;
  // Side containers override it as well, because a change of their size has to be shared among the
  // items.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // The canvas text is measured on, set to the control's font.
  TCanvas* MeasureCanvas();
  void CreateHandle() override;
  void DoEnter() override;

  // ---- tree ----
  TkxCustomDockControl* Children(int Index) const;
  // Counts all entries of FChildren, hidden ones included. Use ValidChildCount() with
  // ValidChildren() where only children accepted by IsValidChild() matter, and don't mix the two
  // kinds of index.
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  int DockIndex() const;
  int DockLevel() const;
  // This control is AControl or lies inside AControl's subtree.
  bool IsDescendantOf(const TkxCustomDockControl* AControl) const;
  int ValidChildCount();
  TkxCustomDockControl* ValidChildren(int Index);
  TkxDockingState GetDockingState();
  bool IsActive() const;
  TkxDockingController* Controller() const;
  // The object is held by FPainter. A pointer kept across ReleasePainter() is dangling, so ask
  // again for each use.
  TkxDockControlPainter* Painter();
  // Drops the painter object; the next Painter() makes one of the current class.
  void ReleasePainter();
  bool IsDestroying() const;
  // The VCL sets csLoading while a description is read and clears it in Loaded(); layout work that
  // needs the complete tree has to wait for that.
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }

  // ---- manager settings through the controller ----
  int AutoHideInterval();
  int AutoHideMovingInterval();
  int AutoHideMovingSize();
  int AutoShowInterval();
  // Concerns controls whose ManagerColor() is true. Such a control does not write its own Color,
  // as IsColorStored() then returns false.
  TColor ManagersColor();
  int DockZonesWidth();
  TFont* ManagersFont();
  TCustomImageList* Images();
  TkxDockingOptions Options();
  int ResizeZonesWidth();
  int SelectionFrameWidth();
  int TabsScrollInterval();

  // ---- tree operations ----
  void DockTo(TkxCustomDockControl* ASite, TkxDockingType ADockType, int AIndex);
  void UnDock();
  // Not virtual, unlike the version without arguments. A class that overrides the latter hides
  // this overload and needs a using declaration to keep it callable.
  void MakeFloating(int X, int Y);
  // At the screen position of the control's window.
  virtual void MakeFloating();
  // The container is passed in ready made, so the caller chooses its kind and this step places the
  // container and AControl in the tree.
  void CreateContainerLayout(TkxContainerDockSite* AContainer, TkxCustomDockControl* AControl,
                             TkxDockingType ADockType, int AIndex);
  void SetDockType(TkxDockingType ADockType);
  void SetParentDockControl(TkxCustomDockControl* AControl);
  // A counter and not a flag, so calls nest: after two calls it is 2, and both need their
  // EndUpdateLayout(). A missed one, for instance after an exception, leaves LayoutLocked() true
  // from then on.
  void BeginUpdateLayout() { ++FUpdateLayoutLock; }
  void EndUpdateLayout();
  bool LayoutLocked() const { return FUpdateLayoutLock > 0; }
  void LayoutChanged();
  void UpdateDockZones();
  void UpdateResizeZones();
  void UpdateOriginalSize();
  // Sets Visible with the visibility lock held.
  void SetVisibility(bool Value);
  // Shows or hides the window without the visibility notifications.
  void SetVisibleSilently(bool Value);
  // Not the accessor of FAutoHidePosition, which is AutoHidePosition(). The virtual
  // GetControlAutoHidePosition() lets a container or a site answer for a control it holds.
  TkxAutoHidePosition GetAutoHidePosition();

  // ---- non-client frame ----
  bool IsCaptionPoint(const TPoint& ClientPoint);
  // Takes a client point although the button lies in the frame. Such points can be negative, and
  // the stored rectangles are in window coordinates, so the point has to go through
  // ClientToWindow() first.
  bool IsCloseButtonPoint(const TPoint& ClientPoint);
  bool IsHideButtonPoint(const TPoint& ClientPoint);
  bool IsMaximizeButtonPoint(const TPoint& ClientPoint);
  void RedrawCaption();
  // Recalculate tells whether the frame's size and parts are worked out again or just painted.
  // Passing false after a change to the caption's presence or height would leave the old client
  // area in place.
  void RedrawNC(bool Recalculate);
  void NCChanged(bool Recalculate);
  // This and the following getters return stored results, so they are as old as the last frame
  // calculation and empty before the first.
  TRect CaptionRect() const { return FCaptionRect; }
  TRect CaptionTextRect() const { return FCaptionTextRect; }
  TRect CaptionSeparatorRect() const { return FCaptionSeparatorRect; }
  TRect CloseButtonRect() const { return FCloseButtonRect; }
  TRect HideButtonRect() const { return FHideButtonRect; }
  TRect MaximizeButtonRect() const { return FMaximizeButtonRect; }
  // The whole window, origin at its top-left corner.
  TRect WindowRect() const { return FWindowRect; }
  // Screen rectangle of the window (its bounds when it has none).
  TRect ScreenWindowRect();

  // ---- drag and resize ----
  void DrawDockingSelection(TkxZone* Zone, const TPoint& P, bool Erasing);
  // Erasing marks a call that removes a selection drawn before. With inverting bars it has to use
  // the same zone and point as the draw it undoes.
  void DrawResizingSelection(TkxZone* Zone, const TPoint& P, bool Erasing);
  TkxCustomDockControl* GetDockingTargetAtPos(const TPoint& P);
  // Points to a zone that belongs to a zone list, or is nullptr when there is none. It must not be
  // freed by the caller or kept once the lists are rebuilt.
  TkxZone* CurrentDockZone() const { return FDockingZone; }
  TkxZone* CurrentResizeZone() const { return FResizingZone; }

  // ---- properties ----
  TkxDockingTypes AllowDock() const { return FAllowDock; }
  // The types this control may take when it is docked. What it accepts from others is the separate
  // set of AllowDockClients(); both start with all types.
  void SetAllowDock(TkxDockingTypes Value);
  TkxDockingTypes AllowDockClients() const { return FAllowDockClients; }
  void SetAllowDockClients(TkxDockingTypes Value);
  bool AllowFloating() const { return FAllowFloating; }
  void SetAllowFloating(bool Value);
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value);
  TkxAutoHidePosition AutoHidePosition() const { return FAutoHidePosition; }
  // Stores the value and does nothing else; a control that is already in a bar is not moved to
  // another by this call.
  void SetAutoHidePosition(TkxAutoHidePosition Value) { FAutoHidePosition = Value; }
  TkxCaptionButtons CaptionButtons() const { return FCaptionButtons; }
  void SetCaptionButtons(TkxCaptionButtons Value);
  bool Dockable() const { return FDockable; }
  // A plain store with no update of zones or layout.
  void SetDockable(bool Value) { FDockable = Value; }
  // Starts as dtNone. There is no plain public store for it: SetDockType() and the docking
  // operations change it.
  TkxDockingType DockType() const { return FDockType; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool ManagerColor() const { return FManagerColor; }
  void SetManagerColor(bool Value);
  bool ManagerFont() const { return FManagerFont; }
  void SetManagerFont(bool Value);
  int OriginalWidth() const { return FOriginalWidth; }
  // Stores the size without resizing. The original size is what a control can return to after
  // docking has changed its actual width.
  void SetOriginalWidth(int Value) { FOriginalWidth = Value; }
  int OriginalHeight() const { return FOriginalHeight; }
  void SetOriginalHeight(int Value) { FOriginalHeight = Value; }
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  bool StoredAutoHide() const { return FStoredAutoHide; }
  void SetStoredAutoHide(bool Value) { FStoredAutoHide = Value; }
  const TkxDockPosition& StoredPosition() const { return FStoredPosition; }
  const TkxZoneList& DockZones() const { return FDockZones; }
  // Gives write access to the list. Removing a zone here while CurrentDockZone() points to it
  // would leave that pointer dangling.
  TkxZoneList& DockZoneList() { return FDockZones; }
  const TkxZoneList& ResizeZones() const { return FResizeZones; }
  TkxZoneList& ResizeZoneList() { return FResizeZones; }
  // Whether the property is written to a window description (Color and Font
  // only while neither the manager's nor the parent's value is followed).
  bool IsColorStored() const { return !FManagerColor && !ParentColor(); }
  // Both flags must be off. With the default ManagerFont() of true the font is not written even if
  // the control has been given its own; with both false it is.
  bool IsFontStored() const { return !FManagerFont && !ParentFont(); }
  bool CaptionPressed() const { return FCaptionIsDown; }
  bool CloseButtonPressed() const { return FCloseButtonIsDown; }
  bool CloseButtonHot() const { return FCloseButtonIsHot; }
  bool HideButtonHot() const { return FHideButtonIsHot; }
  bool MaximizeButtonHot() const { return FMaximizeButtonIsHot; }

  // ---- events ----
  TkxActivateEvent OnActivate;
  TkxDockControlNotifyEvent OnAutoHideChanging;
  TkxDockControlNotifyEvent OnAutoHideChanged;
  TkxCanResizeEvent OnCanResize;
  TkxDockControlNotifyEvent OnClose;
  TkxDockControlCloseQueryEvent OnCloseQuery;
  TkxCanDockingEvent OnCanDocking;
  TkxCreateFloatSiteEvent OnCreateFloatSite;
  TkxCreateLayoutSiteEvent OnCreateLayoutSite;
  TkxCreateSideContainerEvent OnCreateSideContainer;
  TkxCreateTabContainerEvent OnCreateTabContainer;
  TkxCustomDrawSelectionEvent OnCustomDrawDockingSelection;
  TkxCustomDrawSelectionEvent OnCustomDrawResizingSelection;
  TkxDockEvent OnDock;
  TkxDockingEvent OnDocking;
  TkxEndDockingEvent OnEndDocking;
  TkxResizingEvent OnEndResizing;
  TkxGetAutoHidePositionEvent OnGetAutoHidePosition;
  TkxDockControlNotifyEvent OnLayoutChanged;
  TkxMakeFloatingEvent OnMakeFloating;
  TkxDockControlNotifyEvent OnParentChanged;
  TkxDockControlNotifyEvent OnParentChanging;
  TkxResizingEvent OnResizing;
  TkxDockPositionEvent OnRestoreDockPosition;
  TkxStartDockingEvent OnStartDocking;
  TkxResizingEvent OnStartResizing;
  TkxDockPositionEvent OnStoreDockPosition;
  TkxUnDockEvent OnUnDock;
  TkxUpdateZonesEvent OnUpdateDockZones;
  TkxUpdateZonesEvent OnUpdateResizeZones;
  TkxDockControlNotifyEvent OnVisibleChanged;
  TkxDockControlNotifyEvent OnVisibleChanging;

  // ---- virtual operations ----
  virtual bool CanFocusEx();
  // The base declines, so activating a control does not move the focus unless a class asks for it.
  virtual bool CanFocusOnActivate() { return false; }
  virtual bool DoCanResize(int NewWidth, int NewHeight);
  // Lets a class keep part of its window free of resizing. Tab containers override it, since they
  // have tabs and scroll buttons near their edges.
  virtual bool CanResizeAtPos(const TPoint& ClientPoint);
  // First of three steps. The start point, the current point and the zone are held in
  // FResizingSourcePoint, FResizingPoint and FResizingZone until EndResize(), which applies the
  // change unless Cancel is true.
  virtual void StartResize(const TPoint& P);
  virtual void Resizing(const TPoint& P);
  virtual void EndResize(const TPoint& P, bool Cancel);
  // AControl is the control whose edge can be dragged. The virtual is overridden by the side
  // containers and the form-edge site, so the kind of host determines the kind of zone.
  virtual void CreateResizeZones(TkxCustomDockControl* AControl);
  // Begins the drag that Docking() follows and EndDocking() finishes. TkxFloatDockSite overrides
  // this one, as what moves there is a whole tool window.
  virtual void StartDocking(const TPoint& P);
  virtual void Docking(const TPoint& P);
  virtual void EndDocking(const TPoint& P, bool Cancel);
  virtual void CheckDockRules();
  virtual void CheckDockClientsRules();
  // Asks the host for its drop places for AControl; AWidth is the strip width, and a value of 0 or
  // less makes the zones fall back to 20.
  virtual void CreateDockZones(TkxCustomDockControl* AControl, int AWidth);
  virtual void UpdateEnabled();
  // Enters this control into AParent at AIndex; ExcludeFromDock() is its counterpart.
  // FParentDockControl and the parent's FChildren describe the same link from both ends and must
  // change together.
  virtual void IncludeToDock(TkxCustomDockControl* AParent, TkxDockingType ADockType, int AIndex);
  virtual void ExcludeFromDock();
  // Called on the host to make room for AControl, with DestroyLayout() as the reverse. Classes
  // that build a structure of their own override both, except side containers, which inherit
  // DestroyLayout() from TkxContainerDockSite.
  virtual void CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex);
  virtual void DestroyLayout(TkxCustomDockControl* AControl);
  virtual void DetachFromLayout();
  virtual void UpdateLayout();
  // AParent is the dock parent the control read from Section goes under. An override has to read
  // the same keys that SaveLayoutToIniFile() writes for the class.
  virtual void LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section,
                                     TkxCustomDockControl* AParent);
  virtual void SaveLayoutToIniFile(TCustomIniFile* IniFile, const AnsiString& Section);
  // Returns nullptr at the root of a tree, so a walk upwards ends there.
  virtual TkxCustomDockControl* ParentDockControl() const { return FParentDockControl; }
  virtual TCustomForm* ParentForm() const;
  virtual bool IsParentFormActive();
  virtual bool IsParentFormVisible();
  virtual TkxCustomDockControl* TopMostDockControl();
  virtual void UpdateLayoutSiteProperties(TkxLayoutDockSite* ASite);
  virtual TkxLayoutDockSite* LayoutDockSite();
  virtual TkxContainerDockSite* Container();
  virtual void UpdateSideContainerSiteProperties(TkxSideContainerDockSite* ASite);
  // Refused by default; tab and side containers override it. The container whose items are to be
  // taken over is the argument, and the control called is the one that would receive them.
  virtual bool CanAcceptSideContainerItems(TkxSideContainerDockSite* ASideContainer) { return false; }
  virtual void CreateSideContainerLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex);
  virtual void DoMaximize();
  virtual TkxSideContainerDockSite* SideContainer();
  virtual TkxCustomDockControl* SideContainerItem();
  virtual int SideContainerIndex();
  virtual int GetMinimizedHeight();
  virtual int GetMinimizedWidth();
  virtual void UpdateTabContainerSiteProperties(TkxTabContainerDockSite* ASite);
  virtual bool CanAcceptTabContainerItems(TkxTabContainerDockSite* ATabContainer) { return false; }
  virtual void CreateTabContainerLayout(TkxCustomDockControl* AControl, int AIndex);
  virtual TkxTabContainerDockSite* TabContainer();
  virtual void AutoHideChanged();
  // Asked of the host about a control inside it. Containers and the form-edge site override it, so
  // the answer can depend on where the control lies.
  virtual TkxAutoHidePosition GetControlAutoHidePosition(TkxCustomDockControl* AControl);
  virtual TkxDockSite* AutoHideHostSite();
  virtual TkxDockSiteAutoHideContainer* AutoHideContainer();
  virtual TkxCustomDockControl* AutoHideControl();
  // The first control below this one in a hide bar of its own, or nullptr.
  TkxCustomDockControl* AutoHiddenDescendant();
  // Overridden by both kinds of container, because a container can go to a bar as one unit with
  // its children or leave it to its active child.
  virtual void ChangeAutoHide();
  virtual TkxDockSite* AutoSizeHostSite();
  virtual void UpdateFloatSiteProperties(TkxFloatDockSite* ASite);
  virtual TkxFloatDockSite* FloatDockSite();
  // TkxFloatDockSite overrides this to return its own tool window, which is nullptr while none
  // exists.
  virtual TkxFloatForm* FloatForm();
  virtual bool IsFloatFormActive();
  virtual bool IsFloatFormVisible();
  // Keeps the present place in FStoredPosition so that RestoreDockPosition() can go back to it, as
  // when a floating control returns to its site.
  virtual void StoreDockPosition(const TPoint& Point);
  virtual void RestoreDockPosition(const TPoint& Point);
  virtual void UpdateCaption();
  virtual void AssignOriginalSize(TkxCustomDockControl* AControl);
  virtual void UpdateControlOriginalSize(TkxCustomDockControl* AControl);
  virtual void DoActivate();
  // CallEvent lets the caller update the state without raising OnActivate, for changes that are a
  // by-product of another step.
  virtual void DoActiveChanged(bool Active, bool CallEvent);
  virtual void DoClose();
  // Asked before DoDestroy(). Layout sites and floating sites override it, since docking makes and
  // releases them and they may still be needed.
  virtual bool CanDestroy();
  virtual void DoDestroy();
  // Empty here, as a plain control has no layout that depends on its children. The containers, the
  // form-edge site and the floating site override it to follow a child that appears or disappears.
  virtual void ChildVisibilityChanged(TkxCustomDockControl* AChild) {}
  virtual void DoVisibleChanged();
  virtual void UpdateAutoHideState();
  virtual void UpdateAutoHideHostVisibility();
  virtual void UpdateLayoutDockSiteVisibility();
  virtual void UpdateParentVisibility();
  virtual void UpdateRelatedVisibility();
  // Rect is taken by reference and reduced to what is left for the client area. The parts are cut
  // off one after another, so their order decides which one spans the full width.
  virtual void CalculateNC(TRect& Rect);
  // Asks for a repaint without new margins. TkxDockSite overrides it, having hide bars in its
  // frame.
  virtual void InvalidateNC() { NCChanged(false); }
  // The frame changed while the control has no window yet.
  virtual void FrameChangedWithoutWindow() {}
  // Without a window: the client area the window will have (the bounds less
  // the frame), and the controls laid out in it again once the frame changed.
  TRect ClientRectWithoutWindow();
  void RealignWithoutWindow();
  virtual bool HasBorder() { return false; }
  virtual bool HasCaption() { return false; }
  virtual bool HasCloseButton();
  // The three button tests are not fixed to false like HasCaption(), because CaptionButtons() and
  // the abilities of the control both bear on them.
  virtual bool HasHideButton();
  virtual bool HasMaximizeButton();
  virtual bool HasTabs() { return false; }
  virtual bool IsCaptionActive();
  virtual bool IsCaptionVertical();
  virtual void NCPaint(TCanvas* ACanvas);
  virtual void NCPaintCaption(TCanvas* ACanvas);
  // Takes the border strips of the window rectangle out of the DC's clipping.
  void ExcludeBorder(HDC DC);
  // Carried out for a control that CanActive() accepts; the base answers false there and both
  // container kinds answer true.
  virtual void Activate();
  virtual bool CanActive() { return false; }
  virtual bool CanAutoHide() { return false; }
  // Answers for the control that is dragged, while CanDockHost() answers for the one it is dropped
  // on. Both have to agree before a drop is possible.
  virtual bool CanDock() { return false; }
  virtual bool CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType);
  virtual bool CanMaximize() { return false; }
  // This control is the host and AControl the one dragged. The result is nullptr where no zone
  // fits, so callers must test it.
  virtual TkxZone* GetDockZoneAtPos(TkxCustomDockControl* AControl, const TPoint& P);
  virtual TkxZone* GetResizeZoneAtPos(const TPoint& P);
  // True for 0 children and for 2 or more, false for exactly 1. A class whose frame depends on
  // something else has to override it.
  virtual bool NeedsNCRecalc() { return ChildCount() != 1; }
  virtual bool IsValidChild(TkxCustomDockControl* AControl);

 protected:
  friend class TkxDockingController;
  friend class TkxDockSite;
  friend class TkxDockSiteHideBar;
  // Needs access to the protected zone pointers: when zones are about to be freed, FDockingZone
  // and FResizingZone may still point to one of them.
  friend void kxForgetZones(const TkxZoneList& Zones);
  // The VCL hook for streaming values that are not published properties. Reader and writer must
  // use the same names and order, or existing form descriptions can't be read.
  void DefineProperties(TFiler* Filer) override;
  void VisibleChanging() override;
  // The control's section in the layout text, for every class but the form-edge site.
  void SaveBaseKeys(TCustomIniFile* IniFile, const AnsiString& Section);
  // Section is the parent's; the children found in it are created and loaded with this control as
  // their dock parent.
  void LoadChildren(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section);
  void SaveChildren(TCustomIniFile* IniFile);
  // The four DoCreate...Notifications() methods match the four OnCreate... events, so a handler
  // learns of a site that docking has just made.
  void DoCreateLayoutSiteNotifications(TkxLayoutDockSite* ASite);
  void DoCreateTabContainerNotifications(TkxTabContainerDockSite* ASite);
  void DoCreateSideContainerNotifications(TkxSideContainerDockSite* ASite);
  void DoCreateFloatSiteNotifications(TkxFloatDockSite* ASite);
  // Capture helpers: taking the capture remembers the previous capture control.
  void TakeCapture();
  // The counterpart of TakeCapture(): gives the capture back to FSavedCaptureControl. Skipping it
  // after a cancelled drag would leave the mouse tied to this control.
  void ReleaseTakenCapture();
  TPoint ScreenToClientPoint(const TPoint& P) { return ScreenToClient(P); }
  // Adds the frame's offset. With a client area inset 4 from the left and 20 from the top, client
  // point (6, -12) is window point (10, 8), which lies in a caption at the top.
  TPoint ClientToWindow(const TPoint& ClientPoint);
  void FireStartDocking(const TPoint& P);
  void FireEndDocking(TkxZone* Zone, const TPoint& P);

  // message handlers
  void WMNCCalcSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  // The map below holds this message but no non-client mouse button messages, so presses on the
  // caption are dealt with in WMLButtonDown() and the related handlers.
  void WMNCHitTest(TMessage& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void CMTextChanged(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  // Runs for changes made by the control's own logic too; FUpdateVisibilityLock marks those so
  // that they are not taken for a request of the application.
  void CMVisibleChanged(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMLButtonUp(TWMMouse& Message);
  void WMLButtonDblClk(TWMMouse& Message);
  void WMRButtonDown(TWMMouse& Message);
  void WMMouseMove(TWMMouse& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void WMMouseActivate(TMessage& Message);
  void WMMove(TMessage& Message);
  void WMSize(TWMSize& Message);
  // CN_KEYDOWN reaches the focused control from the VCL's message loop before the ordinary key
  // message, so a key can be used up here first.
  void CNKeyDown(TWMKey& Message);
  void CNKeyUp(TWMKey& Message);

  // fields
  TkxDockingTypes FAllowDock = kxAllDockingTypes;
  TkxDockingTypes FAllowDockClients = kxAllDockingTypes;
  bool FAllowFloating = true;
  bool FAutoHide = false;
  TkxAutoHidePosition FAutoHidePosition = ahpUndefined;
  TkxCaptionButtons FCaptionButtons = kxAllCaptionButtons;
  // Starts true, so the virtual setters and message handlers that run during construction can tell
  // that the object is not complete.
  bool FCreating = true;
  TPoint FCursorPoint;
  bool FReleased = false;
  bool FDockable = true;
  // Plain pointers in dock order; the position in the vector is the child's index. The vector does
  // not own the controls, so a destroyed child has to be taken out.
  std::vector<TkxCustomDockControl*> FChildren;
  // Distance between the pointer and the control's corner at the start of a drag, so that a
  // floating window does not jump to the pointer.
  int FDockingOffsetX = 0, FDockingOffsetY = 0;
  TPoint FDockingPoint;
  // Belongs to a zone list, possibly that of another control. It has to be reset before those
  // zones are freed.
  TkxZone* FDockingZone = nullptr;
  TkxDockingType FDockType = dtNone;
  TkxZoneList FDockZones;
  int FImageIndex = -1;
  bool FManagerColor = true;
  bool FManagerFont = true;
  int FOriginalHeight = 0;
  int FOriginalWidth = 0;
  std::unique_ptr<TkxDockControlPainter> FPainter;
  // The upward half of the tree link, nullptr for a root. It says nothing about the VCL Parent of
  // the window.
  TkxCustomDockControl* FParentDockControl = nullptr;
  // Notes that the frame must be calculated anew. While it is not set, the margins in
  // FClientMargins can serve again.
  bool FRecalculateNC = false;
  TkxZoneList FResizeZones;
  TPoint FResizingSourcePoint, FResizingPoint;
  TkxZone* FResizingZone = nullptr;
  // The control that had the mouse capture before TakeCapture(), or nullptr if there was none. It
  // is not owned and may go away during a drag.
  TControl* FSavedCaptureControl = nullptr;
  bool FShowCaption = true;
  TPoint FSourcePoint;
  // Nesting depth of BeginUpdateLayout(); it must not fall below 0, since LayoutLocked() tests for
  // values above 0.
  int FUpdateLayoutLock = 0;
  // Also a counter, because one visibility change can cause others in parents and layout sites
  // while it is still under way.
  int FUpdateVisibilityLock = 0;
  bool FCaptionIsDown = false;
  bool FCloseButtonIsDown = false, FCloseButtonIsHot = false;
  bool FHideButtonIsDown = false, FHideButtonIsHot = false;
  bool FMaximizeButtonIsDown = false, FMaximizeButtonIsHot = false;
  TRect FCaptionRect, FCaptionSeparatorRect, FCaptionTextRect, FCloseButtonRect, FHideButtonRect,
      FMaximizeButtonRect;
  // The non-client margins of the last frame calculation (left, top, right,
  // bottom insets of the client area), reused while recalculation is deferred.
  TRect FClientMargins;
  bool FUseDoubleBufferNC = false;
  TRect FWindowRect;
  bool FStoredAutoHide = false;
  TkxDockPosition FStoredPosition;
  // Whether the control made itself invisible through its own logic
  // (SetVisibility), without notifications.
  bool FSettingColor = false, FSettingFont = false;

  // Routes messages to the handlers; a handler without an entry is not called. Messages not listed
  // go to the class named in END_MESSAGE_MAP. For a message that a derived map lists too, the
  // derived handler runs first and these run just when it passes the message on.
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_NCCALCSIZE, TMessage, WMNCCalcSize)
    PV_MESSAGE_HANDLER(WM_NCPAINT, TMessage, WMNCPaint)
    PV_MESSAGE_HANDLER(WM_NCHITTEST, TMessage, WMNCHitTest)
    PV_MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
    PV_MESSAGE_HANDLER(CM_TEXTCHANGED, TMessage, CMTextChanged)
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave)
    PV_MESSAGE_HANDLER(CM_COLORCHANGED, TMessage, CMColorChanged)
    PV_MESSAGE_HANDLER(CM_FONTCHANGED, TMessage, CMFontChanged)
    PV_MESSAGE_HANDLER(CM_VISIBLECHANGED, TMessage, CMVisibleChanged)
    PV_MESSAGE_HANDLER(WM_CONTEXTMENU, TMessage, WMContextMenu)
    PV_MESSAGE_HANDLER(WM_LBUTTONDOWN, TWMMouse, WMLButtonDown)
    PV_MESSAGE_HANDLER(WM_LBUTTONUP, TWMMouse, WMLButtonUp)
    PV_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, TWMMouse, WMLButtonDblClk)
    PV_MESSAGE_HANDLER(WM_RBUTTONDOWN, TWMMouse, WMRButtonDown)
    PV_MESSAGE_HANDLER(WM_MOUSEMOVE, TWMMouse, WMMouseMove)
    PV_MESSAGE_HANDLER(WM_SETCURSOR, TWMSetCursor, WMSetCursor)
    PV_MESSAGE_HANDLER(WM_MOUSEACTIVATE, TMessage, WMMouseActivate)
    PV_MESSAGE_HANDLER(WM_MOVE, TMessage, WMMove)
    PV_MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
    PV_MESSAGE_HANDLER(CN_KEYDOWN, TWMKey, CNKeyDown)
    PV_MESSAGE_HANDLER(CN_KEYUP, TWMKey, CNKeyUp)
  END_MESSAGE_MAP(TCustomControl)
};

// ===================================================================== sites

// Base of every site: streams its dock children as its own children and
// refuses ordinary controls.
class TkxCustomDockSite : public TkxCustomDockControl {
  PV_CLASS(TkxCustomDockSite, TkxCustomDockControl)
 public:
  explicit TkxCustomDockSite(TComponent* AOwner) : TkxCustomDockControl(AOwner) {}
  // The VCL asks for the components to be written under this one. Reporting the dock children here
  // nests them inside their site in the form description.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 protected:
  // The VCL calls this before a component is inserted; refusing means raising an exception, so the
  // component is not added.
  void ValidateInsert(TComponent* AComponent) override;
};

// The client node of a two-child layout; made and released by docking.
class TkxLayoutDockSite : public TkxCustomDockSite {
  PV_CLASS(TkxLayoutDockSite, TkxCustomDockSite)
 public:
  explicit TkxLayoutDockSite(TComponent* AOwner);
  // A layout site is removed when the two-child layout is dissolved, so its neighbors must not be
  // left with pointers to it. The work is done while virtual calls still work.
  void BeforeDestruction() override;
  void SetParent(TWinControl* AParent) override;
  void CreateDockZones(TkxCustomDockControl* AControl, int AWidth) override;
  void CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) override;
  // Removing one of two children leaves a node that no longer divides anything, so the other child
  // takes its place; afterwards the site may no longer exist and callers must not use it.
  void DestroyLayout(TkxCustomDockControl* AControl) override;
  bool CanDestroy() override;
  bool CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) override;
  // The other child of the parent when the parent has exactly two.
  virtual TkxCustomDockControl* SiblingDockControl();

 protected:
  // Named with a 2 so that it does not hide the base handler; this class's map sends WM_NCHITTEST
  // here and the base version remains reachable by its own name.
  void WMNCHitTest2(TMessage& Message);
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_NCHITTEST, TMessage, WMNCHitTest2)
  END_MESSAGE_MAP(TkxCustomDockSite)
};

// ---- containers ----
class TkxContainerDockSite : public TkxCustomDockSite {
  PV_CLASS(TkxContainerDockSite, TkxCustomDockSite)
 public:
  explicit TkxContainerDockSite(TComponent* AOwner);
  // Overridden so that the children can be laid out while there is no window to ask, using the
  // bounds less the frame.
  TRect ClientRect() override;
  // Without a window no size message follows a change of the frame, so the children have to be
  // aligned again from here.
  void FrameChangedWithoutWindow() override;
  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  void CreateWnd() override;
  void CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) override;
  void DestroyLayout(TkxCustomDockControl* AControl) override;
  void UpdateLayout() override;
  void LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section,
                             TkxCustomDockControl* AParent) override;
  void SaveLayoutToIniFile(TCustomIniFile* IniFile, const AnsiString& Section) override;
  TkxAutoHidePosition GetControlAutoHidePosition(TkxCustomDockControl* AControl) override;
  void ChildVisibilityChanged(TkxCustomDockControl* AChild) override;
  void DoClose() override;
  // Containers are docked like panels, unlike the base sites, which keep the inherited false.
  bool CanDock() override { return true; }

  // Brackets a change to several children. Side containers override the pair with a lock counter,
  // so each call needs its EndAdjustBounds() even when a step fails.
  virtual void BeginAdjustBounds();
  virtual void EndAdjustBounds();
  virtual void ActiveChildChanged();
  // The dock type that means the front of the child list, with GetTailDockType() for its end. Tabs
  // have no direction, so the base answers dtClient for both.
  virtual TkxDockingType GetHeadDockType() const { return dtClient; }
  virtual TkxDockingType GetTailDockType() const { return dtClient; }
  // Any valid child will do here; side containers set a condition of their own.
  virtual bool CanActivateChild(TkxCustomDockControl* AChild) { return IsValidChild(AChild); }
  virtual void ValidateActiveChild(int AIndex) {}
  virtual bool CanContainerDockHost(TkxDockingType ADockType);

  TkxCustomDockControl* ActiveChild() const { return FActiveChild; }
  // Takes the control, while SetActiveChildByIndex() takes a position in the child list. That list
  // also holds children that are not valid, so an index can name one that can't be active.
  void SetActiveChild(TkxCustomDockControl* AChild);
  int ActiveChildIndex();
  void SetActiveChildIndex(int Value);
  void SetActiveChildByIndex(int AIndex);
  TkxCustomDockControl* GetFirstValidChild();
  TkxCustomDockControl* GetLastValidChild();
  int GetLastValidChildIndex();
  // Searches forward from AIndex, and GetPrevValidChild() backward; closed or auto-hidden children
  // are passed over. Finding none gives nullptr, which callers have to expect.
  TkxCustomDockControl* GetNextValidChild(int AIndex);
  int GetNextValidChildIndex(int AIndex);
  TkxCustomDockControl* GetPrevValidChild(int AIndex);
  int GetPrevValidChildIndex(int AIndex);

  TkxActiveChildChangeEvent OnActiveChildChanged;

 protected:
  friend class TkxCustomDockControl;
  friend class TkxDockingController;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Not owned, and nullptr until a child has been made active. It has to be changed when that
  // child is removed or becomes invalid.
  TkxCustomDockControl* FActiveChild = nullptr;
  int FActiveChildIndex = 0;
  // Marks an index that was set before the child it names could be made active, as happens while a
  // form or a layout is being read.
  bool FActiveChildIndexPending = false;
  // Closed as a whole: hidden while it holds items that are not closed.
  bool FClosed = false;
};

// Shows one child at a time with a strip of tabs in its frame. The tab rectangles are part of the
// frame calculation, so a change to a page's caption or image calls for a new calculation.
class TkxTabContainerDockSite : public TkxContainerDockSite {
  PV_CLASS(TkxTabContainerDockSite, TkxContainerDockSite)
 public:
  explicit TkxTabContainerDockSite(TComponent* AOwner);
  ~TkxTabContainerDockSite() override;
  void Assign(TPersistent* Source) override;
  bool CanResizeAtPos(const TPoint& ClientPoint) override;
  void CreateDockZones(TkxCustomDockControl* AControl, int AWidth) override;
  void IncludeToDock(TkxCustomDockControl* AParent, TkxDockingType ADockType, int AIndex) override;
  void CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) override;
  void DestroyLayout(TkxCustomDockControl* AControl) override;
  void UpdateLayout() override;
  void LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section,
                             TkxCustomDockControl* AParent) override;
  void SaveLayoutToIniFile(TCustomIniFile* IniFile, const AnsiString& Section) override;
  bool CanAcceptSideContainerItems(TkxSideContainerDockSite* ASideContainer) override;
  // Accepts whichever tab container is dropped, so its pages can join this one instead of nesting
  // tabs in tabs.
  bool CanAcceptTabContainerItems(TkxTabContainerDockSite*) override { return true; }
  void ChangeAutoHide() override;
  void UpdateCaption() override;
  void DoClose() override;
  void ChildVisibilityChanged(TkxCustomDockControl* AChild) override;
  // Cuts the tab strip off in addition to the inherited parts and places the tabs and scroll
  // buttons, so hit tests before the first calculation find nothing.
  void CalculateNC(TRect& Rect) override;
  bool HasBorder() override;
  bool HasCaption() override;
  bool HasTabs() override;
  bool IsCaptionActive() override;
  void NCPaint(TCanvas* ACanvas) override;
  bool CanActive() override { return true; }
  bool CanAutoHide() override;
  bool CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) override;
  bool CanMaximize() override;
  void ActiveChildChanged() override;
  void ValidateActiveChild(int AIndex) override;

  TkxTabContainerTabsPosition TabsPosition() const { return FTabsPosition; }
  void SetTabsPosition(TkxTabContainerTabsPosition Value);
  bool TabsScroll() const { return FTabsScroll; }
  void SetTabsScroll(bool Value);
  int FirstVisibleTabIndex() const { return FFirstVisibleTabIndex; }
  TRect TabsRect() const { return FTabsRect; }
  // The tab of child Index, window coordinates (valid children only).
  TRect TabRect(int Index) const;
  TRect NextButtonRect() const { return FNextButtonRect; }
  TRect PrevButtonRect() const { return FPrevButtonRect; }
  bool NextButtonEnabled() const { return FNextButtonEnabled; }
  bool PrevButtonEnabled() const { return FPrevButtonEnabled; }
  // Buttons appear as a pair. With scrolling on, one enabled direction is enough: at the first tab
  // Prev is disabled and Next enabled, giving true; when all tabs fit, both are disabled and the
  // result is false.
  bool HasScrollButtons() const { return FTabsScroll && (FPrevButtonEnabled || FNextButtonEnabled); }
  int GetTabWidth(TkxCustomDockControl* AControl);
  int GetLastVisibleTabIndex();
  // The result is an index into all children, not a count of visible tabs, so it can be passed to
  // Children() and SetActiveChildIndex().
  int GetTabIndexAtPos(const TPoint& ClientPoint);
  bool IsTabsPoint(const TPoint& ClientPoint);
  bool IsNextButtonPoint(const TPoint& ClientPoint);
  bool IsPrevButtonPoint(const TPoint& ClientPoint);
  // Reports whether the strip could move on, so that a repeating scroll can end. ScrollTabsBack()
  // has no result; its limit is index 0.
  bool ScrollTabsForward();
  void ScrollTabsBack();
  void MakeActiveTabVisible();
  int PressedTabIndex() const { return FPressedTabIndex; }

 protected:
  void UpdateChildrenEnabled();
  void UpdateScrollButtons();
  void ActivateActiveChild();
  // Next is kept in FScrollTimerNext, because one timer serves both buttons and its ticks carry no
  // direction.
  void StartScrollTimer(bool Next);
  void StopScrollTimer();
  void NextButtonTimerTick();
  void PrevButtonTimerTick();
  // A plain Windows callback without an object. The container has to be found from Wnd, and a tick
  // must be ignored if none is found.
  static void ScrollTimerProc(HWND Wnd, UINT Msg, UINT_PTR Id, DWORD Time);
  void CMMouseLeave2(TMessage& Message);
  void WMLButtonDown2(TWMMouse& Message);
  void WMLButtonUp2(TWMMouse& Message);
  void WMLButtonDblClk2(TWMMouse& Message);
  void WMMouseMove2(TWMMouse& Message);

  int FFirstVisibleTabIndex = 0;
  // The value -1 means that no tab is pressed; 0 is a real tab, so test against -1 and not for
  // truth.
  int FPressedTabIndex = -1;
  TkxTabContainerTabsPosition FTabsPosition = tctpBottom;
  TRect FTabsRect;
  // Filled by the frame calculation and indexed by child. Entries of children without a tab hold
  // no usable rectangle.
  std::vector<TRect> FTabRects;
  TRect FNextButtonRect, FPrevButtonRect;
  bool FTabsScroll = true;
  // The value 0 means no running timer, which is also what SetTimer returns on failure.
  UINT_PTR FScrollTimerID = 0;
  bool FScrollTimerNext = false;
  bool FNextButtonPressed = false, FNextButtonEnabled = false, FNextButtonHot = false;
  bool FPrevButtonPressed = false, FPrevButtonEnabled = false, FPrevButtonHot = false;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave2)
    PV_MESSAGE_HANDLER(WM_LBUTTONDOWN, TWMMouse, WMLButtonDown2)
    PV_MESSAGE_HANDLER(WM_LBUTTONUP, TWMMouse, WMLButtonUp2)
    PV_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, TWMMouse, WMLButtonDblClk2)
    PV_MESSAGE_HANDLER(WM_MOUSEMOVE, TWMMouse, WMMouseMove2)
  END_MESSAGE_MAP(TkxContainerDockSite)
};

// Divides its length among items laid side by side. The calculations are written once against the
// abstract size and position methods, and the horizontal and vertical classes map these to width
// or height.
class TkxSideContainerDockSite : public TkxContainerDockSite {
  PV_CLASS(TkxSideContainerDockSite, TkxContainerDockSite)
 public:
  explicit TkxSideContainerDockSite(TComponent* AOwner) : TkxContainerDockSite(AOwner) {}
  // A maximized item read is not made so yet (the window is to come).
  bool MaximizedPending() const;
  // A new length leaves room over or lacks some, which the items have to share; with
  // MaximizedPending() the read sizes are not final yet.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void CreateDockZones(TkxCustomDockControl* AControl, int AWidth) override;
  void IncludeToDock(TkxCustomDockControl* AParent, TkxDockingType ADockType, int AIndex) override;
  void CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) override;
  void UpdateLayout() override;
  void LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section,
                             TkxCustomDockControl* AParent) override;
  bool CanAcceptSideContainerItems(TkxSideContainerDockSite* ASideContainer) override;
  bool CanAcceptTabContainerItems(TkxTabContainerDockSite* ATabContainer) override;
  void ChangeAutoHide() override;
  void UpdateCaption() override;
  void DoClose() override;
  void ChildVisibilityChanged(TkxCustomDockControl* AChild) override;
  bool HasBorder() override;
  bool HasCaption() override;
  bool CanActive() override { return true; }
  bool CanAutoHide() override;
  bool CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) override;
  bool CanMaximize() override;
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void BeginAdjustBounds() override;
  void EndAdjustBounds() override;
  void ActiveChildChanged() override;
  // Narrower than the base rule: in a side container the active child is the maximized item, so
  // being valid is not enough.
  bool CanActivateChild(TkxCustomDockControl* AChild) override;
  void ValidateActiveChild(int AIndex) override;

  virtual int GetClientDimension() = 0;
  // Picks the length that runs along the container: for 300 by 120 the horizontal class returns
  // 300 and the vertical one 120.
  virtual int GetDimension(int AWidth, int AHeight) = 0;
  // A lower limit for one item. While another item is maximized, the rest shrink toward their
  // minimized size.
  virtual int GetMinSize(int AIndex) = 0;
  virtual int GetOriginalSize(int AIndex) = 0;
  virtual int GetSize(int AIndex) = 0;
  virtual int GetPosition(int AIndex) = 0;
  virtual void SetOriginalSize(int AIndex, int Value) = 0;
  virtual void SetSize(int AIndex, int Value) = 0;
  virtual void SetPosition(int AIndex, int Value) = 0;

  void AdjustChildrenBounds(TkxCustomDockControl* AControl);
  // The container's length less what its items take up. A negative value means that the items need
  // more than there is.
  int GetFreeSpace();
  // A positive ADelta enlarges items and a negative one shrinks them. Rounding must not lose
  // pixels, or a gap stays at the end.
  void DistributeFreeSpace(int ADelta);
  void ChildBoundsChanged(TkxCustomDockControl* AChild, int AWidth, int AHeight);
  // Tests the same ADelta that ResizeChild() applies: what one item gains, its neighbors have to
  // give up without falling below GetMinSize().
  bool CanResizeChild(TkxCustomDockControl* AChild, int ADelta);
  void ResizeChild(TkxCustomDockControl* AChild, int ADelta);
  int AdjustLock() const { return FAdjustLock; }

 protected:
  // Above 0 while the container itself sets bounds. Those calls come back as changes of the
  // children and would start another adjustment without this mark.
  int FAdjustLock = 0;
};

// Maps the abstract length to widths and lefts; the height of an item is that of the client area.
class TkxHorizContainerDockSite : public TkxSideContainerDockSite {
  PV_CLASS(TkxHorizContainerDockSite, TkxSideContainerDockSite)
 public:
  using TkxSideContainerDockSite::TkxSideContainerDockSite;
  void CreateResizeZones(TkxCustomDockControl* AControl) override;
  void UpdateControlOriginalSize(TkxCustomDockControl* AControl) override;
  // A control docked left goes to the front of the items, one docked right to the end.
  TkxDockingType GetHeadDockType() const override { return dtLeft; }
  TkxDockingType GetTailDockType() const override { return dtRight; }
  int GetClientDimension() override;
  // AHeight is ignored on purpose: a new height alone leaves the shares of the items as they are.
  int GetDimension(int AWidth, int AHeight) override { return AWidth; }
  int GetMinSize(int AIndex) override;
  int GetOriginalSize(int AIndex) override;
  int GetSize(int AIndex) override;
  int GetPosition(int AIndex) override;
  void SetOriginalSize(int AIndex, int Value) override;
  void SetSize(int AIndex, int Value) override;
  void SetPosition(int AIndex, int Value) override;
};

// The same scheme turned by 90 degrees: lengths are heights, positions are tops, and the splitters
// are bottom zones.
class TkxVertContainerDockSite : public TkxSideContainerDockSite {
  PV_CLASS(TkxVertContainerDockSite, TkxSideContainerDockSite)
 public:
  using TkxSideContainerDockSite::TkxSideContainerDockSite;
  void CreateResizeZones(TkxCustomDockControl* AControl) override;
  void UpdateControlOriginalSize(TkxCustomDockControl* AControl) override;
  // For stacked items the front is the top and the end is the bottom, so dtTop inserts ahead of
  // the first item.
  TkxDockingType GetHeadDockType() const override { return dtTop; }
  TkxDockingType GetTailDockType() const override { return dtBottom; }
  int GetClientDimension() override;
  int GetDimension(int AWidth, int AHeight) override { return AHeight; }
  int GetMinSize(int AIndex) override;
  int GetOriginalSize(int AIndex) override;
  int GetSize(int AIndex) override;
  int GetPosition(int AIndex) override;
  void SetOriginalSize(int AIndex, int Value) override;
  void SetSize(int AIndex, int Value) override;
  void SetPosition(int AIndex, int Value) override;
};

// ---- auto-hide ----

// The window that carries a control slid out of a hide bar; it lies in the
// dock site's parent window, above the site.
class TkxDockSiteAutoHideContainer : public TWinControl {
  PV_CLASS(TkxDockSiteAutoHideContainer, TWinControl)
 public:
  explicit TkxDockSiteAutoHideContainer(TComponent* AOwner);

 protected:
  // A result of 1 tells Windows that the background is done, so nothing is painted here. The
  // carried control covers the window, and an erase in each animation step would flicker.
  void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
  void CMControlListChange(TMessage& Message);
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
    PV_MESSAGE_HANDLER(CM_CONTROLLISTCHANGE, TMessage, CMControlListChange)
  END_MESSAGE_MAP(TWinControl)
};

// One bar of auto-hidden controls at an edge of a form-edge site.
class TkxDockSiteHideBar : public TObject {
  PV_CLASS(TkxDockSiteHideBar, TObject)
 public:
  explicit TkxDockSiteHideBar(TkxDockSite* AOwner) : FOwner(AOwner) {}
  TkxDockSite* Owner() const { return FOwner; }
  // A reference to the live list. Adding or removing a control during a loop over it invalidates
  // the iterators, so loops that do so need a copy.
  const std::vector<TkxCustomDockControl*>& DockControls() const { return FDockControls; }
  int DockControlCount() const { return static_cast<int>(FDockControls.size()); }
  TRect Bounds() const { return FBounds; }
  const std::vector<TRect>& ButtonRects() const { return FButtonRects; }
  // Visibility follows from the content: the first control makes the bar appear and removing the
  // last one hides it, with no flag to keep in step.
  bool Visible() const { return !FDockControls.empty(); }
  void AddDockControl(TkxCustomDockControl* AControl);
  void RemoveDockControl(TkxCustomDockControl* AControl);
  bool Contains(TkxCustomDockControl* AControl) const;

  // ARect is the space still free; the bar takes its strip off it, so bars calculated later get
  // what is left. CalculateButtons() has a const rectangle and just divides the strip.
  virtual void Calculate(TRect& ARect) = 0;
  virtual void CalculateButtons(const TRect& ARect) = 0;
  virtual TAnchors GetContainerAnchors() = 0;
  virtual TAlign GetControlAlign() = 0;
  virtual TkxAutoHidePosition GetPosition() = 0;
  virtual int GetButtonLength(TkxCustomDockControl* AControl) = 0;
  // Ends the slide inward, as IsContainerExpanded() ends the slide outward; the moves themselves
  // are ExpandContainer() and CollapseContainer().
  virtual bool IsContainerCollapsed() = 0;
  virtual bool IsContainerExpanded() = 0;
  virtual void ExpandContainer(TkxCustomDockControl* AControl) = 0;
  virtual void CollapseContainer(TkxCustomDockControl* AControl) = 0;
  virtual void ResizeContainer(int ADelta) = 0;
  virtual void UpdateOwnerAutoSize(TkxCustomDockControl* AControl) = 0;
  // ASubControl is a second result: for a tab container it names the page under the point, while
  // the return value is the control registered in the bar.
  virtual TkxCustomDockControl* GetControlAtPos(const TPoint& P, TkxCustomDockControl*& ASubControl);
  // A bar without cells for pages has no page to name. The left and top bars override this, and
  // the right and bottom bars inherit their versions.
  virtual TkxCustomDockControl* GetTabContainerChildAtPos(const TPoint& P, TkxTabContainerDockSite* ATabContainer) {
    return nullptr;
  }
  // Wraps AControl in the moving window; DestroyAutoHideContainer() takes it out again. The
  // control needs another parent before the container goes, as a VCL parent destroys the windows
  // of its children.
  virtual void CreateAutoHideContainer(TkxCustomDockControl* AControl);
  virtual void DestroyAutoHideContainer(TkxCustomDockControl* AControl);

 protected:
  friend class TkxDockingController;
  // The auto-hide area: the site's client area in its parent's coordinates.
  TRect AutoHideArea();
  TkxDockSiteAutoHideContainer* MovingContainer();
  // The button length along the bar: ImageExtent is the image list's height
  // (vertical bars) or width; DefaultImageExtent the same, 16 without images.
  int ButtonLength(TkxCustomDockControl* AControl, int ImageExtent, int DefaultImageExtent);
  // The page of a tab container whose cell on its tab (from Start to End along
  // the bar) holds Pos; the active page elsewhere.
  TkxCustomDockControl* TabChildAtPos(int Pos, int Start, int End, TkxTabContainerDockSite* ATabContainer,
                                      bool Vertical);
  TkxDockSite* FOwner;
  // Controls registered in this bar in button order, not owned. A control has to be removed before
  // it is destroyed.
  std::vector<TkxCustomDockControl*> FDockControls;
  TRect FBounds;
  std::vector<TRect> FButtonRects;
};

class TkxDockSiteLeftHideBar : public TkxDockSiteHideBar {
  PV_CLASS(TkxDockSiteLeftHideBar, TkxDockSiteHideBar)
 public:
  using TkxDockSiteHideBar::TkxDockSiteHideBar;
  void Calculate(TRect& ARect) override;
  void CalculateButtons(const TRect& ARect) override;
  // Without akRight the window keeps its width, which the slide controls, while its height follows
  // the parent.
  TAnchors GetContainerAnchors() override { return {akLeft, akTop, akBottom}; }
  // Aligned to the far side, so the control slides out as a whole and is not uncovered in place.
  // With a container 50 wide and a control 200 wide, the control spans -150 to 50, and its right
  // 50 pixels show.
  TAlign GetControlAlign() override { return alRight; }
  TkxAutoHidePosition GetPosition() override { return ahpLeft; }
  int GetButtonLength(TkxCustomDockControl* AControl) override;
  bool IsContainerCollapsed() override;
  bool IsContainerExpanded() override;
  void ExpandContainer(TkxCustomDockControl* AControl) override;
  void CollapseContainer(TkxCustomDockControl* AControl) override;
  void ResizeContainer(int ADelta) override;
  void UpdateOwnerAutoSize(TkxCustomDockControl* AControl) override;
  TkxCustomDockControl* GetTabContainerChildAtPos(const TPoint& P, TkxTabContainerDockSite* ATabContainer) override;
};
// Reuses the left bar for all that depends on the vertical direction alone, such as button
// lengths, the collapse and expand tests and the page lookup. What is replaced depends on the
// side.
class TkxDockSiteRightHideBar : public TkxDockSiteLeftHideBar {
  PV_CLASS(TkxDockSiteRightHideBar, TkxDockSiteLeftHideBar)
 public:
  using TkxDockSiteLeftHideBar::TkxDockSiteLeftHideBar;
  void Calculate(TRect& ARect) override;
  TAnchors GetContainerAnchors() override { return {akTop, akRight, akBottom}; }
  // The mirror image of the left bar: a window 50 wide at the right edge shows the left 50 pixels
  // of the control.
  TAlign GetControlAlign() override { return alLeft; }
  TkxAutoHidePosition GetPosition() override { return ahpRight; }
  void ExpandContainer(TkxCustomDockControl* AControl) override;
  void CollapseContainer(TkxCustomDockControl* AControl) override;
  // The left edge is the one that moves here, so a delta has to change the window's position as
  // well as its width.
  void ResizeContainer(int ADelta) override;
};
// The horizontal counterpart of the left bar: buttons run from left to right, and the container
// grows in height.
class TkxDockSiteTopHideBar : public TkxDockSiteHideBar {
  PV_CLASS(TkxDockSiteTopHideBar, TkxDockSiteHideBar)
 public:
  using TkxDockSiteHideBar::TkxDockSiteHideBar;
  void Calculate(TRect& ARect) override;
  void CalculateButtons(const TRect& ARect) override;
  // Leaves out akBottom, so the slide sets the height while the width follows the parent.
  TAnchors GetContainerAnchors() override { return {akLeft, akTop, akRight}; }
  TAlign GetControlAlign() override { return alBottom; }
  TkxAutoHidePosition GetPosition() override { return ahpTop; }
  int GetButtonLength(TkxCustomDockControl* AControl) override;
  bool IsContainerCollapsed() override;
  bool IsContainerExpanded() override;
  void ExpandContainer(TkxCustomDockControl* AControl) override;
  void CollapseContainer(TkxCustomDockControl* AControl) override;
  void ResizeContainer(int ADelta) override;
  void UpdateOwnerAutoSize(TkxCustomDockControl* AControl) override;
  TkxCustomDockControl* GetTabContainerChildAtPos(const TPoint& P, TkxTabContainerDockSite* ATabContainer) override;
};
// Inherits button layout, lengths and state tests from the top bar and replaces the parts that
// depend on the edge.
class TkxDockSiteBottomHideBar : public TkxDockSiteTopHideBar {
  PV_CLASS(TkxDockSiteBottomHideBar, TkxDockSiteTopHideBar)
 public:
  using TkxDockSiteTopHideBar::TkxDockSiteTopHideBar;
  void Calculate(TRect& ARect) override;
  TAnchors GetContainerAnchors() override { return {akLeft, akRight, akBottom}; }
  // The container grows upward from the bottom edge, so the control hangs from its top and shows
  // its upper part first.
  TAlign GetControlAlign() override { return alTop; }
  TkxAutoHidePosition GetPosition() override { return ahpBottom; }
  void ExpandContainer(TkxCustomDockControl* AControl) override;
  void CollapseContainer(TkxCustomDockControl* AControl) override;
  void ResizeContainer(int ADelta) override;
};

// The form-edge dock site: the root of a window's dock tree, with the hide
// bars at its edges.
class TkxDockSite : public TkxCustomDockSite {
  PV_CLASS(TkxDockSite, TkxCustomDockSite)
 public:
  explicit TkxDockSite(TComponent* AOwner);
  // Hide bars are owned by the site, but the controls in them are not, and window timers may be
  // running; the timers must end before the fields they use are gone.
  ~TkxDockSite() override;
  void Loaded() override;
  void CreateWnd() override;
  TRect ClientRect() override;
  void FrameChangedWithoutWindow() override;
  // Makes the hidden windows of the controls in its hide bars that have none.
  void HideBarWindowsNeeded();
  void ReadState(TReader* Reader) override;
  // Auto-size gives the site the size of its docked client, so turning it on can be refused while
  // the tree does not fit; see CanChangeAutoSize().
  void SetAutoSize(bool Value) override;
  void SetParent(TWinControl* AParent) override;
  void CreateResizeZones(TkxCustomDockControl* AControl) override;
  void CreateDockZones(TkxCustomDockControl* AControl, int AWidth) override;
  void CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) override;
  void DestroyLayout(TkxCustomDockControl* AControl) override;
  void LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section,
                             TkxCustomDockControl* AParent) override;
  void SaveLayoutToIniFile(TCustomIniFile* IniFile, const AnsiString& Section) override;
  TkxAutoHidePosition GetControlAutoHidePosition(TkxCustomDockControl* AControl) override;
  void UpdateControlOriginalSize(TkxCustomDockControl* AControl) override;
  void ChildVisibilityChanged(TkxCustomDockControl* AChild) override;
  // Takes the hide bars off the edges, so docked controls are laid out in the area between them.
  void CalculateNC(TRect& Rect) override;
  void InvalidateNC() override;
  void NCPaint(TCanvas* ACanvas) override;
  bool CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) override;

  virtual void UpdateAutoSizeBounds();
  virtual bool CanChangeAutoSize();
  virtual TkxCustomDockControl* GetAutoSizeClient();
  // Sets the size the site takes for its client, apart from FAutoSizeWidth and FAutoSizeHeight,
  // which keep values for when the client is absent.
  virtual void SetAutoSizeBounds(int AWidth, int AHeight);
  virtual void CreateHideBars();
  virtual void DestroyHideBars();
  void CheckAutoSizeClient();

  // ---- hide bars ----
  int HideBarCount() const { return static_cast<int>(FHideBars.size()); }
  // The index is not checked: it must be from 0 to HideBarCount() - 1, and -1 would become a huge
  // unsigned value. The bar stays owned by the site, so don't delete it.
  TkxDockSiteHideBar* HideBars(int Index) const { return FHideBars[std::size_t(Index)].get(); }
  // Returns nullptr for a control that is in no bar, so the result has to be tested.
  TkxDockSiteHideBar* GetHideBarByControl(TkxCustomDockControl* AControl);
  TkxDockSiteHideBar* GetHideBarByPosition(TkxAutoHidePosition APosition);
  TkxAutoHidePosition GetAutoHidePositionOf(TkxCustomDockControl* AControl);
  bool HasAutoHideControls();
  TkxDockSiteHideBar* GetHideBarAtPos(const TPoint& ClientPoint);
  TkxCustomDockControl* GetHideBarControlAtPos(const TPoint& ClientPoint, TkxCustomDockControl*& ASubControl);
  // Puts AControl into the bar for APosition; UnregisterAutoHideControl() takes it out. The
  // showing and moving pointers must not go on naming a control that has left.
  void RegisterAutoHideControl(TkxCustomDockControl* AControl, TkxAutoHidePosition APosition);
  void UnregisterAutoHideControl(TkxCustomDockControl* AControl);
  // Changes the slid-out control with animation, nullptr meaning none; ShowImmediately() and
  // HideImmediately() skip the steps.
  void SetShowingControl(TkxCustomDockControl* AControl);
  void ShowImmediately(TkxCustomDockControl* AControl);
  // KeepContainer leaves the moving window in place, for when another use follows at once.
  void HideImmediately(bool KeepContainer);
  void UpdateAutoHideContainerBounds(TkxCustomDockControl* AControl);
  // Starts the wait after which CheckAutoHide() can send the shown control back;
  // StartAutoShowTimer() delays the opposite, so a pointer that just crosses the bar opens
  // nothing.
  void StartAutoHideTimer();
  void StartAutoShowTimer();
  void CheckAutoHide();
  void DoShowControl(TkxCustomDockControl* AControl);
  void DoHideControl(TkxCustomDockControl* AControl);
  // The control that is out or on its way out. MovingControl() is set during a slide, and
  // HotControl() is the one whose button is under the pointer, so the three can differ.
  TkxCustomDockControl* ShowingControl() const { return FShowingControl; }
  TkxCustomDockControl* MovingControl() const { return FMovingControl; }
  TkxDockSiteHideBar* MovingHideBar() const { return FMovingHideBar; }
  TkxCustomDockControl* HotControl() const { return FHotControl; }

  int AutoSizeWidth() const { return FAutoSizeWidth; }
  int AutoSizeHeight() const { return FAutoSizeHeight; }

  TkxAutoHideControlEvent OnHideControl;
  TkxAutoHideControlEvent OnShowControl;

 protected:
  friend class TkxDockSiteHideBar;
  friend class TkxDockingController;
  void ValidateInsert(TComponent* AComponent) override;
  // The site's window is made and can be seen (its form is shown).
  bool OnScreen();
  // A dock control of the site's tree is still being read, or read into a
  // hide bar it has not been put on yet.
  bool FormBeingRead();
  // The site's AutoSize is its own: it never sizes itself to its controls.
  bool CanAutoSize(int& NewWidth, int& NewHeight) override { return false; }
  // Does one step per timer tick and returns to the message loop. FMovingControl and
  // FMovingHideBar carry the state between ticks and must not change without ending the slide.
  void AnimateShowStep();
  void AnimateHideStep();
  void AutoShowTimerElapsed();
  void KillTimerId(UINT_PTR Id);
  // Serves all three timers, telling them apart by Id. It is static, so the site has to be found
  // through Wnd.
  static void TimerProc(HWND Wnd, UINT Msg, UINT_PTR Id, DWORD Time);
  void CMControlListChange(TMessage& Message);
  void CMMouseLeave3(TMessage& Message);
  // The VCL sends CM_DESIGNHITTEST in the form designer; a nonzero result lets the control have
  // the mouse message, so the hide-bar buttons work at design time.
  void CMDesignHitTest3(TWMMouse& Message);
  void WMLButtonDown3(TWMMouse& Message);
  void WMMouseMove3(TWMMouse& Message);

  int FAutoSizeHeight = 0;
  int FAutoSizeWidth = 0;
  // The bars end with this vector or with DestroyHideBars(), and plain pointers such as
  // FMovingHideBar are invalid from then on.
  std::vector<std::unique_ptr<TkxDockSiteHideBar>> FHideBars;
  // One flag per window timer, recording which are running, so that starting or killing one twice
  // can be avoided.
  bool FAutoHideTimer = false, FMovingTimer = false, FAutoShowTimer = false;
  TkxCustomDockControl* FMovingControl = nullptr;
  TkxDockSiteHideBar* FMovingHideBar = nullptr;
  // These pointers do not own their controls; a control being destroyed or taken off its bar must
  // be cleared from them first.
  TkxCustomDockControl* FShowingControl = nullptr;
  TkxCustomDockControl* FHotControl = nullptr;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_CONTROLLISTCHANGE, TMessage, CMControlListChange)
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave3)
    PV_MESSAGE_HANDLER(CM_DESIGNHITTEST, TWMMouse, CMDesignHitTest3)
    PV_MESSAGE_HANDLER(WM_LBUTTONDOWN, TWMMouse, WMLButtonDown3)
    PV_MESSAGE_HANDLER(WM_MOUSEMOVE, TWMMouse, WMMouseMove3)
  END_MESSAGE_MAP(TkxCustomDockSite)
};

// Window timers of a form-edge site.
constexpr UINT_PTR kxMovingTimerID = 1, kxAutoHideTimerID = 2, kxAutoShowTimerID = 3;
// The window timer of a tab container's scroll buttons.
constexpr UINT_PTR kxScrollTimerID = 1;

// ---- floating ----

class TkxFloatDockSite : public TkxCustomDockSite {
  // The root of a floating tree. It has a tool window for its frame, and the position and size can
  // be kept while that window does not exist.
  PV_CLASS(TkxFloatDockSite, TkxCustomDockSite)
 public:
  explicit TkxFloatDockSite(TComponent* AOwner);
  ~TkxFloatDockSite() override;
  void BeforeDestruction() override;
  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  // Makes the VCL treat the site as having no visual parent, so the owning form writes it beside
  // its nonvisual components and not inside the tool window.
  bool HasParent() const override { return false; }
  void StartDocking(const TPoint& P) override;
  // Left empty on purpose: the site accepts no direct drops, so there are no client rules to
  // enforce.
  void CheckDockClientsRules() override {}
  void CreateDockZones(TkxCustomDockControl* AControl, int AWidth) override;
  void CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) override;
  void DestroyLayout(TkxCustomDockControl* AControl) override;
  void LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm, const AnsiString& Section,
                             TkxCustomDockControl* AParent) override;
  void SaveLayoutToIniFile(TCustomIniFile* IniFile, const AnsiString& Section) override;
  TkxFloatForm* FloatForm() override { return FFloatForm; }
  void RestoreDockPosition(const TPoint& Point) override;
  void UpdateCaption() override;
  void AssignOriginalSize(TkxCustomDockControl* AControl) override;
  void UpdateControlOriginalSize(TkxCustomDockControl* AControl) override;
  void DoClose() override;
  bool CanDestroy() override;
  void ChildVisibilityChanged(TkxCustomDockControl* AChild) override;
  void Activate() override;
  // Refuses all controls and types. Drops go to the child inside, which TkxFloatZone finds from
  // the caption.
  bool CanDockHost(TkxCustomDockControl*, TkxDockingType) override { return false; }

  virtual void CreateFloatForm();
  virtual void DestroyFloatForm();
  // Copies the window's place into the FFloat... fields, which has to happen before
  // DestroyFloatForm() or the values are lost.
  virtual void StoreFloatPosition();

  TkxCustomDockControl* GetChild();
  TkxCustomDockControl* GetActivateTarget();
  int FloatLeft();
  void SetFloatLeft(int Value);
  int FloatTop();
  void SetFloatTop(int Value);
  int FloatWidth();
  void SetFloatWidth(int Value);
  int FloatHeight();
  void SetFloatHeight(int Value);
  void SetFloatFormPosition(int X, int Y);
  // The sizes are those of the client area; the tool window is larger by its border and caption.
  void SetFloatFormSize(int AClientWidth, int AClientHeight);
  void ShowFloatForm();
  void HideFloatForm();
  bool IsFloatFormWaiting();
  void DoSetFloatFormCaption();

  TkxSetFloatFormCaptionEvent OnSetFloatFormCaption;

 protected:
  friend class TkxFloatForm;
  // HTTRANSPARENT makes Windows offer the point to the window below in the same thread, so the
  // mouse goes to the tool window and not to the site. The inherited test is not called.
  void WMNCHitTest3(TMessage& Message) { Message.Result = HTTRANSPARENT; }
  TkxFloatForm* FFloatForm = nullptr;
  int FFloatLeft = 0, FFloatTop = 0, FFloatWidth = 0, FFloatHeight = 0;
  // The two values add up, so 3 means both were read and 1 leaves the height to be found
  // elsewhere.
  int FFloatSizeRead = 0;  // FloatWidth (1) and FloatHeight (2) read from a description
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_NCHITTEST, TMessage, WMNCHitTest3)
  END_MESSAGE_MAP(TkxCustomDockSite)
};

// The tool window of a floating site.
class TkxFloatForm : public TCustomForm {
  PV_CLASS(TkxFloatForm, TCustomForm)
 public:
  explicit TkxFloatForm(TComponent* AOwner);
  ~TkxFloatForm() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  TRect ClientRect() override;
  bool IsShortCut(TWMKey& Message) override;
  // Ties the window to its site, and DetachDockSite() undoes it. FDockSite here and FFloatForm in
  // the site refer to each other and must be cleared on both sides.
  void AttachDockSite(TkxFloatDockSite* ASite);
  void DetachDockSite();
  // Keeps the tool window above its owner window; DisableOnTop() lifts that. FOnTopOfOwner records
  // which of the two holds.
  void EnableOnTop();
  void DisableOnTop();
  TkxFloatDockSite* DockSite() const { return FDockSite; }
  bool OnTopOfOwner() const { return FOnTopOfOwner; }
  bool CaptionPressed() const { return FCaptionPressed; }
  int PendingClientWidth() const { return FPendingClientWidth; }
  int PendingClientHeight() const { return FPendingClientHeight; }
  // Keeps a client size for later without touching the window. Passing -1 for both restores the
  // initial state of no pending size.
  void SetPendingClientSize(int W, int H) {
    FPendingClientWidth = W;
    FPendingClientHeight = H;
  }

 protected:
  void DMHideFloatForm(TMessage& Message);
  void DMShowFloatForm(TMessage& Message);
  void WMClose2(TMessage& Message);
  void WMMove2(TMessage& Message);
  void WMMouseActivate2(TMessage& Message);
  // The tool window has a real caption, so its drag starts from non-client messages. The press is
  // noted in FCaptionPressed and FCaptionPressPoint, and a later move or release is judged against
  // them.
  void WMNCLButtonDown(TMessage& Message);
  void WMNCMouseMove(TMessage& Message);
  void WMNCLButtonUp(TMessage& Message);
  void WMNCLButtonDblClk(TMessage& Message);
  void WMWindowPosChanged2(TMessage& Message);

  bool FSiteAttached = false;
  bool FCaptionPressed = false;
  TPoint FCaptionPressPoint;
  // The value -1 means that nothing is pending; 0 is a possible size, so the two must not be
  // confused.
  int FPendingClientHeight = -1, FPendingClientWidth = -1;
  TkxFloatDockSite* FDockSite = nullptr;
  bool FOnTopOfOwner = false;

  // Messages not listed here go to TCustomForm. The names ending in 2 keep these handlers apart
  // from inherited ones for the same messages.
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(DM_HIDEFLOATFORM, TMessage, DMHideFloatForm)
    PV_MESSAGE_HANDLER(DM_SHOWFLOATFORM, TMessage, DMShowFloatForm)
    PV_MESSAGE_HANDLER(WM_CLOSE, TMessage, WMClose2)
    PV_MESSAGE_HANDLER(WM_MOVE, TMessage, WMMove2)
    PV_MESSAGE_HANDLER(WM_MOUSEACTIVATE, TMessage, WMMouseActivate2)
    PV_MESSAGE_HANDLER(WM_NCLBUTTONDOWN, TMessage, WMNCLButtonDown)
    PV_MESSAGE_HANDLER(WM_NCMOUSEMOVE, TMessage, WMNCMouseMove)
    PV_MESSAGE_HANDLER(WM_NCLBUTTONUP, TMessage, WMNCLButtonUp)
    PV_MESSAGE_HANDLER(WM_NCLBUTTONDBLCLK, TMessage, WMNCLButtonDblClk)
    PV_MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, TMessage, WMWindowPosChanged2)
  END_MESSAGE_MAP(TCustomForm)
};

// ---- unit-level functions ----
TkxDockingController* GetDockingController();
// The form holding a control; for a control on a float form, the form of the
// float form's site.
TCustomForm* kxDockingGetParentForm(TControl* AControl);
// Looks upward from the control, while kxDockingContainsDockSite() looks at what lies inside it.
bool kxDockingIsInsideDockControl(TControl* AControl);
bool kxDockingContainsDockSite(TControl* AControl);
