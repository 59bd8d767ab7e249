// The data-aware inspector over a SQLite table of characters, as the story
// window's property pane shows a node: rows of every editor kind (text,
// mask, date, check, calculator, spin, pick list, pictures, pop-up, memo,
// time, currency, hyperlink, recent items, button, blob) under two
// categories. The user clicks rows and their buttons, types, drops lists
// down, opens and closes categories; the program changes captions, fonts and
// the look; another program changes the record.
#include "explore/hosts/hosts.h"
#include "explore/hosts/pictures.h"
#include "inspector/kxdbinsp.h"
#include "inspector/kxdbinspkinds.h"
#include "platform/controls/stdctrls.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"

namespace {

// The source literals are UTF-8, while captions, field names and list items are ANSI strings, so
// non-ASCII text passes through here on its way to the inspector.
AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// Build creates the file, opens it through a table and a data source, and adds the inspector's
// rows by way of Category and Row. AddSteps then changes either the controls or the record
// underneath them, and ZoneAt tells which row and part a screen point falls on.
class TDbInspectorHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FFile = Ctx.Dir() + "/people.db";
    // The column names must match the field names given to Row below. The first record fills
    // nearly every column, with a memo of two lines, while the second leaves several texts empty.
    // Both photos are NULL, so the blob row starts without data.
    pvsql::Db::Create(FFile)->Exec(
        "CREATE TABLE people (id INTEGER PRIMARY KEY, 名字 TEXT(20), 电话 TEXT(12), 生日 DATE, 在世 BOOLEAN, "
        "年龄 INTEGER, 身高 FLOAT, 阵营 TEXT(10), 图标 INTEGER, 住处 TEXT(30), 简介 MEMO, 起床 TIME, "
        "财产 CURRENCY, 主页 TEXT(60), 口头禅 TEXT(30), 备注 TEXT(30), 照片 LONGBINARY);"
        "INSERT INTO people VALUES (1, '林黛玉', '010-5550123', '1790-02-12', 1, 17, 1.58, '贾府', 1, '潇湘馆', "
        "'多愁善感\r\n才思敏捷', '07:30:00', 1200.5, 'http://127.0.0.1/', '罢了', '', NULL),"
        "(2, '薛宝钗', '', '1789-01-21', 1, 18, 1.62, '薛家', 2, '蘅芜苑', '', '06:00:00', 90000, '', '', '', NULL);");
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("InspForm");
    FForm->SetBounds(60, 40, 460, 560);
    FImages = ExpSquareImages();
    auto* Other = NewObject<TEdit>(FForm);
    Other->SetName("Other");
    Other->SetParent(FForm);
    Other->SetBounds(8, 8, 160, 21);
    auto* Table = NewObject<TADOTable>(FForm);
    Table->SetName("People");
    Table->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile);
    Table->SetTableName("people");
    Table->Open();
    auto* Source = NewObject<TDataSource>(FForm);
    Source->SetDataSet(Table);
    FInsp = NewObject<TkxDBInspector>(FForm);
    FInsp->SetName("Insp");
    FInsp->SetParent(FForm);
    FInsp->SetBounds(8, 36, 430, 480);
    FInsp->SetDefaultFields(false);  // the rows are its own, not one per field
    FInsp->SetDataSource(Source);
    // The two categories come first, because Row hangs each new row under one of them.
    TkxInspectorRow* Common = Category("RowCommon", "公共");
    TkxInspectorRow* More = Category("RowMore", "更多");
    Row<TkxInspectorDBRow>(Common, "RowName", "名字", "名字(&N)");
    // The mask asks for three digits, a dash and seven digits. The 1 keeps the dash in the stored
    // text, and the underscore marks blanks. The first record's 010-5550123 fits it with 11
    // characters, within the column's 12.
    Row<TkxInspectorDBMaskRow>(Common, "RowPhone", "电话", "电话")->SetEditMask("000-0000000;1;_");
    Row<TkxInspectorDBDateRow>(Common, "RowBirth", "生日", "生日");
    Row<TkxInspectorDBCheckRow>(Common, "RowAlive", "在世", "在世");
    Row<TkxInspectorDBSpinRow>(Common, "RowAge", "年龄", "年龄");
    Row<TkxInspectorDBCalcRow>(Common, "RowHeight", "身高", "身高");
    auto* Pick = Row<TkxInspectorDBPickRow>(Common, "RowSide", "阵营", "阵营");
    // The sides stored in both records are among these choices.
    for (const char* S : {"贾府", "薛家", "史家", "王家"}) Pick->Items()->Add(A(S));
    auto* Img = Row<TkxInspectorDBImageRow>(Common, "RowIcon", "图标", "图标");
    Img->SetImages(FImages.get());
    // Image indexes, values and descriptions are parallel lists, so they must keep the same length
    // and order. The first record stores 1, which matches image 1 and the second description, 绿.
    for (const char* S : {"0", "1", "2"}) {
      Img->ImageIndexes()->Add(S);
      Img->Values()->Add(S);
    }
    for (const char* S : {"红", "绿", "蓝"}) Img->Descriptions()->Add(A(S));
    Row<TkxInspectorDBPopupRow>(Common, "RowHome", "住处", "住处");
    Row<TkxInspectorDBMemoRow>(More, "RowAbout", "简介", "简介 一个很长的标题");
    Row<TkxInspectorDBTimeRow>(More, "RowRise", "起床", "起床");
    Row<TkxInspectorDBCurrencyRow>(More, "RowWealth", "财产", "财产");
    Row<TkxInspectorDBHyperLinkRow>(More, "RowPage", "主页", "主页");
    auto* Mru = Row<TkxInspectorDBMRURow>(More, "RowSaying", "口头禅", "口头禅");
    for (const char* S : {"罢了", "也罢"}) Mru->Items()->Add(A(S));
    Row<TkxInspectorDBButtonRow>(More, "RowNote", "备注", "备注");
    Row<TkxInspectorBlobRow>(More, "RowPhoto", "照片", "照片");
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  std::vector<std::string> Files() override { return {FFile}; }
  // The row and its part under a point: a font, a divider moved or a row
  // hidden put another row or part there.
  std::string ZoneAt(int X, int Y) override {
    // Without a window there is nothing to hit, and the zone is empty.
    if (!FInsp->HandleAllocated()) return {};
    TkxInspectorHitInfo H;
    FInsp->GetHitInfo(FInsp->ScreenToClient(TPoint(X, Y)), H);
    // The cast gives null when the point is on no node or on one of another type.
    auto* Node = dynamic_cast<TkxInspectorRowNode*>(H.Node);
    // The component name is preferred because it stays with the row when others are hidden or
    // moved. Without a row, the index from the hit test takes its place. This local Row hides the
    // member template of the same name.
    const std::string Row = Node && Node->Row ? AnsiToUtf8(Node->Row->Name()) : std::to_string(H.AbsoluteIndex);
    return "row " + Row + " part " + std::to_string(int(H.HitCode));
  }
  std::vector<TExpAllowed> Allowed() override {
    return ExpBadValueTyped("a text typed into a number, currency, date, time or phone row");
  }
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // The rows are named components, so a step can address them just like the inspector itself.
    // Each property appears with two values, so a row that was hidden or made read-only can be
    // brought back by a later step.
    static const char* const kProps[][3] = {
        {"RowName", "Caption", "名字(&N)"},   {"RowName", "Caption", "一个非常非常长的名字标题"},
        {"RowCommon", "Caption", "公共"},     {"RowCommon", "Caption", "Common"},
        {"RowAge", "ReadOnly", "True"},       {"RowAge", "ReadOnly", "False"},
        {"RowPhone", "Visible", "False"},     {"RowPhone", "Visible", "True"},
        {"Insp", "Font.Size", "12"},          {"Insp", "Font.Size", "9"},
        {"Insp", "Font.Style", "[fsBold]"},   {"Insp", "Font.Style", "[]"},
        {"Insp", "Color", "clInfoBk"},        {"Insp", "Color", "clWindow"},
        {"Insp", "DividerPos", "200"},        {"Insp", "DividerPos", "90"},
        {"Insp", "Enabled", "False"},         {"Insp", "Enabled", "True"},
    };
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    TExpStep S;
    S.Kind = "prop";
    S.Args = {P[0], P[1], P[2]};
    Out.push_back({S, 5});
    // Both statements write to record 1. The first changes a text and a number together, the
    // second only the memo. Running one again stores the same values.
    static const char* const kSql[] = {
        "UPDATE people SET 名字 = '改过的', 年龄 = 30 WHERE id = 1",
        "UPDATE people SET 简介 = '外来' WHERE id = 1",
    };
    TExpStep Q;
    Q.Kind = "sql";
    Q.Args = {"0", kSql[Ctx.Below(int(std::size(kSql)))]};
    Out.push_back({Q, 1});
  }

 private:
  // A category is an ordinary row with no field name, marked as a category, so it carries only a
  // caption. The name set here is the one the property steps use.
  TkxInspectorRow* Category(const char* Name, const char* Caption) {
    TkxInspectorRow* R = FInsp->AddRow(TkxInspectorDBRow::StaticClass());
    R->SetName(Name);
    R->SetCaption(A(Caption));
    R->SetIsCategory(true);
    return R;
  }
  template <class T>
  T* Row(TkxInspectorRow* Parent, const char* Name, const char* Field, const char* Caption) {
    // AddRow returns the base type, but it was asked for T's own class, so the static cast matches
    // the object made. T must offer SetFieldName.
    auto* R = static_cast<T*>(FInsp->AddRow(T::StaticClass()));
    R->SetName(Name);
    R->SetFieldName(A(Field));
    R->SetCaption(A(Caption));
    // AddRow knows nothing of the parent, so the row is moved under its category afterwards. The
    // typed pointer is returned so that the caller can go on with settings of that kind, such as
    // the edit mask or the pick items.
    R->Node()->MoveTo(Parent->Node(), iamAddChild);
    return R;
  }
  std::string FFile;
  TForm* FForm = nullptr;
  TkxDBInspector* FInsp = nullptr;
  // The host owns the images, and the image row is given only a bare pointer to them.
  std::unique_ptr<TCustomImageList> FImages;
};

}  // namespace

std::unique_ptr<TExpHost> MakeDbInspectorHost() { return std::make_unique<TDbInspectorHost>(); }
