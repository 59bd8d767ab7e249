// The books and chapters grid of the book form, built in code in the order a
// programmer builds it: books with a lookup column and footer sums, chapters
// as their detail level. The benchmark and the tests that must paint what it
// paints build it here, so the two stay alike.
#pragma once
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
  Level->Add()->SetGridView(Chapters);
  return V;
}
