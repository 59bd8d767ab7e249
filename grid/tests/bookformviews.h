// The books and chapters grid of the book form, built in code in the order a
// programmer builds it: books with a lookup column and footer sums, chapters
// as their detail level, and, where the file has them, the chapters'
// sections as a third level. The benchmark, the tests that must paint what it
// paints and the form the desktop walk drives (explore/bookform) build it
// here, so they stay alike.
#pragma once
#include <string>

#include "grid/uxgrid.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxlookupcombobox.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

struct TBookFormViews {
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* Books = nullptr;
  TuxGridDBTableView* Chapters = nullptr;
  TuxGridLevel* ChapterLevel = nullptr;
};

inline TBookFormViews BuildBookFormViews(TForm* Form, TDataSource* BookSource, TDataSource* ChapterSource,
                                         TDataSource* KindSource) {
  TBookFormViews V;
  V.Grid = NewObject<TuxGridControl>(Form);
  V.Grid->SetParent(Form);
  V.Grid->SetAlign(alClient);
  TuxGridDBTableView* Books = V.Books = NewObject<TuxGridDBTableView>(Form);
  Books->SetControl(V.Grid);
  Books->OptionsView()->SetFooter(true);
  Books->OptionsView()->SetGroupByBox(true);
  Books->OptionsView()->SetNavigator(true);
  Books->FilterBox()->SetVisible(fvAlways);
  Books->DataController()->SetKeyFieldNames("id");
  Books->DataController()->SetDataSource(BookSource);
  for (const char* Name : {"id", "标题", "作者", "日期", "价格", "库存", "已读", "分类"}) {
    TuxGridDBColumn* C = Books->CreateColumn();
    C->SetCaption(Utf8ToAnsi(Name));
    C->DataBinding()->SetFieldName(Utf8ToAnsi(Name));
  }
  TuxGridDBColumn* Kind = Books->Columns(7);
  Kind->SetPropertiesClassName("TuxLookupComboBoxProperties");
  auto* Lookup = static_cast<TuxLookupComboBoxProperties*>(Kind->GetProperties());
  Lookup->SetListSource(KindSource);
  Lookup->SetKeyFieldNames("id");
  Lookup->SetListFieldNames(Utf8ToAnsi("名称"));
  Books->Columns(4)->Summary()->SetFooterKind(skSum);
  Books->Columns(0)->Summary()->SetFooterKind(skCount);
  TuxGridLevel* Level = V.Grid->RootLevel()->Add();
  Level->SetGridView(Books);

  TuxGridDBTableView* Chapters = V.Chapters = NewObject<TuxGridDBTableView>(Form);
  Chapters->SetControl(V.Grid);
  Chapters->DataController()->SetKeyFieldNames("id");
  Chapters->DataController()->SetDetailKeyFieldNames(Utf8ToAnsi("书id"));
  Chapters->DataController()->SetMasterKeyFieldNames("id");
  Chapters->DataController()->SetDataSource(ChapterSource);
  for (const char* Name : {"序号", "章名"}) {
    TuxGridDBColumn* C = Chapters->CreateColumn();
    C->SetCaption(Utf8ToAnsi(Name));
    C->DataBinding()->SetFieldName(Utf8ToAnsi(Name));
  }
  V.ChapterLevel = Level->Add();
  V.ChapterLevel->SetGridView(Chapters);
  return V;
}

// The whole form over a file of books (书), categories (分类表) and chapters
// (章): the connection, the tables (the chapters ordered on their book by the
// data set's Sort), their sources and the grid, the data sets opened last, as
// a loaded form opens them. With Sections, the sections (节: id, 章id, 序号,
// 节名) are a level under the chapters, built as the chapters' level is under
// the books. Everything is owned by Form.
struct TBookForm : TBookFormViews {
  TADOTable* BookTable = nullptr;
  TuxGridDBTableView* Sections = nullptr;
};

// The book file's connection, and its tables and data sources, all owned by
// the form: what either way of building the form starts from.
struct TBookFormFile {
  TForm* Form;
  TADOConnection* Conn;
  TBookFormFile(TForm* AForm, const std::string& File) : Form(AForm), Conn(NewObject<TADOConnection>(AForm)) {
    Conn->LoginPrompt = false;
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File);
  }
  TADOTable* Table(const char* Name) const {
    auto* T = NewObject<TADOTable>(Form);
    T->SetConnection(Conn);
    T->SetTableName(Utf8ToAnsi(Name));
    return T;
  }
  TDataSource* Source(TDataSet* D) const {
    auto* S = NewObject<TDataSource>(Form);
    S->SetDataSet(D);
    return S;
  }
};

inline TBookForm OpenBookForm(TForm* Form, const std::string& File, bool Sections = false) {
  const TBookFormFile Db(Form, File);
  TADOTable* BookTable = Db.Table("书");
  TADOTable* Kinds = Db.Table("分类表");
  TADOTable* ChapterTable = Db.Table("章");
  ChapterTable->SetSort(Utf8ToAnsi("书id, 序号"));
  TDataSource* KindSource = Db.Source(Kinds);
  TDataSource* BookSource = Db.Source(BookTable);
  TDataSource* ChapterSource = Db.Source(ChapterTable);
  TBookForm F;
  static_cast<TBookFormViews&>(F) = BuildBookFormViews(Form, BookSource, ChapterSource, KindSource);
  F.BookTable = BookTable;
  TADOTable* SectionTable = nullptr;
  if (Sections) {
    SectionTable = Db.Table("节");
    SectionTable->SetSort(Utf8ToAnsi("章id, 序号"));
    TuxGridDBTableView* V = F.Sections = NewObject<TuxGridDBTableView>(Form);
    V->SetControl(F.Grid);
    V->DataController()->SetKeyFieldNames("id");
    V->DataController()->SetDetailKeyFieldNames(Utf8ToAnsi("章id"));
    V->DataController()->SetMasterKeyFieldNames("id");
    V->DataController()->SetDataSource(Db.Source(SectionTable));
    for (const char* Name : {"序号", "节名"}) {
      TuxGridDBColumn* C = V->CreateColumn();
      C->SetCaption(Utf8ToAnsi(Name));
      C->DataBinding()->SetFieldName(Utf8ToAnsi(Name));
    }
    F.ChapterLevel->Add()->SetGridView(V);
  }
  Kinds->Open();
  ChapterTable->Open();
  if (SectionTable) SectionTable->Open();
  BookTable->Open();
  return F;
}

// The same form built in the order a programmer writes it from the
// components' documentation: the connection and the tables opened first,
// the books' columns made by the view from the open data set and then set
// one by one (widths, a date, a currency, a check box and the category's
// lookup), the chapters' view made the same way and added as the detail
// level, then the navigator, the group-by box, the indicator, the filter
// bar and, last, the footer's sum and count. Everything is owned by Form.
// Phase, when given, is told as each part is done.
inline TBookForm OpenBookFormNaturally(TForm* Form, const std::string& File, void (*Phase)(const char*) = nullptr) {
  auto Done = [Phase](const char* What) {
    if (Phase) Phase(What);
  };
  const TBookFormFile Db(Form, File);
  TADOTable* BookTable = Db.Table("书");
  TADOTable* Kinds = Db.Table("分类表");
  TADOTable* ChapterTable = Db.Table("章");
  ChapterTable->SetSort(Utf8ToAnsi("书id, 序号"));
  BookTable->Open();
  Kinds->Open();
  ChapterTable->Open();
  Done("tables opened");
  TDataSource* BookSource = Db.Source(BookTable);
  TDataSource* KindSource = Db.Source(Kinds);
  TDataSource* ChapterSource = Db.Source(ChapterTable);

  TBookForm F;
  F.BookTable = BookTable;
  F.Grid = NewObject<TuxGridControl>(Form);
  F.Grid->SetParent(Form);
  F.Grid->SetAlign(alClient);
  TuxGridLevel* Level = F.Grid->RootLevel()->Add();
  TuxGridDBTableView* Books = F.Books = NewObject<TuxGridDBTableView>(Form);
  Books->SetControl(F.Grid);
  Level->SetGridView(Books);
  Books->DataController()->SetDataSource(BookSource);
  Done("books' data source set");
  Books->DataController()->SetKeyFieldNames("id");
  Done("books' key set");
  Books->DataController()->CreateAllItems();
  Done("books' columns made");
  auto Column = [&](const char* Name) { return Books->GetColumnByFieldName(Utf8ToAnsi(Name)); };
  Column("id")->SetWidth(60);
  Column("标题")->SetWidth(180);
  Column("作者")->SetWidth(80);
  Column("日期")->SetWidth(90);
  Column("日期")->SetPropertiesClassName("TuxDateEditProperties");
  Column("价格")->SetWidth(80);
  Column("价格")->SetPropertiesClassName("TuxCurrencyEditProperties");
  Column("库存")->SetWidth(60);
  Column("已读")->SetWidth(50);
  Column("已读")->SetPropertiesClassName("TuxCheckBoxProperties");
  TuxGridDBColumn* Kind = Column("分类");
  Kind->SetWidth(80);
  Kind->SetPropertiesClassName("TuxLookupComboBoxProperties");
  auto* Lookup = static_cast<TuxLookupComboBoxProperties*>(Kind->GetProperties());
  Lookup->SetListSource(KindSource);
  Lookup->SetKeyFieldNames("id");
  Lookup->SetListFieldNames(Utf8ToAnsi("名称"));
  Done("books' columns set");

  TuxGridDBTableView* Chapters = F.Chapters = NewObject<TuxGridDBTableView>(Form);
  Chapters->SetControl(F.Grid);
  Chapters->DataController()->SetDataSource(ChapterSource);
  Chapters->DataController()->CreateAllItems();
  Done("chapters' columns made");
  Chapters->DataController()->SetKeyFieldNames("id");
  Chapters->DataController()->SetDetailKeyFieldNames(Utf8ToAnsi("书id"));
  Chapters->DataController()->SetMasterKeyFieldNames("id");
  Level->Add()->SetGridView(Chapters);
  Done("detail level added");

  Books->OptionsView()->SetNavigator(true);
  Books->OptionsView()->SetGroupByBox(true);
  Books->OptionsView()->SetIndicator(true);
  Books->FilterBox()->SetVisible(fvAlways);
  Books->OptionsView()->SetFooter(true);
  Column("价格")->Summary()->SetFooterKind(skSum);
  Column("id")->Summary()->SetFooterKind(skCount);
  Done("options and footer set");
  return F;
}

// A small file of the benchmark's shape for the tests: 600 books in five
// categories, one to three chapters each, stored out of order.
inline const char* const kBookFormTestSql =
    "CREATE TABLE 分类表 (id INTEGER PRIMARY KEY, 名称 TEXT(20));"
    "INSERT INTO 分类表 (id, 名称) VALUES (1,'小说'),(2,'散文'),(3,'诗歌'),(4,'历史'),(5,'传记');"
    "CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, "
    "库存 INTEGER, 已读 BOOLEAN, 分类 INTEGER REFERENCES 分类表(id));"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 600) "
    "INSERT INTO 书 SELECT i, '春之歌第' || i || '卷', substr('鲁迅老舍巴金冰心', 1 + (i % 4) * 2, 2), "
    "date('2000-01-01', '+' || ((i * 37) % 9000) || ' days'), round(10 + ((i * 7919) % 9000) / 100.0, 2), "
    "(i * 13) % 500, (i % 3 = 0), 1 + (i * 17) % 5 FROM n;"
    "CREATE TABLE 章 (id INTEGER PRIMARY KEY, 书id INTEGER REFERENCES 书(id), 序号 INTEGER, 章名 TEXT(40));"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 600), k(j) AS (VALUES (1),(2),(3)) "
    "INSERT INTO 章 (书id, 序号, 章名) SELECT i, j, '第' || j || '章' FROM n, k WHERE j <= 1 + i % 3 "
    "ORDER BY (i * 7919 + j * 104729) % 1009;";
