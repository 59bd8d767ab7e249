// The two charts as the program's windows hold them. The organisation chart
// over a SQLite table of nodes (key, parent, name): the user selects nodes,
// opens and closes them by their buttons, drags one onto another (its parent
// changes in the file), edits a node's text in place; another program renames
// and adds nodes. The flow chart of shapes joined by arrows: the user selects,
// drags and deletes them. The program changes colours, fonts, zoom and
// rotation of both.
#include <map>

#include "explore/hosts/hosts.h"
#include "explore/hosts/pictures.h"
#include "explore/hosts/treerows.h"
#include "platform/controls/stdctrls.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"
#include "treechart/dborgchart.h"
#include "treechart/flowchart.h"

namespace {

// Points of a chart grouped by what its hit test finds there, found again
// every few steps: the clicks aim at nodes and shapes, which random points of
// the window rarely hit.
class TChartZones {
 public:
  // Scans the client area on a 6 pixel grid and files each point under the name that ZoneOf gives
  // it. In a width of 100 pixels X runs 2, 8, ... 98, which makes 17 columns. A part thinner than
  // the grid step can fall between two points and get no zone.
  template <class F>
  void Find(TControl* C, F&& ZoneOf) {
    // FAge starts at 0, so the first call scans and sets it to 5. The next five calls count it
    // down and return, and the seventh scans again. In between, the points may be out of date,
    // because the chart can have changed since.
    if (FAge-- > 0) return;
    FAge = 5;
    FZones.clear();
    const TRect R = C->ClientRect();
    for (int Y = R.top + 2; Y < R.bottom; Y += 6)
      for (int X = R.left + 2; X < R.right; X += 6) {
        const std::string Z = ZoneOf(X, Y);
        // An empty name means that nothing worth aiming at is there. Because an entry is made only
        // together with its first point, a zone in the map has at least one point, and Pick relies
        // on that.
        if (!Z.empty()) FZones[Z].push_back(TPoint(X, Y));
      }
  }
  bool Empty() const { return FZones.empty(); }
  // A random point of a random zone, in screen coordinates.
  TPoint Pick(TExpContext& Ctx, TControl* C, std::string* Zone = nullptr) {
    // The zones must not be empty, so callers test Empty() first. The zone is drawn before the
    // point, which gives a small button the same chance as a wide node.
    auto It = FZones.begin();
    std::advance(It, Ctx.Below(int(FZones.size())));
    if (Zone) *Zone = It->first;
    // Points are stored in client coordinates and converted only here, so a window moved after the
    // scan still gets the right screen position.
    return C->ClientToScreen(It->second[std::size_t(Ctx.Below(int(It->second.size())))]);
  }
  // Makes the next Find scan again. The zones already found stay usable until then.
  void Forget() { FAge = 0; }

 private:
  std::map<std::string, std::vector<TPoint>> FZones;
  int FAge = 0;
};

// Clicks, double clicks and drags between zones; the prop steps of Props.
void ChartSteps(TExpContext& Ctx, TControl* Chart, TChartZones& Zones, const char* const (*Props)[3],
                std::size_t PropCount, std::vector<std::pair<TExpStep, int>>& Out) {
  // Without zones, for example before the chart has a window, only the property step below is
  // offered.
  if (!Zones.Empty()) {
    std::string Zone;
    const TPoint P = Zones.Pick(Ctx, Chart, &Zone);
    TExpStep S;
    // Of the five values, 0 and 1 give a click, 2 a double click, and 3 and 4 a drag.
    const int What = Ctx.Below(5);
    if (What >= 3) {
      const TPoint Q = Zones.Pick(Ctx, Chart);
      S.Kind = "drag";
      // With 4 the drop lands 40 pixels to the right of the chosen point, so Q.x 300 becomes 340
      // and the drop may miss the zone. Q is drawn independently of P, so a drag can also end in
      // the zone where it began.
      S.Args = {std::to_string(P.x), std::to_string(P.y), std::to_string(Q.x + (What == 4 ? 40 : 0)),
                std::to_string(Q.y)};
    } else {
      S.Kind = What == 2 ? "dclick" : "click";
      S.Args = {std::to_string(P.x), std::to_string(P.y)};
    }
    // The note holds the zone where the step starts, also for a drag.
    S.Note = Zone;
    Out.push_back({S, 30});
  }
  // A row holds the component's name, the property path and the new value as text. PropCount must
  // be the row count of the same table, and not zero.
  const auto& P = Props[Ctx.Below(int(PropCount))];
  TExpStep S;
  S.Kind = "prop";
  S.Args = {P[0], P[1], P[2]};
  Out.push_back({S, 5});
}

// Build writes the database file and then shows a chart bound to it. After that AddSteps proposes
// mouse, property, key and SQL steps, aiming the mouse through FZones. ZoneOf names what lies
// under a point both for that aiming and for ZoneAt, so the two give the same names.
class TOrgChartHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FFile = Ctx.Dir() + "/chart.db";
    // The table has to exist before the ADO table opens it below. Nodes 1 and 7 have parent 0,
    // which is no node's key, so they are the two roots. Node 1 leads down to 2 and 3, node 2 to 4
    // and 5, node 3 to 6, and node 7 to 8 and 9. One name is long and one holds an ampersand, to
    // exercise the drawing of text.
    pvsql::Db::Create(FFile)->Exec(
        "CREATE TABLE nodes (tid INTEGER PRIMARY KEY AUTOINCREMENT, tparent INTEGER, tname TEXT(50), timage INTEGER);"
        "INSERT INTO nodes VALUES (1, 0, '主角', 0), (2, 1, '父亲', 1), (3, 1, '母亲 一个很长的名字', 1), "
        "(4, 2, '祖父', 2), (5, 2, '&Uncle', 2), (6, 3, '外祖母', 2), (7, 0, '对手', 0), (8, 7, '部下', 1), "
        "(9, 7, '朋友', 1);");
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("OrgForm");
    FForm->SetBounds(50, 40, 640, 460);
    FImages = ExpSquareImages();
    auto* Other = NewObject<TEdit>(FForm);
    Other->SetName("Other");
    Other->SetParent(FForm);
    Other->SetBounds(8, 8, 160, 21);
    auto* Table = NewObject<TADOTable>(FForm);
    Table->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile);
    Table->SetTableName("nodes");
    Table->Open();
    auto* Source = NewObject<TDataSource>(FForm);
    Source->SetDataSet(Table);
    FChart = NewObject<TkxDbOrgChart>(FForm);
    FChart->SetName("Chart");
    FChart->SetParent(FForm);
    FChart->SetBounds(8, 36, 610, 380);
    // The chart gets a bare pointer, while the host keeps the list in FImages.
    FChart->SetImages(FImages.get());
    FChart->SetDefaultImageAlign(iaLT);
    FChart->SetLineColor(clMoneyGreen);
    FChart->SetSelectedNodeColor(clMoneyGreen);
    FChart->SetSelectedNodeTextColor(clBlue);
    // The steps depend on these flags: F2 needs ocEdit and the drags need ocCanDrag. The Options
    // row in AddSteps replaces the whole set, so it repeats them all and adds ocRect3D.
    FChart->SetOptions({ocSelect, ocFocus, ocButtons, ocDblClick, ocEdit, ocCanDrag, ocShowDrag});
    // The columns are named before the data source is attached, so the chart knows key, parent,
    // text and image when it meets the records.
    FChart->SetKeyFieldName("tid");
    FChart->SetParentFieldName("tparent");
    FChart->SetTextFieldName("tname");
    FChart->SetImageFieldName("timage");
    FChart->SetDataSource(Source);
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  std::vector<std::string> Files() override { return {FFile}; }
  // The step is not looked at: whatever it is, the database file is passed on to FTreeRows.
  void MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) override { FTreeRows.Add(Files(), Out); }
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    if (FChart->HandleAllocated()) FZones.Find(FChart, [&](int X, int Y) { return ZoneOf(X, Y); });
    static const char* const kProps[][3] = {
        {"Chart", "Rotated", "True"},          {"Chart", "Rotated", "False"},        {"Chart", "Zoom", "True"},
        {"Chart", "Zoom", "False"},            {"Chart", "LineColor", "clRed"},      {"Chart", "LineWidth", "3"},
        {"Chart", "LineWidth", "1"},           {"Chart", "Font.Size", "14"},         {"Chart", "Font.Size", "9"},
        {"Chart", "Font.Style", "[fsBold]"},   {"Chart", "Color", "clInfoBk"},       {"Chart", "Color", "clWindow"},
        {"Chart", "DefaultNodeWidth", "120"},  {"Chart", "DefaultNodeWidth", "64"},  {"Chart", "IndentY", "40"},
        {"Chart", "IndentX", "30"},            {"Chart", "BorderStyle", "bsNone"},   {"Chart", "BorderStyle", "bsSingle"},
        {"Chart", "Options", "[ocSelect,ocFocus,ocButtons,ocDblClick,ocEdit,ocCanDrag,ocShowDrag,ocRect3D]"},
        {"Chart", "EditMode", "[emCenter,emVCenter,emWrap,emGrow]"},
    };
    ChartSteps(Ctx, FChart, FZones, kProps, std::size(kProps), Out);
    // In one call of four the zones are marked as old, so a chart whose nodes moved, opened or
    // closed is scanned before its five calls are over.
    if (Ctx.Below(4) == 0) FZones.Forget();
    TExpStep F2;  // edit the selected node's text
    F2.Kind = "key";
    F2.Args = {std::to_string(VK_F2), "0"};
    // The key is offered without checking that a node is selected.
    Out.push_back({F2, 3});
    // The update renames node 3 from Build, and repeating it writes the same name. The insert
    // leaves tid to AUTOINCREMENT, so the first added node gets 10 after the nine built ones, and
    // each later one a new key under node 1.
    static const char* const kSql[] = {
        "UPDATE nodes SET tname = '改过的' WHERE tid = 3",
        "INSERT INTO nodes (tparent, tname, timage) VALUES (1, '外来', 1)",
    };
    TExpStep Q;
    Q.Kind = "sql";
    Q.Args = {"0", kSql[Ctx.Below(int(std::size(kSql)))]};
    Out.push_back({Q, 1});
  }
  std::string ZoneAt(int X, int Y) override {
    if (!FChart->HandleAllocated()) return {};
    // The caller's point is in screen coordinates, but ZoneOf expects client ones.
    const TPoint P = FChart->ScreenToClient(TPoint(X, Y));
    return ZoneOf(P.x, P.y);
  }
  // This can arise when the SQL step renames node 3 while the user is editing that node's text.
  std::vector<TExpAllowed> Allowed() override {
    return ExpRowChangedElsewhere(
        "a node renamed in place after another program renamed its record: the write that would overwrite "
        "the other program's name unseen is refused");
  }

 private:
  // The node under a client point, and whether on its button.
  std::string ZoneOf(int X, int Y) {
    TkxOcNode* N = FChart->NodeAt(X, Y);
    if (!N) return {};
    // The hit zones are part of the name, so a node's button and its body become separate zones.
    // Nodes with equal text share one, as two nodes added by the SQL step do.
    return "node " + AnsiToUtf8(N->Text()) + " " + std::to_string(int(FChart->HitZonesAt(X, Y)));
  }
  std::string FFile;
  TForm* FForm = nullptr;
  TkxDbOrgChart* FChart = nullptr;
  std::unique_ptr<TCustomImageList> FImages;
  TChartZones FZones;
  TExpTreeRows FTreeRows;
};

// Here the chart is filled by code and has no database, so there is no file to report and no SQL
// step. Build makes the shapes and arrows, and AddSteps uses the same zone scan and ChartSteps as
// the organisation chart, with its own property table.
class TFlowChartHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    kxInitFlowChartClasses();
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("FlowForm");
    FForm->SetBounds(50, 40, 640, 460);
    FImages = ExpSquareImages();
    auto* Other = NewObject<TEdit>(FForm);
    Other->SetName("Other");
    Other->SetParent(FForm);
    Other->SetBounds(8, 8, 160, 21);
    FChart = NewObject<TkxFlowChart>(FForm);
    FChart->SetName("Flow");
    FChart->SetParent(FForm);
    FChart->SetBounds(8, 36, 610, 380);
    FChart->SetColor(clWindow);
    FChart->SetImages(FImages.get());
    FChart->SetOptions({fcoCanDelete, fcoCanDrag, fcoCanSelect, fcoMultiSelect, fcoHideSelection});
    const struct {
      int X, Y, W, H;
      TkxFcShapeKind Shape;
      const char* Text;
    } kShapes[] = {{20, 20, 100, 50, fskRectangle, "开端"},       {180, 20, 120, 60, fskEllipse, "冲突 一个很长的说明"},
                   {360, 30, 80, 80, fskDiamond, "抉择"},         {40, 160, 110, 50, fskRoundRect, "&Turn"},
                   {220, 170, 90, 70, fskHexagon, "高潮"},        {400, 200, 90, 60, fskNorthTriangle, "结局"}};
    std::vector<TkxFcObject*> Objs;
    for (const auto& S : kShapes) {
      TkxFcObject* O = FChart->CreateObject(S.X, S.Y, Word(S.W), Word(S.H), S.Shape);
      O->SetText(Utf8ToAnsi(S.Text));
      // The index is taken before the push, so the six shapes get images 0, 1, 2, 0, 1, 2.
      O->SetImageIndex(SmallInt(Objs.size() % 3));
      Objs.push_back(O);
    }
    // The pairs are positions in kShapes, so reordering that table rewires the arrows. Shape 1
    // branches to 2 and 3, and both branches meet again in 5. The last two arguments stay within 0
    // to 3: the pair 4, 5 passes 0 and 1.
    for (auto [A, B] : {std::pair{0, 1}, {1, 2}, {1, 3}, {3, 4}, {4, 5}, {2, 5}})
      FChart->CreateConnection(Objs[std::size_t(A)], Objs[std::size_t(B)], Byte(A % 4), Byte(B % 4));
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    if (FChart->HandleAllocated()) FZones.Find(FChart, [&](int X, int Y) { return ZoneOf(X, Y); });
    // Each Options row replaces the whole set. The first adds fcoDelOnClick, and the second leaves
    // only dragging and selecting, until the first is drawn again.
    static const char* const kProps[][3] = {
        {"Flow", "Zoom", "150"},        {"Flow", "Zoom", "100"},          {"Flow", "Zoom", "50"},
        {"Flow", "Color", "clInfoBk"},  {"Flow", "Color", "clWindow"},    {"Flow", "Font.Size", "14"},
        {"Flow", "Font.Size", "9"},     {"Flow", "Font.Style", "[fsBold]"}, {"Flow", "BorderStyle", "bsNone"},
        {"Flow", "BorderStyle", "bsSingle"},
        {"Flow", "Options", "[fcoCanDelete,fcoCanDrag,fcoCanSelect,fcoMultiSelect,fcoHideSelection,fcoDelOnClick]"},
        {"Flow", "Options", "[fcoCanDrag,fcoCanSelect]"},
    };
    ChartSteps(Ctx, FChart, FZones, kProps, std::size(kProps), Out);
    if (Ctx.Below(4) == 0) FZones.Forget();
  }
  std::string ZoneAt(int X, int Y) override {
    if (!FChart->HandleAllocated()) return {};
    const TPoint P = FChart->ScreenToClient(TPoint(X, Y));
    return ZoneOf(P.x, P.y);
  }

 private:
  std::string ZoneOf(int X, int Y) {
    // Zones are named by the kind of hit and not by the shape, so shapes hit in the same way share
    // a zone and Pick may land on any of them. Only a mask of 0 counts as nothing.
    const int Flags = int(FChart->GetHitTestAt(X, Y).Mask());
    return Flags ? "hit " + std::to_string(Flags) : std::string();
  }
  TForm* FForm = nullptr;
  TkxFlowChart* FChart = nullptr;
  std::unique_ptr<TCustomImageList> FImages;
  TChartZones FZones;
};

}  // namespace

// The host classes are local to this file, so callers reach them only through these two functions.
std::unique_ptr<TExpHost> MakeOrgChartHost() { return std::make_unique<TOrgChartHost>(); }
std::unique_ptr<TExpHost> MakeFlowChartHost() { return std::make_unique<TFlowChartHost>(); }
