// The program's own windows as their shipped descriptions build them, each
// opened the way the author opens it: the tab containers and their panels,
// the bars with the place they dock at and the items they hold, the page
// controls' pages and the property panes' rows in their groups. A change to a
// description that drops or moves any of these fails here.
#include <functional>
#include <string>
#include <vector>

#include "app/designwindow.h"
#include "app/libreplace.h"
#include "app/narrativewindow.h"
#include "app/storydesign.h"
#include "app/tests/storytest.h"
#include "app/templatewindow.h"
#include "bars/kxbaritems.h"
#include "bars/kxbaritemsext.h"
#include "docking/kxdockcontrol.h"
#include "docking/kxdockpanel.h"
#include "inspector/kxdbinsp.h"
#include "pagecontrol/uxpagecontrol.h"

namespace {

std::string Text(const AnsiString& S) { return AnsiToUtf8(S); }

std::string LinksText(TkxBarItemLinks* Links);

// A bar item: its caption, the control it hosts ("=Name"), its image ("[n]")
// and the items of a sub-menu in brackets.
std::string ItemText(TkxBarItem* Item) {
  std::string s = Text(Item->Caption());
  if (auto* c = dynamic_cast<TkxBarControlContainerItem*>(Item))
    s += "=" + (c->Control() ? Text(c->Control()->Name()) : std::string("?"));
  else if (Item->ImageIndex() >= 0)
    s += "[" + std::to_string(Item->ImageIndex()) + "]";
  if (TkxBarItemLinks* sub = Item->SubItemLinks()) s += "(" + LinksText(sub) + ")";
  return s;
}

// The items of a bar or sub-menu in order, "|" where a group begins; only
// the window's own items, which have names (not the ones the bars add at run
// time, such as a maximised child's system menu).
std::string LinksText(TkxBarItemLinks* Links) {
  std::string s;
  for (int i = 0; i < Links->Count(); ++i) {
    TkxBarItemLink* l = Links->Items(i);
    if (!l->Item() || l->Item()->Name().empty()) continue;
    if (!s.empty()) s += l->BeginGroup() ? " | " : " ";
    s += ItemText(l->Item());
  }
  return s;
}

const char* StyleName(TkxBarDockingStyle Style) {
  switch (Style) {
    case dsLeft: return "left";
    case dsTop: return "top";
    case dsRight: return "right";
    case dsBottom: return "bottom";
    default: return "floating";
  }
}

// Where a bar is: at an edge of the window, or at an edge of the panel that
// holds its dock control.
std::string BarPlace(TkxBar* Bar) {
  if (TkxBarDockControl* d = Bar->DockControl()) {
    for (TControl* c = d; c; c = c->Parent())
      if (auto* p = dynamic_cast<TkxDockPanel*>(c))
        return std::string(StyleName(Bar->DockedDockingStyle())) + " of " + Text(p->Caption());
    return std::string(StyleName(Bar->DockedDockingStyle())) + " of " + Text(d->Name());
  }
  return StyleName(Bar->DockingStyle());
}

std::string PanelText(TkxDockPanel* P) {
  return Text(P->Caption()) + (P->ImageIndex() >= 0 ? "(" + std::to_string(P->ImageIndex()) + ")" : "");
}

// An inspector node: its row's caption and field, and its children in brackets.
std::string NodeText(TkxInspectorNode* N) {
  auto* rn = dynamic_cast<TkxInspectorRowNode*>(N);
  std::string s = "?";
  if (rn && rn->Row) {
    s = Text(rn->Row->Caption());
    const std::string field = Text(rn->Row->FieldName());
    if (!field.empty()) s += " " + field;
  }
  if (N->Count() > 0) {
    s += "(";
    for (int i = 0; i < N->Count(); ++i) s += (i ? ", " : "") + NodeText(N->Items(i));
    s += ")";
  }
  return s;
}

// The structure of a window, one line for each tab container, loose dock
// panel, bar, page control and inspector, in the order of the components.
std::vector<std::string> Structure(TCustomForm* Form) {
  std::vector<std::string> r;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    if (auto* t = dynamic_cast<TkxTabContainerDockSite*>(c)) {
      std::string s = "tabs " + Text(t->Name()) + (t->AutoHide() ? " auto-hide" : "") +
                      (t->ShowCaption() ? "" : " without caption") + ":";
      for (int k = 0; k < t->ChildCount(); ++k)
        if (auto* p = dynamic_cast<TkxDockPanel*>(t->Children(k))) s += " " + PanelText(p);
      r.push_back(s);
    } else if (auto* p = dynamic_cast<TkxDockPanel*>(c)) {
      TkxCustomDockControl* parent = p->ParentDockControl();
      if (!dynamic_cast<TkxTabContainerDockSite*>(parent))
        r.push_back("panel " + PanelText(p) + " in " + (parent ? Text(parent->Name()) : std::string("nothing")));
    } else if (auto* m = dynamic_cast<TkxBarManager*>(c)) {
      for (int k = 0; k < m->Bars()->Count(); ++k) {
        TkxBar* b = m->Bars()->Items(k);
        std::string flags = std::string(b->IsMainMenu() ? ", main menu" : "") + (b->MultiLine() ? ", multi-line" : "") +
                            (b->WholeRow() ? ", whole row" : "");
        r.push_back("bar " + Text(b->Caption()) + " " + BarPlace(b) + flags + ": " + LinksText(b->ItemLinks()));
      }
    } else if (auto* pc = dynamic_cast<TuxPageControl*>(c)) {
      std::string s = "pages " + Text(pc->Name()) + ":";
      for (int k = 0; k < pc->PageCount(); ++k) {
        TuxTabSheet* t = pc->Pages(k);
        s += " " + Text(t->Caption()) + (t->ImageIndex() >= 0 ? "(" + std::to_string(t->ImageIndex()) + ")" : "");
      }
      r.push_back(s);
    } else if (auto* in = dynamic_cast<TkxDBInspector*>(c)) {
      std::string s = "rows " + Text(in->Name()) + ":";
      for (int k = 0; k < in->Count(); ++k) s += " " + NodeText(in->Items(k));
      r.push_back(s);
    }
  }
  return r;
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string s;
  for (const std::string& l : Lines) s += l + "\n";
  return s;
}

class WindowStructureTest : public StoryTest {};

// The rows shared by the property panes (the story window's, the design and
// template windows'): 公共 and 节点 with their field rows.
const std::string kCommonRows =
    "公共(顺序 tsortid, 名称 tname, 图标 timage, 库存 tlinktable, 路径 tlinkpath, 类型 ttype) "
    "节点(宽 tchartwidth, 高 tchartheight, 颜色 tchartcolor, 外形 tchartshape, 字体对齐 tchartchalign, "
    "图标对齐 tchartimalign, 顺序 tchartorder, 图标 tchartimage)";

struct TWindowCase {
  const char* Name;
  std::function<TCustomForm*()> Open;
  std::vector<std::string> Lines;
};

TEST_F(WindowStructureTest, EachShippedWindowHoldsItsPanelsBarsPagesAndRowGroups) {
  ASSERT_NE(Open(), nullptr);
  MainForm->SetBounds(0, 0, 1100, 750);
  Pump();
  const std::vector<TWindowCase> cases = {
      {"frame",
       []() -> TCustomForm* { return MainForm; },
       {"bar Main Menu left, main menu, multi-line, whole row: 文件(元库 | 打开 新建 | 退出) "
        "视图(叙述分子 设计分子 | 设计模板 叙事模板) 工程(设置 查找 复制) "
        "帮助(重叠[18] 水平[19] 垂直[20] 所有最小化 排列 背景最小化 | 标准样式 .Net样式 Office样式 XP样式 关于)"}},
      {"story window",
       [this]() -> TCustomForm* { return W; },
       {"tabs mainTabContainerDockSite without caption: 文本 设计 资料 图形 模型",
        "tabs bottomTabContainerDockSite auto-hide: 1当前设计 2设计 3模式 4叙述 查找",
        "tabs leftTabContainerDockSite auto-hide: 小说 设计 模式 属性 叙述",  //
        "rows kxDBInspector: " + kCommonRows,
        "bar leftToolbar top of 小说: 新建(新建 别名 故事设计) 目录=kxLookupTreeView4 场景=CheckBox1",
        "bar ContectToobar top of 文本: 上一个节点[6] 下一个节点[5] 顺序=DBEdit1 | 名称=DBEdit2 保存[2] "
        "背景=BackColorBox | 字体=FontColorBox | 查找 查找",
        "bar 图形 top of 图形: 设计 保存 图形=showGrapgh",  //
        "bar 目录2 top of 设计: 目录=kxLookupTreeView2",
        "bar 目录3 top of 模式: 目录=kxLookupTreeView5",  //
        "bar 叙述 top of 叙述: 目录=memTree"}},
      {"design-element window",
       [this]() -> TCustomForm* { return OpenedBy<TSystemModuleForm>(MainForm->SystemModule); },
       {"tabs leftTabContainerDockSite: 设计(6) 属性(3)",  //
        "rows kxDBInspector: " + kCommonRows,
        "tabs mainTabContainerDockSite without caption: 文本(0) 图形 模型 叙述",
        "bar LeftTree top of 设计: 目录=kxLookupTreeView1",
        "bar RightToolBar top of 图形: 设计器 保存 | 显示图形=showGrapgh"}},
      {"narrative-element window",
       [this]() -> TCustomForm* { return OpenedBy<TMetaDataForm>(MainForm->N4); },
       {"tabs mainTabContainerDockSite without caption: 文本 图形 模型",
        "tabs leftTabContainerDockSite: 叙述(6) 属性(3)",
        "rows kxDBInspector: 公共(顺序 tsortid, 名称 tname, 图标 timage, 类型 ttype) "
        "节点(宽 tchartwidth, 高 tchartheight, 颜色 tchartcolor, 外形 tchartshape, 字体对齐 tchartchalign, "
        "图标对齐 tchartimalign, 顺序 tchartorder, 图标 tchartimage)",
        "bar LeftToolbar top of 叙述: 目录=TableAlisTree",  //
        "bar 图形 top of 图形: 设计 保存[2] | 图形=showGrapgh"}},
      {"template window",
       [this]() -> TCustomForm* { return OpenedBy<TStoryDesigner>(MainForm->StoryDesignMenu); },
       {"tabs leftMainTabContainer without caption: 文本(0) 图形 模型 叙述",  //
        "tabs leftTabContainer: 目录(6) 属性(3)",
        "rows leftkxDBInspector: " + kCommonRows,
        "tabs rightMainTabContainer without caption: 文本(0) 图形 模型",
        "tabs rightTabContainer: 模板(6) 属性(3)",  //
        "rows rightDBInspector: " + kCommonRows,
        "bar LeftToolbar top of 目录: 目录=LibRegionTree",
        "bar LeftGraphics top of 图形: 设计 保存[2] | 显示图形=showGrapgh1",
        "bar rightToolBar top of 模板: 目录=kxLookupTreeView1",
        "bar RightGraphics top of 图形: 设计 保存[2] | 显示图形=showGrapgh2"}},
      {"story design window",
       [this]() -> TCustomForm* {
         // "故事设计" of the story window's "新建" menu
         return OpenedBy<TStoryModuleDesigner>(W->kxBarManager1->ItemByName("kxBarButtonStoryDesign"));
       },
       {"pages uxPageControl1: 库(0) 设计(1)",
        "tabs LibTabContainer without caption: 目录(6) 属性(3) 文本(0) 图形 模型 叙述",
        "rows leftkxDBInspector1: " + kCommonRows,
        "tabs TemplateTabContainer without caption: 目录(6) 属性(3) 文本(0) 图形 模型 叙述",
        "rows leftkxDBInspector2: " + kCommonRows.substr(0, kCommonRows.size() - 1) +
            ", Not used(tparent11 tparent11, tparent15 tparent15, tparent16 tparent16, tparent17 tparent17))",
        "tabs NovelMainContainer without caption: 文本 设计(0) 图形 模型",
        "tabs NovelTreeContainer without caption: 目录(6) 属性(3)",
        "rows rightDBInspector1: " + kCommonRows,
        "bar LeftToolBar1 top of 目录: 目录=libTree",
        "bar LeftToolBar2 top of 目录: 目录=storyTree",
        "bar RightText top of 设计: 场景=CheckBox1 场景 顺序=DBEdit1 名称=DBEdit2",
        "bar LeftGraph1 top of 图形: 设计 保存 显示图形=showGrapgh1",
        "bar LeftGraph2 top of 图形: 设计 保存 显示图形=CheckBox5",
        "bar RightGraph1 top of 图形: 设计 保存 显示图形=showGrapgh2"}},
      {"library-wide replace window",
       [this]() -> TCustomForm* { return OpenedBy<TSearchallForm>(MainForm->kxBarButton10); },
       {"tabs kxTabContainerDockSite1 without caption: 查找 替换"}},
  };
  for (const TWindowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomForm* f = c.Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Joined(Structure(f)), Joined(c.Lines));
  }
}

}  // namespace
