// A data-aware tree over a SQLite table of nodes (key, parent, name, sort
// order), as the program's windows show their stories: the user selects,
// expands, drags nodes onto others (the parent changes in the file), renames
// them in place, deletes them (the file asks first); the program changes
// lines, buttons, fonts, indents and pictures; another program adds and
// renames nodes.
#include "explore/hosts/hosts.h"
#include "explore/hosts/pictures.h"
#include "explore/hosts/treerows.h"
#include "platform/controls/stdctrls.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"
#include "treechart/kxdbtreeview.h"

namespace {

// Puts a tree over a small SQLite table on a form and proposes user and program steps against it.
// Build writes the file, opens it again through a table and a data source, and hands that source
// to the tree; the other methods use the form and tree pointers it sets, so it has to run first.
// AddSteps turns the rectangles of the nodes on screen into mouse steps, then adds a key, a
// property and an SQL step. ZoneAt goes the other way, from a screen point to a node's text.
class TDbTreeHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FFile = Ctx.Dir() + "/nodes.db";
    // What Create returns is a temporary, destroyed at the end of this statement, so this
    // connection is gone before the table below opens the same file. The rows nest four levels
    // deep: 12 lies under 11, 11 under 3, 3 under 1, and 1 has parent 0.
    pvsql::Db::Create(FFile)->Exec(
        "CREATE TABLE nodes (tid INTEGER PRIMARY KEY AUTOINCREMENT, tparent INTEGER, tname TEXT(50), "
        "tsortid TEXT(10), timage INTEGER);"
        "INSERT INTO nodes (tid, tparent, tname, tsortid, timage) VALUES (1, 0, '第一卷', '01', 0), "
        "(2, 1, '第一章 清晨', '01', 1), (3, 1, '第二章', '02', 1), (4, 2, '雾', '01', 2), (5, 2, '河边', '02', 2), "
        "(6, 0, '第二卷 一个很长很长的名字', '02', 0), (7, 6, '尾声', '01', 1), (8, 0, '人物', '03', 0), "
        "(9, 8, '林', '01', 2), (10, 8, '&Notes', '02', 2), (11, 3, '午后', '01', 2), (12, 11, '雨', '01', 2);");
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("TreeForm");
    FForm->SetBounds(70, 50, 420, 440);
    FImages = ExpSquareImages();
    auto* Other = NewObject<TEdit>(FForm);
    Other->SetName("Other");
    Other->SetParent(FForm);
    Other->SetBounds(8, 8, 160, 21);
    auto* Table = NewObject<TADOTable>(FForm);
    Table->SetName("Nodes");
    Table->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile);
    Table->SetTableName("nodes");
    Table->Open();
    auto* Source = NewObject<TDataSource>(FForm);
    Source->SetDataSet(Table);
    FTree = NewObject<TkxDBTreeView>(FForm);
    FTree->SetName("Tree");
    FTree->SetParent(FForm);
    FTree->SetBounds(8, 36, 390, 360);
    FTree->SetDragMode(dmAutomatic);
    // The tree gets a plain pointer and FImages keeps the ownership, so the pictures have to live
    // as long as the tree draws with them.
    FTree->SetImages(FImages.get());
    FTree->SetKeyField("tid");
    FTree->SetParentField("tparent");
    FTree->SetListField("tname");
    FTree->SetImageIndexField("timage");
    // Rows whose tparent is 0 become the top nodes, at first 1, 6 and 8. No row has tid 0, so the
    // value cannot be mistaken for a real parent.
    FTree->SetRootValue(Variant(0));
    // sorted by text, as the program's story tree is: a renamed or moved node
    // changes its place among its siblings
    FTree->SetSortType(stText);
    // Attached last, so that the tree already knows its fields, root value and sorting when the
    // records reach it.
    FTree->SetDataSource(Source);
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  std::vector<std::string> Files() override { return {FFile}; }
  // The step is not looked at: whatever it was, FTreeRows is asked with the database path and
  // fills Out.
  void MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) override { FTreeRows.Add(Files(), Out); }

  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // the visible nodes: their texts, their buttons, drags of one onto another
    std::vector<TRect> Nodes;
    if (FTree->HandleAllocated())
      for (TTreeNode* N = FTree->TopItem(); N && Nodes.size() < 40; N = N->GetNextVisible()) {
        const TRect R = N->DisplayRect(true);
        // GetNextVisible also returns expanded nodes scrolled out of view, so a rectangle counts
        // only if it overlaps the client area. With a client height of 300, a node from 290 to 306
        // is kept and one starting at 300 is dropped.
        if (R.bottom > 0 && R.top < FTree->ClientHeight()) Nodes.push_back(R);
      }
    if (!Nodes.empty()) {
      auto Point = [&](const TRect& R, bool Button) {
        // A point on the text keeps two pixels from both ends: a text 50 wide gives offsets 2 to
        // 47. The inner max leaves Below a range of at least one when the text is four pixels wide
        // or less.
        const int X = Button ? std::max(2, R.left - FTree->Indent() + 6) : R.left + 2 + Ctx.Below(std::max(1, int(R.right - R.left) - 4));
        return FTree->ClientToScreen(TPoint(X, (R.top + R.bottom) / 2));
      };
      const TRect& A = Nodes[std::size_t(Ctx.Below(int(Nodes.size())))];
      const TRect& B = Nodes[std::size_t(Ctx.Below(int(Nodes.size())))];
      // 0 clicks the text, 1 double-clicks it, 2 clicks to the left of it and 3 drags from A to B.
      // A and B are drawn separately, so a drag can end on the node it started from.
      const int What = Ctx.Below(4);
      TExpStep S;
      if (What == 3) {
        const TPoint P = Point(A, false), Q = Point(B, false);
        S.Kind = "drag";
        S.Args = {std::to_string(P.x), std::to_string(P.y), std::to_string(Q.x), std::to_string(Q.y)};
        S.Note = "node onto node";
      } else {
        const TPoint P = Point(A, What == 2);
        S.Kind = What == 1 ? "dclick" : "click";
        S.Args = {std::to_string(P.x), std::to_string(P.y)};
        S.Note = What == 2 ? "node button" : "node";
      }
      Out.push_back({S, 30});
    }
    TExpStep F2;  // in-place rename of the selected node
    F2.Kind = "key";
    // Step arguments are strings, so the key code goes in as decimal text. This step is offered
    // even when no node is on screen.
    F2.Args = {std::to_string(VK_F2), "0"};
    Out.push_back({F2, 4});
    // Each row is a component name, a property and its value as text; the name has to match the
    // one given in Build. HideSelection has no True entry, so no step from this list turns it
    // back.
    static const char* const kProps[][3] = {
        {"Tree", "ShowLines", "False"},  {"Tree", "ShowLines", "True"},  {"Tree", "ShowButtons", "False"},
        {"Tree", "ShowButtons", "True"}, {"Tree", "ShowRoot", "False"},  {"Tree", "ShowRoot", "True"},
        {"Tree", "Font.Size", "14"},
        {"Tree", "Font.Size", "9"},      {"Tree", "Font.Style", "[fsBold]"}, {"Tree", "Font.Style", "[]"},
        {"Tree", "ReadOnly", "True"},    {"Tree", "ReadOnly", "False"},  {"Tree", "HideSelection", "False"},
        {"Tree", "RowSelect", "True"},   {"Tree", "RowSelect", "False"}, {"Tree", "Color", "clInfoBk"},
        {"Tree", "Color", "clWindow"},   {"Tree", "Enabled", "False"},   {"Tree", "Enabled", "True"},
    };
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    TExpStep S;
    S.Kind = "prop";
    S.Args = {P[0], P[1], P[2]};
    Out.push_back({S, 5});
    // The update matches no row once node 3 is deleted. The insert names no tid, so SQLite assigns
    // one and each run adds another child of node 1.
    static const char* const kSql[] = {
        "UPDATE nodes SET tname = '改过的' WHERE tid = 3",
        "INSERT INTO nodes (tparent, tname, tsortid, timage) VALUES (1, '外来', '09', 1)",
    };
    TExpStep Q;
    Q.Kind = "sql";
    Q.Args = {"0", kSql[Ctx.Below(int(std::size(kSql)))]};
    Out.push_back({Q, 1});
  }

  // X and Y are screen coordinates while GetNodeAt takes client ones. Without a window, or with no
  // node at the point, the result is empty.
  std::string ZoneAt(int X, int Y) override {
    if (!FTree->HandleAllocated()) return {};
    const TPoint P = FTree->ScreenToClient(TPoint(X, Y));
    TTreeNode* N = FTree->GetNodeAt(P.x, P.y);
    return N ? "node " + AnsiToUtf8(N->Text()) : std::string();
  }

  std::vector<TExpAllowed> Allowed() override {
    std::vector<TExpAllowed> A =
        ExpRowChangedElsewhere("a node deleted whose record the second connection changed since it was read");
    A.push_back({"Do you want to delete the item \"%s\"", "the Delete key on a node asks before the node goes"});
    A.push_back({"Do you want to delete the item \"%s\" and all the items below it",
                 "the same for a node with children"});
    return A;
  }

 private:
  std::string FFile;
  TForm* FForm = nullptr;
  TkxDBTreeView* FTree = nullptr;
  std::unique_ptr<TCustomImageList> FImages;
  TExpTreeRows FTreeRows;
};

}  // namespace

std::unique_ptr<TExpHost> MakeDbTreeHost() { return std::make_unique<TDbTreeHost>(); }
