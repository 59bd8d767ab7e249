// The published names of every class a window description can name, with
// the defaults the classes declare, as one table (see publishednames_test.cpp
// for its form).
#pragma once

// Supplies plain text that ParseTable splits at run time, so indentation and blank lines carry
// meaning: an unindented line opens a class or context, and an indented row joins the class opened
// last. A blank or # line ends a context, so one placed inside a context would turn its remaining
// lines into rows. "Font.Size = 10 -> 9" expects 10 from a fresh component, then loads, writes and
// rereads 9; without the arrow OtherValue picks the value, for a plain integer the current one
// plus 1. "= *" on an object checks only that the name resolves. Reported line numbers count this
// line as 1.
inline const char* const kPublishedTable = R"table(
# The forms around components that live inside another.
context item
    object BarManager1: TkxBarManager
      @C1 Category = 0
    end
    object Popup1: TkxBarPopupMenu
      BarManager = BarManager1
    end

context bars
    object BarManager1: TkxBarManager
    end

context barhost
    object Dock1: TkxBarDockControl
      BarManager = C1
    end

context panel
    object Site1: TkxDockSite
      Align = alClient
      @C1 DockType = 1
    end

context style
    object StyleRepository1: TuxStyleRepository
      @C1
    end

context sheet
    object PageControl1: TuxPageControl
      @C1
    end

context row
    object Inspector1: TkxDBInspector
      DefaultFields = False
      @C1
    end

context repository
    object Repository2: TuxEditRepository
      @C1
    end

context level
    object Grid1: TuxGridControl
      object View1: TuxGridTableView
      end
      @C1
    end

context grid
    object Grid1: TuxGridControl
      @C1
    end

context column
    object Grid1: TuxGridControl
      object View1: TuxGridTableView
        @C1
      end
    end

context dbcolumn
    object Grid1: TuxGridControl
      object View1: TuxGridDBTableView
        @C1
      end
    end

# ---- the workbench's tray icon
TCoolTrayIcon
  Icon = *
  IconVisible = True
  Hint = ''
  ShowHint
  Enabled = True
  PopupMenu -> Menu1
  LeftPopup = False
  MinimizeToTray = False
  StartMinimized = False
  IconList
  CycleIcons = False
  CycleInterval
  DesignPreview = False
  OnClick
  OnDblClick
  OnMouseDown
  OnMouseUp
  OnMouseMove
  OnCycle

# ---- the text editor
TTxtEdit
  ActiveLineColor = clNone
  BookMarkOptions = *
  BorderStyle = bsSingle
  Color = clWindow
  ExtraLineSpacing = 0
  Font = *
  Font.Name = 'Courier New'
  Font.Size = 10 -> 9
  Font.Charset = DEFAULT_CHARSET
  Gutter = *
  HideSelection = False
  Highlighter
  InsertCaret = ctVerticalLine
  InsertMode = True
  Keystrokes = *
  Lines = *
  MaxScrollWidth = 1024
  MaxUndo = 1024
  Options = [eoAutoIndent,eoDragDropEditing,eoEnhanceEndKey,eoGroupUndo,eoScrollPastEol,eoShowScrollHint,eoSmartTabDelete,eoSmartTabs,eoTabsToSpaces]
  OverwriteCaret = ctBlock
  ReadOnly = False
  RightEdge = 80
  RightEdgeColor = clSilver
  ScrollBars = ssBoth
  ScrollHintColor = clInfoBk
  ScrollHintFormat = shfTopLineOnly
  SearchEngine
  SelectedColor = *
  SelectionMode = smNormal
  TabWidth = 8
  WantReturns = True
  WantTabs = False
  WordWrap = False
  WordWrapGlyph = *
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  Ctl3D
  ParentCtl3D = True
  Enabled = True
  Height = 150 (written)
  ParentColor = False
  ParentFont = False
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  Width = 200 (written)
  Cursor = crIBeam
  OnChange
  OnClearBookmark
  OnCommandProcessed
  OnContextHelp
  OnDropFiles
  OnGutterClick
  OnGutterGetText
  OnGutterPaint
  OnMouseCursor
  OnPaint
  OnPaintTransient
  OnPlaceBookmark
  OnProcessCommand
  OnProcessUserCommand
  OnReplaceText
  OnScroll
  OnSpecialLineColors
  OnStatusChange
  OnClick
  OnDblClick
  OnMouseDown
  OnMouseMove
  OnMouseUp
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnDragDrop
  OnDragOver
  OnEndDrag
  OnStartDrag
  OnEndDock
  OnStartDock
  OnEnter
  OnExit

TTxtGutter: TTxtEdit.Gutter
  AutoSize = False
  BorderStyle = gbsMiddle
  Color = clBtnFace
  BorderColor = clWindow
  Cursor = crDefault
  DigitCount = 4
  Font = *
  Font.Name = 'Courier New'
  Font.Size = 8 -> 9
  Font.Style = []
  LeadingZeros = False
  LeftOffset = 16
  RightOffset = 2
  ShowLineNumbers = False
  UseFontStyle = True
  Visible = True
  Width = 30
  ZeroStart = False
  LineNumberStart = 1
  Gradient = False
  GradientStartColor = clWindow
  GradientEndColor = clBtnFace
  GradientSteps = 48

TTxtSelectedColor: TTxtEdit.SelectedColor
  Background = clHighlight
  Foreground = clHighlightText

TTxtBookMarkOpt: TTxtEdit.BookMarkOptions
  BookmarkImages
  DrawBookmarksFirst = True
  EnableKeys = True
  GlyphsVisible = True
  LeftMargin = 2
  Xoffset = 12

TTxtGlyph: TTxtEdit.WordWrapGlyph
  Glyph = *
  MaskColor = clNone
  Visible = True

TTxtEditKeyStroke: TTxtEdit.Keystrokes[]
  Command -> ecLeft
  ShortCut
  ShortCut2

TDBTxtEdit
  DataField = ''
  DataSource
  Field
  OnLoadData
  ReadOnly = False
  BookMarkOptions = *
  BorderStyle = bsSingle
  Color
  ExtraLineSpacing = 0
  Font = *
  Gutter = *
  HideSelection = False
  Highlighter
  InsertCaret = ctVerticalLine
  InsertMode = True
  Keystrokes = *
  MaxScrollWidth = 1024
  MaxUndo = 1024
  Options = [eoAutoIndent,eoDragDropEditing,eoEnhanceEndKey,eoGroupUndo,eoScrollPastEol,eoShowScrollHint,eoSmartTabDelete,eoSmartTabs,eoTabsToSpaces]
  OverwriteCaret = ctBlock
  RightEdge = 80
  RightEdgeColor = clSilver
  ScrollBars = ssBoth
  SearchEngine
  SelectedColor = *
  SelectionMode = smNormal
  TabWidth = 8
  WantTabs = False
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  Ctl3D
  ParentCtl3D = True
  Enabled = True
  Height = 150 (written)
  ParentColor = True
  ParentFont = True
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  Width = 200 (written)
  Cursor = crIBeam
  OnChange
  OnCommandProcessed
  OnDropFiles
  OnGutterClick
  OnGutterGetText
  OnGutterPaint
  OnPaint
  OnPaintTransient
  OnPlaceBookmark
  OnProcessCommand
  OnProcessUserCommand
  OnReplaceText
  OnSpecialLineColors
  OnStatusChange
  OnClick
  OnDblClick
  OnMouseDown
  OnMouseMove
  OnMouseUp
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnDragDrop
  OnDragOver
  OnEndDrag
  OnStartDrag
  OnEndDock
  OnStartDock
  OnEnter
  OnExit

# ---- highlighter, completion, auto-complete, auto-correct, exporters, search engines
TTxtRules
  DefaultFilter = ''
  Enabled = True

TTxtCompletionProposal
  DefaultType = ctCode
  Options
  ItemList = *
  InsertList = *
  NbLinesInWindow = 8
  ClSelect = clHighlight
  ClSelectedText = clHighlightText
  ClBackground = clWindow
  ClTitleBackground = clBtnFace
  Width = 260
  EndOfTokenChr = '()[]. ' (written)
  TriggerChars
  Title = ''
  Font = *
  Font.Name = 'MS Sans Serif'
  Font.Size = 8 -> 9
  TitleFont = *
  TitleFont.Name = 'MS Sans Serif'
  TitleFont.Size = 8 -> 9
  TitleFont.Style = [fsBold]
  TitleFont.Color = clBtnText
  Columns = *
  Resizeable = True
  ItemHeight = 0
  Images
  Margin = 2
  Editor
  OnChange
  OnClose
  OnExecute
  OnMeasureItem
  OnPaintItem
  OnParameterToken
  OnShow

TProposalColumn: TTxtCompletionProposal.Columns[]
  BiggestWord = 'CONSTRUCTOR' (written)
  DefaultFontStyle = []

TTxtAutoComplete
  AutoCompleteList = *
  EndOfTokenChr = '()[]. ' (written)
  Editor
  ShortCut
  OnBeforeExecute
  OnAfterExecute
  DoLookupWhenNotExact = True
  Options

TTxtAutoCorrect
  Editor
  Enabled = True
  Items = *
  ItemSepChar
  Options
  OnAutoCorrect
  OnCorrected

TTxtExporterRTF
  Color = clWindow (written)
  DefaultFilter
  Font = *
  Font.Name = 'Courier New'
  Font.Size = 10 -> 9
  Font.Color = clWindowText
  Font.Style = []
  Highlighter
  Title
  UseBackground

TTxtExporterHTML
  Color = clWindow (written)
  DefaultFilter
  Font = *
  Font.Name = 'Courier New'
  Font.Size = 10 -> 9
  Font.Color = clWindowText
  Font.Style = []
  Highlighter
  Title
  UseBackground
  CreateHTMLFragment = False

# ---- trees and charts
TkxDBTreeView
  DataSource
  KeyField = ''
  ParentField = ''
  ListField = ''
  DisplayField = ''
  ImageIndexField = ''
  StateIndexField = ''
  RootValue
  SeparatedSt = ' - '
  Options = [trDBCanDelete,trDBConfirmDelete,trCanDBNavigate,trSmartRecordCopy,trCheckHasChildren]
  RaiseOnError = True
  SelectedIndex = -1
  ImeMode = imDontCare
  ImeName = ''
  RightClickSelect = False
  ShowNodeHint = True
  OnDragDropTreeNode
  OnEndDragTreeNode
  OnDragDropIsCopy
  OnCustomDraw
  OnAddNewItem
  OnCreateNewKeyValue
  OnSetDisplayItemText
  OnInsertNodeError
  OnDBAction
  OnRefreshNode
  ShowButtons = True
  ShowLines = True
  ShowRoot = True
  ReadOnly = False
  HideSelection = True
  SortType = stNone
  Images
  StateImages
  DragMode = dmManual
  OnDragDrop
  OnDragOver
  OnStartDrag
  OnEndDrag
  OnChange
  OnChanging
  OnCollapsed
  OnCollapsing
  OnExpanded
  OnExpanding
  OnEdited
  OnEditing
  OnDeletion
  OnGetImageIndex
  OnGetSelectedIndex

TkxLookupTreeView
  Alignment = taLeftJustify
  CanSelectParents = True
  DropDownRows = 7
  DropDownWidth = 0
  Text = ''
  OnCloseUp
  OnDropDown
  OnGetImageIndex
  OnGetSelectedIndex
  TreeViewColor
  TreeViewCursor
  TreeViewFont = *
  TreeViewHint
  TreeViewImages
  TreeViewIndent
  TreeViewPopupMenu
  TreeViewReadOnly
  TreeViewShowButtons
  TreeViewShowHint
  TreeViewShowLines
  TreeViewShowRoot
  TreeViewSortType
  TreeViewStateImages
  OnCustomDraw
  DisplayField = ''
  DividedChar = '.'
  ImageIndexField = ''
  ListSource
  KeyField = ''
  ListField = ''
  ParentField = ''
  StateIndexField = ''
  TextStyle = tvtsShort
  OnSetDisplayItemText
  Options = [trDBCanDelete,trDBConfirmDelete,trCanDBNavigate,trSmartRecordCopy,trCheckHasChildren]
  RootValue
  OnAddNewItem

TkxDBLookupTreeView
  CanSelectParents = True
  DropDownRows = 7
  DropDownWidth = 0
  Text = ''
  OnCloseUp
  OnDropDown
  OnGetImageIndex
  OnGetSelectedIndex
  TreeViewColor
  TreeViewCursor
  TreeViewFont = *
  TreeViewHint
  TreeViewImages
  TreeViewIndent
  TreeViewPopupMenu
  TreeViewReadOnly
  TreeViewShowButtons
  TreeViewShowHint
  TreeViewShowLines
  TreeViewShowRoot
  TreeViewSortType
  TreeViewStateImages
  OnCustomDraw
  DisplayField = ''
  DividedChar = '.'
  ImageIndexField = ''
  ListSource
  KeyField = ''
  ListField = ''
  ParentField = ''
  StateIndexField = ''
  TextStyle = tvtsShort
  OnSetDisplayItemText
  Options = [trDBCanDelete,trDBConfirmDelete,trCanDBNavigate,trSmartRecordCopy,trCheckHasChildren]
  RootValue
  OnAddNewItem
  AssignField = ''
  DataField = ''
  DataSource
  ReadOnly = False

TkxDbOrgChart
  DataSource
  KeyFieldName = ''
  ParentFieldName = ''
  TextFieldName = ''
  OrderFieldName = ''
  ImageFieldName = ''
  KeyOrder = False
  OnNewKey
  OnLoadNode
  LineColor = clBlack
  LineWidth = 1
  SelectedNodeColor = clHighlight
  SelectedNodeTextColor = clHighlightText
  DefaultNodeWidth = 64
  DefaultNodeHeight = 40
  IndentX = 16
  IndentY = 16
  Options = [ocSelect,ocFocus,ocButtons,ocDblClick,ocEdit,ocCanDrag,ocShowDrag] (written)
  EditMode = [emWrap]
  Images
  DefaultImageAlign = iaNone
  BorderStyle = bsSingle
  Rotated = False
  Zoom = False
  OnCreateNode
  OnChange
  OnChanging
  OnCollapsed
  OnCollapsing
  OnDeletion
  OnExpanded
  OnExpansion
  OnEditing
  OnEdited
  OnSetFont
  OnDrawNode
  OnGetText
  OnSetText
  Width = 320 (written)
  Height = 200 (written)
  ParentColor = False
  ParentFont = False
  TabStop = True
  Color = clWindow

TkxFlowChart
  BorderStyle = bsSingle
  Images
  Options = [fcoCanDelete,fcoCanDrag,fcoCanSelect,fcoMultiSelect,fcoHideSelection,fcoDelOnClick] (written)
  Zoom = 100
  Color = clWindow
  OnChange
  OnCreateItem
  OnDeletion
  OnSelected
  OnSelection
  OnDrawObject
  OnEditing
  OnEdited
  Align = alNone
  Ctl3D
  Enabled = True
  Font = *
  ParentColor = False
  ParentCtl3D = True
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  TabStop = True
  Visible = True
  OnClick
  OnDblClick
  OnEnter
  OnExit
  OnDragDrop
  OnDragOver
  OnStartDrag
  OnEndDrag
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseMove
  OnMouseUp
  Width = 320 (written)
  Height = 200 (written)

# ---- control framework
TuxScrollBar
  Kind = sbHorizontal
  Min = 0
  Max = 100
  PageSize = 0
  Position = 0
  SmallChange = 1
  LargeChange = 1
  UnlimitedTracking = False
  LookAndFeel = *
  OnChange
  OnScroll
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  Ctl3D
  ParentCtl3D = True
  DragCursor = crDrag
  DragKind
  DragMode = dmManual
  Enabled = True
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  Visible = True
  OnContextPopup
  OnDragDrop
  OnDragOver
  OnEndDock
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnStartDock
  OnStartDrag

TuxLookAndFeel: TuxScrollBar.LookAndFeel
  AssignedValues = []
  Kind = lfUltraFlat
  NativeStyle = False

TuxTimer
  Enabled = True
  Interval = 1000
  OnTimer

TuxStyle (style)
  AssignedValues = [] (written)
  Bitmap = *
  Color = clDefault
  Font = *
  TextColor = clDefault

TuxLookAndFeelController
  Kind = lfUltraFlat
  NativeStyle = False

# ---- toolbars and menus
TkxBarManager
  AllowCallFromAnotherForm = False
  AllowReset = True
  AlwaysMerge = False
  AlwaysSaveText = False
  AutoDockColor = True
  AutoHideEmptyBars = False
  Backgrounds = *
  Bars = *
  ButtonArrowWidth = 11
  CanCustomize = True
  Categories = *
  DockColor = clBtnFace
  FlatCloseButton = False
  Font = *
  HelpButtonGlyph = *
  HelpContext = 0
  HideFloatingBarsWhenInactive = True
  HotImages
  Images
  LargeImages
  DisabledImages
  DisabledLargeImages
  ImageListBkColor = clFuchsia
  IniFileName = ''
  LargeButtonArrowWidth = 13
  LargeIcons = False
  LookAndFeel = *
  MakeDisabledImagesFaded = False
  MenuAnimations = maNone
  MenusShowRecentItemsFirst = True
  MostRecentItemsPercents = 95
  NotDocking = []
  PopupMenuLinks = *
  RegistryPath = ''
  Scaled = True
  ShowCloseButton = False
  ShowFullMenusAfterDelay = True
  ShowHelpButton = False
  ShowHint = True
  ShowHintForDisabledItems = True
  ShowShortCutInHint = False
  StoreInIniFile = False
  StoreInRegistry = False
  StretchGlyphs = True
  Style = bmsEnhanced
  SunkenBorder = False
  UseF10ForMenu = True
  UseFullReset = False
  UseLargeImagesForLargeIcons = False
  UseSystemFont = True (written)
  WaitForDockingTime = 21
  OnBarAdd
  OnBarDelete
  OnBarAfterReset
  OnBarBeforeReset
  OnBarClose
  OnBarDockingStyleChange
  OnBarVisibleChange
  OnItemLinkAdd
  OnItemLinkChange
  OnItemLinkDelete
  OnCloseButtonClick
  OnHelpButtonClick
  OnShowCustomizingForm
  OnHideCustomizingForm
  OnDocking
  OnMenuMerge
  OnShowCustomizingPopup
  OnShowToolbarsPopup
  OnClickItem

TkxBar: TkxBarManager.Bars[] (barhost)
  AllowClose = True
  AllowCustomizing = True
  AllowQuickCustomizing = True
  AllowReset = True
  AlphaBlendValue = 255 -> 128
  BackgroundBitmap = *
  BorderStyle = bbsSingle
  Caption = ''
  Color = clDefault
  DockControl -> -
  DockedDockControl -> -
  DockedDockingStyle = dsTop
  DockedLeft
  DockedTop
  DockingStyle = dsNone
  FloatLeft
  FloatTop
  FloatClientWidth
  FloatClientHeight
  Font = *
  Hidden = False
  IsMainMenu = False
  ItemLinks = *
  MultiLine = False
  Name = ''
  NotDocking = []
  OneOnRow
  RotateWhenVertical = True
  Row
  ShowMark = True
  SizeGrip = True
  UseOwnFont
  UseRecentItems = True
  UseRestSpace = False
  Visible
  WholeRow

TkxBarItemLink: TkxBarManager.Bars[].ItemLinks[] (barhost)
  Item -> -
  BeginGroup = False
  Visible
  MostRecentlyUsed = True
  UserCaption = ''
  UserDefine = []
  UserGlyph = *
  UserPaintStyle = psStandard
  UserWidth = 0 -> 40

TkxBarDockControl (bars)
  Align = dalTop (written)
  AllowDocking = True
  AllowZeroSizeInDesignTime = False
  BarManager
  BackgroundBitmap = *
  Color -> -
  ParentColor = True -> -
  SunkenBorder
  UseOwnColor = False
  UseOwnSunkenBorder = False
  Visible = True
  Anchors
  OnClick
  OnDblClick
  OnMouseDown
  OnMouseMove
  OnMouseUp
  OnResize

TkxBarPopupMenu (bars)
  BarManager -> -
  BarSize = 0
  BackgroundBitmap = *
  Font = *
  ItemLinks = *
  UseOwnFont = False (written)
  UseRecentItems = False
  OnPopup
  OnCloseUp
  OnPaintBar

TkxBarButton (item)
  Action -> -
  Align = iaLeft
  Caption = ''
  Category
  Description = ''
  Enabled = True
  HelpContext = 0
  Hint = ''
  Visible = ivAlways (written)
  OnDestroy
  ButtonStyle = bsDefault
  GroupIndex = 0 -> -
  Down = False -> -
  AllowAllUp = False
  DropDownMenu
  DropDownEnabled = True
  CloseSubMenuOnClick = True
  UnclickAfterDoing = True
  Lowered = False
  PaintStyle = psStandard
  Glyph = *
  ImageIndex = -1
  ShortCut = 0
  OnClick

TkxBarEdit (item)
  Caption = ''
  Enabled = True
  Hint = ''
  Visible = ivAlways (written)
  Text = ''
  OnChange
  OnCurChange
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  MaxLength = 0
  ReadOnly = False
  ShowCaption = False
  Width = 100
  Glyph = *
  ImageIndex = -1
  OnClick

TkxBarCombo (item)
  Text = ''
  OnChange
  OnCurChange
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  ShowEditor = True
  OnCheckKeyForDropDownWindow
  OnCloseUp
  OnDropDown
  OnGetDropDownWindow
  DropDownCount = 8
  DropDownWidth = 0
  OnDrawItem
  OnMeasureItem
  Items = *
  ItemIndex = -1 -> -
  Sorted = False
  ItemHeight = 0
  MaxLength = 0
  ReadOnly = False
  Width = 100

TkxBarSubItem (item)
  Caption = ''
  Enabled = True
  ItemLinks = *
  BarSize = 0
  Detachable = False
  DetachingBar = -1 -> -
  ShowCaption = True
  Glyph = *
  ImageIndex = -1
  OnClick
  OnDetaching
  OnPaintBar
  OnCloseUp
  OnPopup
  AllowCustomizing = True

TkxBarListItem (item)
  OnGetData
  Items = *
  ItemIndex = -1
  ShowCheck = False
  ShowNumbers = True

TkxBarContainerItem (item)
  OnGetData
  ItemLinks = *

TkxBarStatic (item)
  Alignment = taCenter
  AllowClick = False
  BorderStyle = sbsNone
  Height = 0
  LeftIndent = 0
  RightIndent = 0
  ShowCaption = True
  Width = 0
  Glyph = *
  ImageIndex = -1
  OnClick

TkxBarLargeButton (item)
  AutoGrayScale = True
  GlyphLayout = glTop
  Height = 0
  HotGlyph = *
  HotImageIndex = -1
  LargeGlyph = *
  LargeImageIndex = -1
  ShowCaption = True
  SyncImageIndex = True
  Width = 0
  ImageIndex = -1
  ButtonStyle = bsDefault

TkxBarColorCombo (item)
  AutoColor = clWindowText
  Color = clBlack (written)
  ShowAutoColor = False
  ShowCustomColorButton = False
  ShowEditor = False
  DropDownCount = 16

TkxBarFontNameCombo (item)
  DropDownCount = 12
  ShowEditor = False
  Width = 160

TkxBarDateCombo (item)
  DateOnStart = bdsToday
  MaxDate = 0 -> -
  MinDate = 0 -> -
  ShowClearButton = True
  ShowDayText = True
  ShowTodayButton = True

TkxBarTreeViewCombo (item)
  AllowResizing = True
  ChooseByDblClick = True
  DropDownHeight = 200
  DropDownWidth = 150
  FullExpand = False
  Images
  StateImages
  Indent
  Items = *
  ShowButtons
  ShowLines
  ShowRoot
  SortType
  ShowEditor = False
  ShowImageInEdit = True
  OnCanSelectNode
  OnExpanded
  OnExpanding
  OnChanging
  OnCollapsed
  OnCollapsing
  OnCompare
  OnGetImageIndex
  OnGetSelectedIndex
  OnTreeViewChange

TkxBarImageCombo (item)
  Images
  ShowText = True
  ShowEditor = False
  Sorted = False
  Items = *
  ItemIndex = -1 -> -

TkxBarToolbarsListItem (item)
  Caption = ''

TkxBarSpinEdit (item)
  Value = 0
  Increment = 1
  MinValue = 0
  MaxValue = 0
  ValueType = svtInteger
  Prefix = ''
  PrefixPlace = ppEnd
  Text = '0' (written) -> '5'
  OnButtonClick

TkxBarControlContainerItem (item)
  Control

TkxBarProgressItem (item)
  BorderStyle = sbsLowered
  Color = clDefault
  Max = 100
  Min = 0
  Position = 0
  Smooth = False
  Step = 10

TkxBarMRUListItem (item)
  MaxItemCount = 5
  RemoveItemOnClick = False

TkxBarInPlaceSubItem (item)
  Expanded = False
  KeepBeginGroupWhileExpanded = False
  OnAfterExpand
  OnBeforeCollapse

# ---- docking panels
TkxDockPanel (panel)
  AllowDock = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowFloating = True (written)
  AutoHide = False (written) -> -
  Caption
  CaptionButtons = [cbMaximize,cbHide,cbClose]
  Dockable = True
  ImageIndex = -1
  ShowCaption = True
  ShowSingleTab = False
  TabPosition = tctpBottom
  ManagerColor = True
  ManagerFont = True
  Color -> -
  Font = *
  ParentColor = False
  ParentFont = False
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  Visible = True
  OnActivate
  OnAutoHideChanged
  OnAutoHideChanging
  OnCanResize
  OnClose
  OnCloseQuery
  OnCreateFloatSite
  OnCreateSideContainer
  OnCreateTabContainer
  OnCustomDrawDockingSelection
  OnCustomDrawResizingSelection
  OnDock
  OnDocking
  OnEndDocking
  OnEndResizing
  OnGetAutoHidePosition
  OnLayoutChanged
  OnMakeFloating
  OnResize
  OnResizing
  OnRestoreDockPosition
  OnStartDocking
  OnStartResizing
  OnStoreDockPosition
  OnUnDock
  OnUpdateDockZones
  OnUpdateResizeZones

TkxDockSite
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  OnCanDocking
  OnLayoutChanged
  OnUpdateDockZones
  OnUpdateResizeZones
  Align = alNone
  Anchors = [akLeft,akTop]
  AutoSize = False
  Visible = True
  OnCreateLayoutSite
  OnHideControl
  OnShowControl

TkxDockingManager
  AutoHideInterval = 500
  AutoHideMovingInterval = 1
  AutoHideMovingSize = 20
  AutoShowInterval = 300
  Color = clBtnFace (written)
  DefaultLayoutSiteProperties = *
  DefaultFloatSiteProperties = *
  DefaultHorizContainerSiteProperties = *
  DefaultVertContainerSiteProperties = *
  DefaultTabContainerSiteProperties = *
  DockZonesWidth = 20
  Font = *
  Images
  LookAndFeel = *
  Options
  ResizeZonesWidth = 3
  SelectionFrameWidth = 4
  TabsScrollInterval = 300
  UseDefaultSitesProperties = True
  ViewStyle = vsStandard (written)
  OnActiveDockControlChanged
  OnCreateFloatSite
  OnCreateLayoutSite
  OnCreateSideContainer
  OnCreateTabContainer
  OnCustomDrawDockingSelection
  OnCustomDrawResizingSelection
  OnLayoutChanged
  OnSetFloatFormCaption
  OnViewChanged
  OnUpdateDockZones
  OnUpdateResizeZones

TkxLayoutDockSiteProperties: TkxDockingManager.DefaultLayoutSiteProperties
  Color = clBtnFace -> -
  Cursor = crDefault
  Font = *
  Hint = ''
  ManagerColor = True
  ManagerFont = True
  PopupMenu -> Menu1
  ShowHint = False
  Tag = 0
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]

TkxFloatDockSiteProperties: TkxDockingManager.DefaultFloatSiteProperties
  Color = clBtnFace -> -
  Cursor = crDefault
  Hint = ''
  ManagerColor = True
  ManagerFont = True
  PopupMenu -> Menu1
  ShowHint = False
  Tag = 0
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]

TkxSideContainerDockSiteProperties: TkxDockingManager.DefaultHorizContainerSiteProperties
  Color = clBtnFace -> -
  Cursor = crDefault
  Hint = ''
  ManagerColor = True
  ManagerFont = True
  PopupMenu -> Menu1
  ShowHint = False
  Tag = 0
  AllowDock = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowFloating = True
  CaptionButtons = [cbMaximize,cbHide,cbClose]
  Dockable
  ImageIndex
  ShowCaption = True

TkxTabContainerDockSiteProperties: TkxDockingManager.DefaultTabContainerSiteProperties
  Color = clBtnFace -> -
  Cursor = crDefault
  Hint = ''
  ManagerColor = True
  ManagerFont = True
  PopupMenu -> Menu1
  ShowHint = False
  Tag = 0
  AllowDock = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowFloating = True
  CaptionButtons = [cbMaximize,cbHide,cbClose]
  Dockable
  ImageIndex
  ShowCaption = True
  TabsPosition = tctpBottom
  TabsScroll = True

TkxLayoutDockSite (panel)
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  OnCanDocking
  OnLayoutChanged
  OnUpdateDockZones
  OnUpdateResizeZones
  OnCreateLayoutSite

TkxTabContainerDockSite (panel)
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  OnCanDocking
  OnLayoutChanged
  OnUpdateDockZones
  OnUpdateResizeZones
  ActiveChildIndex -> -
  AllowDock = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowFloating
  OnActiveChildChanged
  OnCanResize
  OnCreateFloatSite
  OnCustomDrawDockingSelection
  OnCustomDrawResizingSelection
  OnEndResizing
  OnResize
  OnResizing
  OnRestoreDockPosition
  OnStartResizing
  OnStoreDockPosition
  AutoHide -> -
  CaptionButtons = [cbMaximize,cbHide,cbClose]
  Dockable = True
  ImageIndex = -1
  ShowCaption = True
  TabsPosition = tctpBottom
  TabsScroll = True
  OnActivate
  OnAutoHideChanged
  OnAutoHideChanging
  OnClose
  OnCloseQuery
  OnCreateSideContainer
  OnDock
  OnDocking
  OnEndDocking
  OnGetAutoHidePosition
  OnMakeFloating
  OnStartDocking
  OnUnDock

TkxHorizContainerDockSite (panel)
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  OnCanDocking
  OnLayoutChanged
  OnUpdateDockZones
  OnUpdateResizeZones
  ActiveChildIndex -> -
  AllowDock = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowFloating
  OnActiveChildChanged
  OnCanResize
  OnCreateFloatSite
  OnCustomDrawDockingSelection
  OnCustomDrawResizingSelection
  OnEndResizing
  OnResize
  OnResizing
  OnRestoreDockPosition
  OnStartResizing
  OnStoreDockPosition
  AutoHide -> -
  CaptionButtons = [cbMaximize,cbHide,cbClose]
  Dockable = True
  ImageIndex = -1
  ShowCaption = True
  OnActivate
  OnAutoHideChanged
  OnAutoHideChanging
  OnClose
  OnCloseQuery
  OnDock
  OnDocking
  OnEndDocking
  OnGetAutoHidePosition
  OnMakeFloating
  OnStartDocking
  OnUnDock

TkxVertContainerDockSite (panel)
  AllowDockClients = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  OnCanDocking
  OnLayoutChanged
  OnUpdateDockZones
  OnUpdateResizeZones
  ActiveChildIndex -> -
  AllowDock = [dtClient,dtLeft,dtTop,dtRight,dtBottom]
  AllowFloating
  OnActiveChildChanged
  OnCanResize
  OnCreateFloatSite
  OnCustomDrawDockingSelection
  OnCustomDrawResizingSelection
  OnEndResizing
  OnResize
  OnResizing
  OnRestoreDockPosition
  OnStartResizing
  OnStoreDockPosition
  AutoHide -> -
  CaptionButtons = [cbMaximize,cbHide,cbClose]
  Dockable = True
  ImageIndex = -1
  ShowCaption = True
  OnActivate
  OnAutoHideChanged
  OnAutoHideChanging
  OnClose
  OnCloseQuery
  OnDock
  OnDocking
  OnEndDocking
  OnGetAutoHidePosition
  OnMakeFloating
  OnStartDocking
  OnUnDock

# ---- page control
TuxPageControl
  Focusable = True
  HideTabs = False
  HotTrack = False
  ImageBorder = 0
  Images
  MaxRotatedTabWidth = 0
  MultiLine = False
  NavigatorPosition = npRightTop
  Options = [pcoGradient,pcoGradientClientArea,pcoRedrawOnResize]
  OwnerDraw = False
  RaggedRight = False
  Rotate = False
  ScrollOpposite = False
  ShowFrame = False
  Style = 0
  TabHeight = 0
  TabWidth = 0
  TabPosition = tpTop
  TabSlants = *
  LookAndFeel = *
  OnCanClose
  OnChange
  OnDrawTab
  OnDrawTabEx
  OnGetImageIndex
  ActivePage -> -
  OnPageChanging
  Align = alNone
  Anchors = [akLeft,akTop]
  BiDiMode
  Color
  Constraints = *
  DockSite = False
  DragCursor = crDrag
  DragKind
  DragMode = dmManual
  Enabled = True
  Font = *
  ParentBackground = True
  ParentBiDiMode
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  Visible = True
  OnContextPopup
  OnDockDrop
  OnDockOver
  OnDragDrop
  OnDragOver
  OnEndDock
  OnEndDrag
  OnEnter
  OnExit
  OnGetSiteInfo
  OnMouseDown
  OnMouseMove
  OnMouseUp
  OnResize
  OnStartDock
  OnStartDrag
  OnUnDock
  Width = 289 (written)
  Height = 193 (written)

TuxTabSlants: TuxPageControl.TabSlants
  Kind = skSlant
  Positions = [spLeft]

TuxTabSheet (sheet)
  Highlighted = False
  ImageIndex = -1
  TabVisible = True
  PageIndex -> -
  OnShow
  OnHide
  BorderWidth
  Caption
  Color
  Constraints = *
  DragMode = dmManual
  Enabled = True
  Font = *
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  OnContextPopup
  OnDragDrop
  OnDragOver
  OnEndDrag
  OnEnter
  OnExit
  OnMouseDown
  OnMouseMove
  OnMouseUp
  OnResize
  OnStartDrag

# ---- in-place editors
TkxEditStyleController
  BorderColor = clWindowFrame
  BorderStyle = xbs3D
  ButtonStyle = btsDefault
  ButtonTransparence = ebtNone
  Edges = [edgLeft,edgTop,edgRight,edgBottom]
  HotTrack = False
  Shadow = False
  OnStyleChanged

TkxInplaceTextEdit
  Height -> -

TkxInplaceMaskEdit
  Height -> -

TkxInplaceMemoEdit
  Height -> -

TkxInplaceButtonEdit
  Height -> -

TkxInplaceCalcEdit
  Height -> -

TkxInplaceCheckEdit
  Height -> -

TkxInplaceCurrencyEdit
  Height -> -

TkxInplaceDateEdit
  Height -> -

TkxInplaceDropDownEdit
  Height -> -

TkxInplaceGraphicEdit
  Height -> -

TkxInplaceHyperLinkEdit
  Height -> -

TkxInplaceImageEdit
  Height -> -

TkxInplaceLookupEdit
  Height -> -

TkxInplaceMRUEdit
  Height -> -

TkxInplacePickEdit
  Height -> -

TkxInplacePopupEdit
  Height -> -

TkxInplaceSpinEdit
  Height -> -

TkxInplaceTimeEdit
  Height -> -

TkxInplaceBlobEdit
  Height -> -

# ---- the inspector and its rows
TkxDBInspector
  BandWidth = 200
  BorderStyle = bsSingle
  Color = clBtnFace
  ComplexRowSeparator = ''
  DividerPos = 75 (written)
  Flat = False
  GridColor = clBtnShadow
  Images
  MaxRowTextLineCount = 3
  MinBandWidth = 43
  MinColumnWidth = 30
  PaintStyle = ipsStandard
  RegistryPath = ''
  RowHeight
  ShowRowHint = False
  TabStop = True
  OnChangeNode
  OnHideCustomizeForm
  OnShowCustomizeForm
  DataSource
  DefaultFields = True
  Options = [dioAutoWidth,dioBandSizing,dioCancelOnExit,dioColumnSizing,dioDynamicColumnSizing,dioEditing]
  OnEditChange
  OnEditValidate
  OnEdited
  OnEditing
  OnGetEditColor
  OnGetEditFont
  OnDragDrop
  OnDragOver
  OnEndDrag
  OnMouseDown
  OnStartDrag
  Width = 150 (written)
  Height = 250 (written)

TkxInspectorTextRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  Text = ''

TkxInspectorDBRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  FieldName = ''

TkxInspectorComplexRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  Text = ''
  Items = *

TkxInspectorComplexRowItem: TkxInspectorComplexRow.Items[] (row)
  Fixed = False
  MinWidth = 20
  Row -> -
  Width = 50

TkxInspectorTextMaskRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  EditMask = ''
  IgnoreMaskBlank = False
  Text = ''

TkxInspectorDBMaskRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  EditMask = ''
  IgnoreMaskBlank = False
  FieldName = ''

TkxInspectorTextDateRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  DateButtons = [btnToday,btnClear]
  DateOnError = deToday
  DateValidation = False
  SaveTime = True
  UseEditMask = False
  OnDateValidateInput
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  Text = ''

TkxInspectorDBDateRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  DateButtons = [btnToday,btnClear]
  DateOnError = deToday
  DateValidation = False
  SaveTime = True
  UseEditMask = False
  OnDateValidateInput
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  FieldName = ''

TkxInspectorTextCheckRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  AllowGrayed = False
  Border3D = False
  Glyph = *
  GlyphCount = 6
  ShowNullFieldStyle = nsUnchecked
  ValueChecked = 'True'
  ValueGrayed = ''
  ValueUnchecked = 'False'
  OnToggleClick
  Text = ''

TkxInspectorDBCheckRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  AllowGrayed = False
  Border3D = False
  Glyph = *
  GlyphCount = 6
  ShowNullFieldStyle = nsUnchecked
  ValueChecked = 'True'
  ValueGrayed = ''
  ValueUnchecked = 'False'
  OnToggleClick
  FieldName = ''

TkxInspectorTextCalcRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  BeepOnError = True
  ButtonStyle = bsStandard
  Precision = 13
  QuickClose = False
  ShowButtonFrame = False
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  Text = ''

TkxInspectorDBCalcRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  BeepOnError = True
  ButtonStyle = bsStandard
  Precision = 13
  QuickClose = False
  ShowButtonFrame = False
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  FieldName = ''

TkxInspectorTextButtonRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  ButtonOnly = False
  Buttons = *
  EditButtonStyle = ebsEllipsis
  ClickKey = 16397
  Glyph = *
  HideEditCursor = False
  OnButtonClick
  Text = ''

TkxInspectorDBButtonRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  ButtonOnly = False
  Buttons = *
  EditButtonStyle = ebsEllipsis
  ClickKey = 16397
  Glyph = *
  HideEditCursor = False
  OnButtonClick
  FieldName = ''

TkxInspectorTextSpinRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  EditorEnabled = True
  Increment = 1
  MinValue = 0
  MaxValue = 0
  UseCtrlIncrement = True
  ValueType = vtInt
  Text = ''

TkxInspectorDBSpinRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  EditorEnabled = True
  Increment = 1
  MinValue = 0
  MaxValue = 0
  UseCtrlIncrement = True
  FieldName = ''

TkxInspectorTextPickRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  DropDownListStyle = False
  Items = *
  CanDeleteText = False
  Revertable = True
  Sorted = False
  OnCloseUp
  DropDownRows = 7
  DropDownWidth = 0
  ImmediateDropDown = True
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  Text = ''

TkxInspectorDBPickRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  DropDownListStyle = False
  Items = *
  CanDeleteText = False
  Revertable = True
  Sorted = False
  OnCloseUp
  DropDownRows = 7
  DropDownWidth = 0
  ImmediateDropDown = True
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  FieldName = ''

TkxInspectorTextTimeRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  TimeEditFormat = tfHourMinSec
  UseCtrlIncrement = True
  Text = ''

TkxInspectorDBTimeRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  TimeEditFormat = tfHourMinSec
  UseCtrlIncrement = True
  FieldName = ''

TkxInspectorTextCurrencyRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  DecimalPlaces = 2
  DisplayFormat
  MinValue = 0
  MaxValue = 0
  UseThousandSeparator = False
  Text = ''

TkxInspectorDBCurrencyRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  DecimalPlaces = 2
  DisplayFormat
  MinValue = 0
  MaxValue = 0
  UseThousandSeparator = False
  Nullable = False
  NullString = ''
  FieldName = ''

TkxInspectorTextHyperLinkRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  EditBackgroundColor = clWhite
  EditFontColor = clBlue
  SingleClick = False
  StartKey = 16397
  OnStartClick
  Text = ''

TkxInspectorDBHyperLinkRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  EditBackgroundColor = clWhite
  EditFontColor = clBlue
  SingleClick = False
  StartKey = 16397
  OnStartClick
  FieldName = ''

TkxInspectorTextMRURow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  DropDownListStyle = False
  Items = *
  CanDeleteText = False
  Revertable = True
  Sorted = False
  OnCloseUp
  DropDownRows = 7
  DropDownWidth = 0
  ImmediateDropDown = False
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  MaxItemCount = 7
  ShowEllipsis = True
  OnButtonClick
  Text = ''

TkxInspectorDBMRURow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  DropDownListStyle = False
  Items = *
  CanDeleteText = False
  Revertable = True
  Sorted = False
  OnCloseUp
  DropDownRows = 7
  DropDownWidth = 0
  ImmediateDropDown = False
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  MaxItemCount = 7
  ShowEllipsis = True
  OnButtonClick
  FieldName = ''

TkxInspectorTextPopupRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  HideEditCursor = False
  PopupAutoSize = True
  PopupControl
  PopupFormBorderStyle = pbsDialog
  PopupFormCaption = ''
  PopupFormClientEdge = False
  PopupFormFlatBorder = True
  PopupFormSizeable = True
  PopupHeight = 200
  PopupMinHeight = 100
  PopupMinWidth = 100
  PopupWidth = 250
  OnCloseQuery
  OnCloseUp
  OnInitPopup
  OnPopup
  Text = ''

TkxInspectorDBPopupRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  HideEditCursor = False
  PopupAutoSize = True
  PopupControl
  PopupFormBorderStyle = pbsDialog
  PopupFormCaption = ''
  PopupFormClientEdge = False
  PopupFormFlatBorder = True
  PopupFormSizeable = True
  PopupHeight = 200
  PopupMinHeight = 100
  PopupMinWidth = 100
  PopupWidth = 250
  OnCloseQuery
  OnCloseUp
  OnInitPopup
  OnPopup
  FieldName = ''

TkxInspectorTextMemoRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  HideScrollBars = True
  ScrollBars = ssNone
  SelectionBar = False
  WantReturns = True
  WantTabs = False
  WordWrap = True
  Text = ''

TkxInspectorDBMemoRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  HideScrollBars = True
  ScrollBars = ssNone
  SelectionBar = False
  WantReturns = True
  WantTabs = False
  WordWrap = True
  FieldName = ''

TkxInspectorTextImageRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  ButtonGlyph = *
  DefaultImages = True
  Descriptions = *
  DropDownRows = 7
  DropDownWidth = 0
  Images
  ImageIndexes = *
  LargeImages
  ListWidth
  MultiLineText = False
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  ShowDescription = False
  Values = *
  OnCloseUp
  Text = ''

TkxInspectorDBImageRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  ButtonGlyph = *
  DefaultImages = True
  Descriptions = *
  DropDownRows = 7
  DropDownWidth = 0
  Images
  ImageIndexes = *
  LargeImages
  ListWidth
  MultiLineText = False
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  ShowDescription = False
  Values = *
  OnCloseUp
  FieldName = ''

TkxInspectorTextBlobRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  AlwaysSaveText = False
  BlobPaintStyle = bpsIcon
  ImmediatePopup = False
  MaxDisplayLength = 255
  MemoCharCase = ecNormal
  MemoHideScrollBars = True
  MemoMaxLength = 0
  MemoOEMConvert = False
  MemoScrollBars = ssBoth
  MemoSelectionBar = False
  MemoWantReturns = True
  MemoWantTabs = True
  MemoWordWrap = True
  PictureAutoSize = True
  PictureFilter = ''
  PictureTransparency = gtDefault
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  PopupHeight = 140
  PopupWidth = 200
  ShowExPopupItems = False
  ShowPicturePopup = False
  SizeablePopup = True
  OnAssignPicture
  OnGetGraphicClass
  BlobEditKind = bekMemo
  Text = ''

TkxInspectorBlobRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  OnEditButtonClick
  AlwaysSaveText = False
  BlobPaintStyle = bpsIcon
  ImmediatePopup = False
  MaxDisplayLength = 255
  MemoCharCase = ecNormal
  MemoHideScrollBars = True
  MemoMaxLength = 0
  MemoOEMConvert = False
  MemoScrollBars = ssBoth
  MemoSelectionBar = False
  MemoWantReturns = True
  MemoWantTabs = True
  MemoWordWrap = True
  PictureAutoSize = True
  PictureFilter = ''
  PictureTransparency = gtDefault
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  PopupHeight = 140
  PopupWidth = 200
  ShowExPopupItems = False
  ShowPicturePopup = False
  SizeablePopup = True
  OnAssignPicture
  OnGetGraphicClass
  BlobKind = bkAuto
  FieldName = ''

TkxInspectorTextGraphicRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  Center = True
  CustomFilter = ''
  CustomGraphic = False
  DblClickActivate = True
  GraphicTransparency = gtDefault
  PopupToolBar = *
  PopupToolbarPosStored = True
  QuickDraw = False
  Stretch = True
  OnAssignPicture
  OnCustomClick
  OnGetGraphicClass
  Text = ''

TkxInspectorDBGraphicRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  Center = True
  CustomFilter = ''
  CustomGraphic = False
  DblClickActivate = True
  GraphicTransparency = gtDefault
  PopupToolBar = *
  PopupToolbarPosStored = True
  QuickDraw = False
  Stretch = True
  OnAssignPicture
  OnCustomClick
  OnGetGraphicClass
  FieldName = ''

TkxInspectorLookupRow (row)
  Alignment = taLeftJustify
  Caption
  CharCase = ecNormal
  Hint = ''
  ImageIndex = -1
  IsCategory = False
  MaxLength
  PasswordChar
  ReadOnly
  RowHeight
  ShowHint = False
  Visible = True
  OnChange
  OnDrawCaption
  OnDrawValue
  OnValidate
  FieldName = ''
  ButtonGlyph = *
  ClearKey = 0
  DropDownRows = 7
  DropDownWidth = 0
  ImmediateDropDown = False
  ListFieldName = ''
  ListFieldIndex = 0
  ListWidth
  CanDeleteText = False
  PopupAlignment = taLeftJustify
  PopupBorder = pbDefault
  OnCloseUp
  OnEditButtonClick

TkxPopupToolBarWindow: TkxInspectorTextGraphicRow.PopupToolBar (row)
  Alignment = ptaBottom
  Buttons = [ptbCut,ptbCopy,ptbPaste,ptbDelete,ptbLoad,ptbSave]
  CustomButtonCaption = ''
  CustomButtonGlyph = *
  IsPopupMenu = True
  ShowCaptions = True
  Visible = True

TkxEditButton: TkxInspectorTextButtonRow.Buttons[] (row)
  Default = False
  Glyph = *
  Kind = bkEllipsis
  LeftAlignment = False
  Visible = True
  Width = 0

# ---- the editors
TuxTextEdit
  Properties = *
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  BeepOnEnter = True
  AutoSize = True
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxTextEditProperties: TuxTextEdit.Properties
  Alignment = *
  AssignedValues = *
  AutoSelect = True
  BeepOnError = False
  CharCase = ecNormal
  ClearKey = 0
  EchoMode = eemNormal
  HideSelection = True
  ImeMode = imDontCare
  ImeName = ''
  IncrementalSearch = True
  LookupItems = *
  LookupItemsSorted = False
  MaxLength
  OEMConvert = False
  PasswordChar
  ReadOnly
  UseLeftAlignmentOnEditing
  ValidateOnEnter = False
  OnChange
  OnEditValueChanged
  OnNewLookupDisplayText
  OnValidate

TuxTextEditPropertiesValues: TuxTextEdit.Properties.AssignedValues
  DisplayFormat = False -> -
  EditFormat = False -> -
  MaxLength = False
  MaxValue = False -> -
  MinValue = False -> -

TuxEditAlignment: TuxTextEdit.Properties.Alignment
  Horz = taLeftJustify
  Vert = taTopJustify

TuxEditStyle: TuxTextEdit.Style
  AssignedValues
  BorderColor
  BorderStyle
  ButtonStyle -> -
  ButtonTransparency -> -
  Color
  Edges
  Font = *
  HotTrack
  LookAndFeel = *
  PopupBorderStyle -> -
  Shadow
  StyleController
  TextColor
  TextStyle
  TransparentBorder

TuxMaskEdit
  Properties = *
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Text = ''
  BeepOnEnter = True
  AutoSize = True
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxMaskEditProperties: TuxMaskEdit.Properties
  Alignment = *
  AlwaysShowBlanksAndLiterals = False
  AssignedValues = *
  AutoSelect = True
  BeepOnError = False
  CaseInsensitive = True
  CharCase = ecNormal
  ClearKey = 0
  EchoMode = eemNormal
  HideSelection = True
  IgnoreMaskBlank = False
  ImeMode = imDontCare
  ImeName = ''
  IncrementalSearch = True
  LookupItems = *
  LookupItemsSorted = False
  MaskKind = emkStandard
  EditMask = ''
  MaxLength
  OEMConvert = False
  PasswordChar
  ReadOnly
  UseLeftAlignmentOnEditing
  ValidateOnEnter = True
  OnChange
  OnEditValueChanged
  OnNewLookupDisplayText
  OnValidate

TuxMemo
  Lines = *
  Properties = *
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDock
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDock
  OnStartDrag

TuxMemoProperties: TuxMemo.Properties
  ScrollBars = ssNone
  VisibleLineCount = 0
  WantReturns = True
  WantTabs = False
  WordWrap = True
  Alignment = taLeftJustify
  AssignedValues = *
  AutoSelect = False
  CharCase = ecNormal
  ClearKey = 0
  HideSelection = True
  ImeMode = imDontCare
  ImeName = ''
  MaxLength
  OEMConvert = False
  ReadOnly
  OnChange
  OnEditValueChanged
  OnValidate

TuxButtonEdit
  Properties = *
  AutoSize = True
  BeepOnEnter = True
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxButtonEditProperties: TuxButtonEdit.Properties
  Alignment = *
  AssignedValues = *
  AutoSelect = True
  BeepOnError = False
  CaseInsensitive = True
  CharCase = ecNormal
  ClearKey = 0
  EchoMode = eemNormal
  HideSelection = True
  IgnoreMaskBlank = False
  ImeMode = imDontCare
  ImeName = ''
  IncrementalSearch = True
  LookupItems = *
  LookupItemsSorted = False
  MaskKind = emkStandard
  EditMask = ''
  MaxLength
  OEMConvert = False
  PasswordChar
  ReadOnly
  UseLeftAlignmentOnEditing
  ValidateOnEnter = True
  OnChange
  OnEditValueChanged
  OnNewLookupDisplayText
  OnValidate
  Buttons = *
  ClickKey = 16397
  HideCursor = False
  ViewStyle = vsNormal
  OnButtonClick

TuxEditButton: TuxButtonEdit.Properties.Buttons[]
  Caption = ''
  Default = False
  Enabled = True
  Glyph = *
  Kind = bkDown
  LeftAlignment = False
  Stretchable = True
  Visible = True
  Width = 0

TuxComboBox
  Properties = *
  ItemIndex = -1 -> -
  Text = ''
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  BeepOnEnter = True
  AutoSize = True
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxComboBoxProperties: TuxComboBox.Properties
  Alignment = *
  AssignedValues = *
  AutoSelect = True
  BeepOnError = False
  ButtonGlyph = *
  CaseInsensitive = True
  CharCase = ecNormal
  ClearKey = 0
  DropDownAutoWidth = True
  DropDownListStyle = lsEditList
  DropDownRows = 8
  DropDownSizeable = False
  DropDownWidth = 0
  HideSelection = True
  IgnoreMaskBlank = False
  ImeMode = imDontCare
  ImeName = ''
  ImmediateDropDown = True
  ImmediatePost = False
  ImmediateUpdateText = False
  IncrementalSearch = True
  ItemHeight = 0
  Items = *
  MaskKind
  EditMask
  MaxLength
  OEMConvert = False
  PopupAlignment = taLeftJustify
  PostPopupValueOnTab = False
  ReadOnly
  Revertable = False
  Sorted = False
  UseLeftAlignmentOnEditing
  ValidateOnEnter = True
  OnChange
  OnCloseUp
  OnDrawItem
  OnEditValueChanged
  OnInitPopup
  OnMeasureItem
  OnNewLookupDisplayText
  OnPopup
  OnValidate

TuxPopupEdit
  Properties = *
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  BeepOnEnter = True
  AutoSize = True
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxPopupEditProperties: TuxPopupEdit.Properties
  Alignment = *
  AssignedValues = *
  AutoSelect = True
  BeepOnError = False
  ButtonGlyph = *
  CaseInsensitive = True
  CharCase
  ClearKey
  EchoMode
  HideSelection = True
  IgnoreMaskBlank = False
  ImeMode
  ImeName
  ImmediateDropDown = True
  ImmediatePopup = True
  IncrementalSearch = True
  LookupItems = *
  LookupItemsSorted = False
  MaxLength
  MaskKind
  EditMask
  OEMConvert
  PasswordChar
  PopupAlignment = taLeftJustify
  PopupAutoSize = True
  PopupClientEdge = False
  PopupControl
  PopupHeight = 200
  PopupMinHeight = 100
  PopupMinWidth = 100
  PopupSizeable = True
  PopupSysPanelStyle = False
  PopupWidth = 250
  ReadOnly
  UseLeftAlignmentOnEditing
  ValidateOnEnter = True
  OnChange
  OnCloseQuery
  OnCloseUp
  OnEditValueChanged
  OnInitPopup
  OnPopup
  OnValidate

TuxImageComboBox
  Properties = *
  EditValue
  AutoSize = True
  BeepOnEnter = True
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxImageComboBoxProperties: TuxImageComboBox.Properties
  Items = *
  Images
  LargeImages
  ImageAlign = iaLeft
  DefaultDescription = ''
  DefaultImageIndex = -1
  MultiLineText = False
  ShowDescriptions = True
  ImmediateDropDown = True
  DropDownRows = 8
  Revertable = False
  ClearKey = 0
  ButtonGlyph = *
  PopupAlignment = taLeftJustify
  ImmediatePost = False
  ImmediateUpdateText = False
  PostPopupValueOnTab = False
  ValidateOnEnter = True
  OnChange
  OnCloseUp
  OnDrawItem
  OnEditValueChanged
  OnInitPopup
  OnMeasureItem
  OnPopup
  OnValidate

TuxImageComboBoxItem: TuxImageComboBox.Properties.Items[]
  Description = ''
  ImageIndex = -1
  Tag = 0
  Value

TuxHyperLinkEdit
  Properties = *
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Text = ''
  AutoSize = True
  BeepOnEnter = True
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxHyperLinkEditProperties: TuxHyperLinkEdit.Properties
  AutoComplete = True
  LinkColor = clBlue
  SingleClick = False
  StartKey = 16397
  OnStartClick
  AutoSelect = False
  ValidateOnEnter = False
  Alignment = *
  ClearKey = 0
  IncrementalSearch = True
  LookupItems = *
  LookupItemsSorted = False
  ReadOnly
  UseLeftAlignmentOnEditing
  OnChange
  OnEditValueChanged
  OnValidate

TuxMRUEdit
  Properties = *
  Text = ''
  AutoSize = True
  BeepOnEnter = True
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  FakeStyleController -> -
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxMRUEditProperties: TuxMRUEdit.Properties
  MaxItemCount = 0
  ShowEllipsis = True
  OnButtonClick
  LookupItems = *
  DropDownListStyle = lsEditList
  ImmediateDropDown = True
  DropDownRows = 8
  DropDownAutoWidth = True
  ClickKey = 16397
  ButtonGlyph = *
  ItemHeight = 0
  Revertable = False

TuxButton
  Colors = *
  Glyph = *
  Kind = uxbkStandard
  Layout = blGlyphLeft
  LookAndFeel = *
  Margin = -1
  NumGlyphs = 1
  PopupAlignment = paLeft
  Spacing = 4
  UseSystemPaint = False
  DropDownMenu
  PopupMenu -> Menu1
  OnDropDownMenuPopup
  OnGetDrawParams
  Action -> -
  Cancel = False
  Caption
  Default = False
  Enabled = True
  ModalResult = 0
  TabStop = True

TuxButtonColors: TuxButton.Colors
  Default = clDefault
  Normal = clDefault
  Hot = clDefault
  Pressed = clDefault
  Disabled = clDefault
  AssignedColors = [] -> -

TuxEditStyleController
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  OnStyleChanged
  FakeStyleController -> -

TuxEditRepositoryTextItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryMaskItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryMemoItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryButtonItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryComboBoxItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryPopupItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryImageComboBoxItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryHyperLinkItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryMRUItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryCheckBoxItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryRadioGroupItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositorySpinItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryTimeItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryDateItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryCurrencyItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryCalcItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryImageItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryBlobItem (repository)
  Properties = *
  PropertiesEvents

TuxEditRepositoryLookupComboBoxItem (repository)
  Properties = *
  PropertiesEvents

TuxCustomInnerListBox
  AutoCompleteDelay = 500

# ---- choice, date, numeric and image editors, filter builder, navigator
TuxFilterControl
  Color = clBtnFace
  ParentColor = False
  ParentFont = True
  FontBoolOperator = *
  FontItem = *
  FontCondition = *
  FontValue = *
  HotTrackOnUnfocused = True
  LinkComponent -> -
  LookAndFeel = *
  NullString = '<empty>'
  ShowLevelLines = True
  SortItems = False
  WantTabs = False
  OnApplyFilter
  Align = alNone
  Anchors = [akLeft,akTop]
  Enabled = True
  Font = *
  PopupMenu -> Menu1
  TabOrder -> 0
  TabStop = True
  Visible = True

TuxListBox
  AutoComplete = True
  AutoCompleteDelay = 500
  Columns = 0
  ExtendedSelect = True
  TabStop = True
  ImeMode = imDontCare
  ImeName = ''
  IntegralHeight = False
  ItemHeight
  Items = *
  ListStyle = lbStandard
  MultiSelect = False
  ReadOnly = False
  ScrollWidth = 0
  Sorted = False
  TabWidth = 0
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  ParentColor = False
  ParentFont = True
  OnData
  OnDataFind
  OnDataObject
  OnDrawItem
  OnMeasureItem

TuxCheckListBox
  AllowDblClickToggle = True
  AllowGrayed = False
  AutoComplete = True
  AutoCompleteDelay = 500
  Columns = 0
  Glyph = *
  GlyphCount = 6
  Items = *
  ScrollWidth = 0
  TabWidth = 0
  OnClickCheck
  EditValue
  EditValueFormat = cvfInteger
  Images
  ImageLayout = ilBeforeChecks
  IntegralHeight = False
  ReadOnly = False
  ShowChecks = True
  Sorted = False
  TabStop = True
  ImeMode = imDontCare
  ImeName = ''
  ParentColor = False
  ParentFont = True
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  OnCheckStatesToEditValue
  OnDrawItem
  OnEditValueChanged
  OnEditValueToCheckStates
  OnMeasureItem

TuxCheckListBoxItem: TuxCheckListBox.Items[]
  Enabled = True
  ImageIndex = -1
  State = cbsUnchecked -> -
  Tag = 0
  Text = ''

TuxCheckBox
  State = cbsUnchecked
  Checked = False
  Properties = *
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Transparent = False
  Action -> -
  AutoSize = True
  Caption
  ParentBackground
  ParentColor
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  TabOrder -> 0
  TabStop = True
  Visible = True
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ShowHint
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDock
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDock
  OnStartDrag

TuxCheckBoxProperties: TuxCheckBox.Properties
  Alignment
  AllowGrayed = False
  AssignedValues = *
  Caption -> -
  ClearKey = 0
  DisplayChecked = 'True'
  DisplayGrayed = ''
  DisplayUnchecked = 'False'
  FullFocusRect = False
  Glyph = *
  GlyphCount = 6
  ImmediatePost = False
  MultiLine = False
  NullStyle = nssGrayedChecked
  ReadOnly
  UseAlignmentWhenInplace = False
  ValueChecked = True
  ValueGrayed
  ValueUnchecked = False
  OnChange
  OnEditValueChanged

TuxRadioButton
  LookAndFeel = *
  PopupMenu -> Menu1
  ParentBackground = True
  Transparent = False

TuxRadioGroup
  Properties = *
  ItemIndex = -1 -> -
  Alignment = alTopLeft
  Caption
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Transparent = False
  TabOrder -> 0
  TabStop = True
  Align = alNone
  Anchors = [akLeft,akTop]
  BiDiMode
  Constraints = *
  Ctl3D
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ParentBackground
  ParentBiDiMode
  ParentColor
  ParentCtl3D
  ParentFont
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  Visible = True
  OnClick
  OnContextPopup
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDock
  OnEndDrag
  OnEnter
  OnExit
  OnStartDock
  OnStartDrag

TuxRadioGroupProperties: TuxRadioGroup.Properties
  AssignedValues = *
  ClearKey = 0
  Columns = 1
  DefaultCaption = ''
  DefaultValue
  ImmediatePost = False
  Items = *
  ReadOnly
  WordWrap = False
  OnChange
  OnEditValueChanged

TuxRadioGroupItem: TuxRadioGroup.Properties.Items[]
  Caption = ''
  Value
  Tag = 0

TuxImage
  Picture = *
  Properties = *
  AutoSize = False
  ParentColor = False
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ParentShowHint = True
  PopupMenu -> Menu1
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  TabOrder -> 0
  TabStop = True
  Visible = True
  OnGetGraphicClass
  OnClick
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDock
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDock
  OnStartDrag

TuxImageProperties: TuxImage.Properties
  Caption = ''
  Center = True
  CustomFilter = ''
  GraphicClassName = 'TBitmap' -> 'TJPEGImage'
  GraphicTransparency = gtDefault
  PopupMenuLayout = *
  ShowFocusRect = True
  Stretch = False
  OnAssignPicture
  OnCustomClick
  OnGetGraphicClass
  AssignedValues = *
  ClearKey = 0
  ImmediatePost = False
  ReadOnly
  OnChange
  OnEditValueChanged

TuxBlobEdit
  Properties = *
  AutoSize = True
  BeepOnEnter = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor = False
  Text = ''
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  Align = alNone
  Anchors = [akLeft,akTop]
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  TabOrder -> 0
  TabStop = True
  Visible = True
  OnClick
  OnContextPopup
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEditing
  OnEndDrag
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnStartDrag

TuxBlobEditProperties: TuxBlobEdit.Properties
  AlwaysSaveData = True
  BlobEditKind
  BlobPaintStyle = bpsIcon
  MemoAutoReplace = False
  MemoWantReturns = True
  MemoWantTabs = True
  MemoOEMConvert = False
  MemoWordWrap = True
  MemoMaxLength = 0
  MemoCharCase = ecNormal
  MemoScrollBars = ssNone
  PictureAutoSize = True
  PictureFilter = ''
  PictureGraphicClassName = 'TBitmap' -> 'TJPEGImage'
  PictureTransparency = gtDefault
  ShowExPopupItems = True
  ShowPicturePopup = True
  OnAssignPicture
  OnGetGraphicClass
  PopupWidth = 250
  PopupHeight = 200
  AssignedValues = *
  ClearKey = 0
  ImeMode = imDontCare
  ImeName = ''
  ImmediatePost = False
  ReadOnly
  OnButtonClick
  OnChange
  OnCloseQuery
  OnCloseUp
  OnEditValueChanged
  OnInitPopup
  OnPopup
  OnValidate

TuxSpinEdit
  Properties = *
  Value = 0

TuxSpinEditProperties: TuxSpinEdit.Properties
  SpinButtons = *
  CanEdit = True
  Increment = 1
  LargeIncrement = 10
  ExceptionOnInvalidInput = False
  UseCtrlIncrement = False
  ValueType
  OnGetValue
  MinValue
  MaxValue
  DisplayFormat
  ImmediatePost
  ReadOnly

TuxSpinEditButtons: TuxSpinEdit.Properties.SpinButtons
  Position = sbpVert
  ShowFastButtons = False

TuxTimeEdit
  Properties = *
  EditValue -> -
  Time -> 0.5

TuxTimeEditProperties: TuxTimeEdit.Properties
  AutoCorrectHours = True
  ShowDate = False
  TimeFormat = tfHourMinSec
  Use24HourFormat = True
  UseTimeFormatWhenUnfocused = True
  Circular = False
  UseCtrlIncrement

TuxDateEdit
  Properties = *
  EditValue -> -
  Date -> -

TuxDateEditProperties: TuxDateEdit.Properties
  ArrowsForYear = True
  DateButtons = [btnClear,btnToday]
  DateOnError = deNoChange
  InputKind = ikRegExpr
  Kind = ckDate
  MaxDate = 0
  MinDate = 0
  PostPopupValueOnTab = False
  SaveTime = True
  ShowTime = True
  WeekNumbers = False
  YearsInMonthList = True

TuxCurrencyEdit
  Properties = *
  EditValue
  Value = 0

TuxCurrencyEditProperties: TuxCurrencyEdit.Properties
  DecimalPlaces = 2
  Nullable = True
  NullString = ''
  UseThousandSeparator = False
  DisplayFormat
  EditFormat
  MinValue
  MaxValue
  ValidateOnEnter = True

TuxCalcEdit
  Properties = *
  EditValue
  Value = 0

TuxCalcEditProperties: TuxCalcEdit.Properties
  BeepOnError = True
  Precision = 15 -> 10
  QuickClose = False
  ScientificFormat = False
  UseThousandSeparator = False
  Alignment = *
  AssignedValues = *
  AutoSelect = True
  ButtonGlyph = *
  ClearKey = 0
  DisplayFormat
  ImeMode = imDontCare
  ImeName = ''
  ImmediatePost = False
  ReadOnly
  UseLeftAlignmentOnEditing
  ValidateOnEnter = True
  OnChange
  OnCloseUp
  OnEditValueChanged
  OnInitPopup
  OnPopup
  OnValidate

# ---- grid views
TuxGridLevel (level)
  Caption = ''
  GridView
  MaxDetailHeight = 0
  Options = *
  Styles = *
  Visible = True
  StylesEvents
  OnGetGridView
  FakeComponentLink1 -> -
  FakeComponentLink2 -> -
  FakeComponentLink3 -> -

TuxGridTableView (grid)
  DragMode = dmManual
  PopupMenu -> Menu1
  Synchronization = True
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEndDrag
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnMouseWheel
  OnMouseWheelDown
  OnMouseWheelUp
  OnStartDrag
  OnGetStoredProperties
  OnGetStoredPropertyValue
  OnSetStoredPropertyValue
  DataControllerEvents
  StylesEvents
  DataController = *
  BackgroundBitmaps = *
  OptionsBehavior = *
  OptionsData = *
  OptionsSelection = *
  OptionsView = *
  Styles = *
  OnCustomization
  OnInitStoredObject
  FilterBox = *
  NavigatorButtons = *
  NavigatorButtonsEvents
  OnCanFocusRecord
  OnCanSelectRecord
  OnCellClick
  OnCellDblClick
  OnCustomDrawCell
  OnCustomDrawPartBackground
  OnEditing
  OnEditChanged
  OnEditValueChanged
  OnEditKeyDown
  OnEditKeyUp
  OnEditKeyPress
  OnFocusedItemChanged
  OnFocusedRecordChanged
  OnGetCellHeight
  OnGetDragDropText
  OnInitEdit
  OnSelectionChanged
  OnTopRecordIndexChanged
  Filtering = *
  OptionsCustomize = *
  Preview = *
  OnColumnHeaderClick
  OnColumnPosChanged
  OnColumnSizeChanged
  OnCustomDrawColumnHeader
  OnCustomDrawFooterCell
  OnCustomDrawGroupCell
  OnCustomDrawIndicatorCell
  OnLeftPosChanged
  OnFilterControlDialogShow
  OnFilterCustomization
  OnFilterDialogShow

TuxGridDBTableView (grid)
  DragMode = dmManual
  PopupMenu -> Menu1
  Synchronization = True
  OnDblClick
  OnDragDrop
  OnDragOver
  OnEndDrag
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseEnter
  OnMouseLeave
  OnMouseMove
  OnMouseUp
  OnMouseWheel
  OnMouseWheelDown
  OnMouseWheelUp
  OnStartDrag
  OnGetStoredProperties
  OnGetStoredPropertyValue
  OnSetStoredPropertyValue
  DataControllerEvents
  StylesEvents
  DataController = *
  BackgroundBitmaps = *
  OptionsBehavior = *
  OptionsData = *
  OptionsSelection = *
  OptionsView = *
  Styles = *
  OnCustomization
  OnInitStoredObject
  FilterBox = *
  NavigatorButtons = *
  NavigatorButtonsEvents
  OnCanFocusRecord
  OnCanSelectRecord
  OnCellClick
  OnCellDblClick
  OnCustomDrawCell
  OnCustomDrawPartBackground
  OnEditing
  OnEditChanged
  OnEditValueChanged
  OnEditKeyDown
  OnEditKeyUp
  OnEditKeyPress
  OnFocusedItemChanged
  OnFocusedRecordChanged
  OnGetCellHeight
  OnGetDragDropText
  OnInitEdit
  OnSelectionChanged
  OnTopRecordIndexChanged
  Filtering = *
  OptionsCustomize = *
  Preview = *
  OnColumnHeaderClick
  OnColumnPosChanged
  OnColumnSizeChanged
  OnCustomDrawColumnHeader
  OnCustomDrawFooterCell
  OnCustomDrawGroupCell
  OnCustomDrawIndicatorCell
  OnLeftPosChanged
  OnFilterControlDialogShow
  OnFilterCustomization
  OnFilterDialogShow

TuxGridDBDataController: TuxGridDBTableView.DataController (grid)
  DataModeController = *
  DataSource
  DetailKeyFieldNames = ''
  Filter = *
  KeyFieldNames = ''
  MasterKeyFieldNames = ''
  Options = [dcoAssignGroupingValues,dcoAssignMasterDetailKeys,dcoSaveExpanding]
  Summary = *
  OnCompare
  OnDataChanged
  OnDetailCollapsing
  OnDetailCollapsed
  OnDetailExpanding
  OnDetailExpanded
  OnDetailHasChildren
  OnFilterRecord
  OnGroupingChanged
  OnSortingChanged

TuxGridTableOptionsView: TuxGridTableView.OptionsView (grid)
  CellAutoHeight = False
  CellTextMaxLineCount = 0
  ColumnAutoWidth = False
  DataRowHeight = 0 -> 40
  ExpandButtonsForEmptyDetails = True
  Footer = False
  FooterAutoHeight = False
  GridLineColor = clDefault
  GridLines = glBoth
  GroupByBox = True
  GroupFooters = gfInvisible
  GroupRowHeight = 0 -> 40
  GroupRowStyle = grsStandard
  Header = True
  HeaderAutoHeight = False
  HeaderEndEllipsis = False
  HeaderHeight = 0
  Indicator = False
  IndicatorWidth = 12
  NewItemRow = False
  NewItemRowSeparatorColor = clDefault
  NewItemRowSeparatorWidth = 6
  RowSeparatorColor = clDefault
  RowSeparatorWidth = 0
  CellEndEllipsis = False
  FocusRect = True
  Navigator = False
  NavigatorOffset = 50
  ShowEditButtons = gsebNever
  ScrollBars = ssBoth

TuxGridTableOptionsBehavior: TuxGridTableView.OptionsBehavior (grid)
  ColumnHeaderHints = True
  CopyPreviewToClipboard = True
  ExpandMasterRowOnDblClick = True
  BestFitMaxRecordCount = 0
  FocusCellOnCycle = False
  PullFocusing = False
  AlwaysShowEditor = False
  CellHints = False
  CopyCaptionsToClipboard = True
  DragDropText = False
  DragFocusing = dfNone
  DragHighlighting = True
  DragOpening = True
  DragScrolling = True
  FocusCellOnTab = False
  FocusFirstCellOnNewRecord = False
  GoToNextCellOnEnter = False
  ImmediateEditor = True
  IncSearch = False
  IncSearchItem -> -
  NavigatorHints = False

TuxGridTableOptionsCustomize: TuxGridTableView.OptionsCustomize (grid)
  ColumnFiltering = True
  ColumnGrouping = True
  ColumnHiding = False
  ColumnMoving = True
  ColumnSorting = True
  ColumnsQuickCustomization = False
  ColumnsQuickCustomizationMaxDropDownCount = 0
  ColumnHidingOnGrouping = True
  ColumnHorzSizing = True
  DataRowSizing = False
  GroupBySorting = False
  GroupRowSizing = False

TuxGridTableOptionsData: TuxGridTableView.OptionsData (grid)
  Appending = False
  CancelOnExit = True
  Deleting = True
  DeletingConfirmation = True
  Editing = True
  Inserting = True

TuxGridTableOptionsSelection: TuxGridTableView.OptionsSelection (grid)
  CellMultiSelect = False
  CellSelect = True
  HideFocusRect = True
  HideFocusRectOnExit = True
  HideSelection = False
  InvertSelect = True
  MultiSelect = False
  UnselectFocusedRecordOnExit = True

TuxGridTableFiltering: TuxGridTableView.Filtering (grid)
  ColumnMRUItemsList = True
  ColumnMRUItemsListCount = 5
  ColumnPopupDropDownWidth = 0
  ColumnPopupMaxDropDownItemCount = 15
  MRUItemsList = True
  MRUItemsListCount = 10

TuxGridFilterBox: TuxGridTableView.FilterBox (grid)
  CustomizeDialog = True
  MRUItemsListDropDownCount = 0
  Position = fpBottom
  Visible = fvNonEmpty

TuxGridPreview: TuxGridTableView.Preview (grid)
  AutoHeight = True
  Column -> -
  LeftIndent = 20
  MaxLineCount = 3
  Place = ppBottom
  RightIndent = 5
  Visible = False

TuxNavigatorControlButtons: TuxGridTableView.NavigatorButtons (grid)
  ConfirmDelete = False
  Images
  First = *
  PriorPage = *
  Prior = *
  Next = *
  NextPage = *
  Last = *
  Insert = *
  Delete = *
  Edit = *
  Post = *
  Cancel = *
  Refresh = *
  SaveBookmark = *
  GotoBookmark = *
  Filter = *
  OnButtonClick

TuxNavigatorButton: TuxGridTableView.NavigatorButtons.First (grid)
  Enabled = True
  Hint
  ImageIndex = -1
  Visible = True

TuxGridColumn (column)
  Caption
  DataBinding = *
  PropertiesClassName -> 'TuxMemoProperties'
  Properties -> -
  RepositoryItem
  Visible = True (written)
  Tag = 0
  OnCustomDrawCell
  OnGetDataText
  OnGetDisplayText
  OnGetProperties
  OnGetPropertiesForEdit
  OnGetStoredProperties
  OnGetStoredPropertyValue
  OnSetStoredPropertyValue
  OnUserFiltering
  OnGetFilterDisplayText
  OnGetFilterValues
  BestFitMaxWidth = 0
  FooterAlignmentHorz
  GroupIndex = -1
  HeaderAlignmentHorz
  HeaderAlignmentVert
  HeaderGlyph = *
  HeaderGlyphAlignmentHorz = taLeftJustify
  HeaderGlyphAlignmentVert = vaCenter
  Hidden
  MinWidth = 20
  Options = *
  SortIndex = -1
  SortOrder
  Styles = *
  Summary = *
  Width
  OnCompareRowValuesForCellMerging
  OnCompareValuesForCellMerging
  OnCustomDrawFooterCell
  OnCustomDrawHeader
  OnHeaderClick

TuxGridColumnOptions: TuxGridColumn.Options (column)
  Editing = True
  Filtering = True
  FilteringMRUItemsList = True
  Focusing = True
  IncSearch = True
  ShowEditButtons = isebDefault
  CellMerging = False
  HorzSizing = True
  Grouping = True
  Moving = True
  SortByDisplayText = isbtDefault
  Sorting = True

TuxGridDBColumn (dbcolumn)
  Caption
  DataBinding = *
  PropertiesClassName -> 'TuxMemoProperties'
  Properties -> -
  RepositoryItem
  Visible = True (written)
  Tag = 0
  OnCustomDrawCell
  OnGetDataText
  OnGetDisplayText
  OnGetProperties
  OnGetPropertiesForEdit
  OnGetStoredProperties
  OnGetStoredPropertyValue
  OnSetStoredPropertyValue
  OnUserFiltering
  OnGetFilterDisplayText
  OnGetFilterValues
  BestFitMaxWidth = 0
  FooterAlignmentHorz
  GroupIndex = -1
  HeaderAlignmentHorz
  HeaderAlignmentVert
  HeaderGlyph = *
  HeaderGlyphAlignmentHorz = taLeftJustify
  HeaderGlyphAlignmentVert = vaCenter
  Hidden
  MinWidth = 20
  Options = *
  SortIndex = -1
  SortOrder
  Styles = *
  Summary = *
  Width
  OnCompareRowValuesForCellMerging
  OnCompareValuesForCellMerging
  OnCustomDrawFooterCell
  OnCustomDrawHeader
  OnHeaderClick

TuxGridItemDBDataBinding: TuxGridDBColumn.DataBinding (dbcolumn)
  FieldName = ''

TuxGridItemDataBinding: TuxGridColumn.DataBinding (column)
  ValueType -> 'TuxIntegerValueType'

TuxGridTableViewStyleSheet (style)
  Caption
  Styles = *

TuxLookupComboBox
  Properties = *
  EditValue
  Anchors = [akLeft,akTop]
  AutoSize = True
  BeepOnEnter = True
  Constraints = *
  DragCursor = crDrag
  DragKind = dkDrag
  DragMode = dmManual
  Enabled = True
  ImeMode = imDontCare -> -
  ImeName = '' -> -
  ParentColor = False
  ParentFont = True
  ParentShowHint = True
  PopupMenu -> Menu1
  ShowHint
  Style = *
  StyleDisabled = *
  StyleFocused = *
  StyleHot = *
  TabOrder -> 0
  TabStop = True
  Visible = True
  OnClick
  OnContextPopup
  OnDblClick
  OnEditing
  OnEnter
  OnExit
  OnKeyDown
  OnKeyPress
  OnKeyUp
  OnMouseDown
  OnMouseMove
  OnMouseUp

TuxLookupComboBoxProperties: TuxLookupComboBox.Properties
  Alignment = *
  AssignedValues = *
  AutoSelect = True
  ButtonGlyph = *
  CharCase = ecNormal
  ClearKey = 0
  DropDownAutoSize = False
  DropDownHeight = 0
  DropDownListStyle = lsEditFixedList
  DropDownRows = 8
  DropDownSizeable = False
  DropDownWidth = 0
  GridMode = False
  HideSelection = True
  ImeMode = imDontCare
  ImeName = ''
  ImmediateDropDown = True
  ImmediatePost = False
  IncrementalFiltering = True
  KeyFieldNames = ''
  ListColumns = *
  ListFieldNames = ''
  ListFieldIndex = 0 -> -
  ListOptions = *
  ListSource
  MaxLength
  OEMConvert = False
  PopupAlignment = taLeftJustify
  PostPopupValueOnTab = False
  ReadOnly
  Revertable = False
  UseLeftAlignmentOnEditing
  ValidateOnEnter = True
  OnChange
  OnCloseUp
  OnEditValueChanged
  OnInitPopup
  OnNewLookupDisplayText
  OnPopup
  OnValidate
  OnSortingChanged

TuxLookupGridOptions: TuxLookupComboBox.Properties.ListOptions
  AnsiSort = False
  CaseInsensitive = False
  ColumnSorting = True
  FocusRowOnMouseMove = True
  GridLines = glBoth
  ShowHeader = True
  RowSelect = True

TuxLookupDBGridColumn: TuxLookupComboBox.Properties.ListColumns[]
  Caption
  Fixed = False
  HeaderAlignment = taLeftJustify
  MinWidth = 20
  Sorting = True
  SortOrder
  RepositoryItem
  Width
  FieldName

)table";
