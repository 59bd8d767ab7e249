// The tree view window class driven by its messages and by synthetic input on
// the headless backend: insertion, deletion, expanding, every next-item code,
// sorting, hit testing, label editing, notification order, custom draw.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>
#include "platform/backend/headless/headless.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/stdwnd.h"
#include "platform/gdi/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/tests/rtltest.h"
#include "platform/win/system.h"
#include "platform/win/winuser.h"

namespace {

// One WM_NOTIFY as the host window received it. HostProc fills oldItem and newItem for the codes
// it unpacks and leaves them null for others; a label edit puts its item into newItem. The text is
// a copy, so a note stays readable after the control's own buffer is gone.
struct Note {
  UINT code;
  UINT action;
  HTREEITEM oldItem, newItem;
  std::string text;  // label-edit text ("<null>" when none)
};

// The state that HostProc and the test bodies share. A window procedure gets no pointer to the
// running test, so there is a single static instance, which the fixture replaces with an empty one
// before and after each test. A code without an entry in answers is answered with 0, which lets
// the control carry on.
struct Host {
  std::vector<Note> notes;
  std::map<UINT, LRESULT> answers;
  std::function<LRESULT(NMHDR*)> hook;  // consulted first when set
  static Host& Get() {
    static Host h;
    return h;
  }
};

// Plays the parent window that the tree reports to. It unpacks the notification by its code,
// records it, and then answers from the hook or the answers map. The note goes in before the hook
// runs, so notifications caused from inside a hook stand after the one that triggered it.
LRESULT HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(l);
    Host& host = Host::Get();
    Note n{hdr->code, 0, nullptr, nullptr, {}};
    switch (hdr->code) {
      case TVN_SELCHANGINGA:
      case TVN_SELCHANGEDA:
      case TVN_ITEMEXPANDINGA:
      case TVN_ITEMEXPANDEDA:
      case TVN_DELETEITEMA:
      case TVN_BEGINDRAGA:
      case TVN_BEGINRDRAGA: {
        // These codes carry an NMTREEVIEW. Which item matters depends on the code: a selection
        // change uses both, a deletion reports the old one, and expanding and dragging report the
        // new one.
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(l);
        n.action = nm->action;
        n.oldItem = nm->itemOld.hItem;
        n.newItem = nm->itemNew.hItem;
        break;
      }
      case TVN_BEGINLABELEDITA:
      case TVN_ENDLABELEDITA: {
        auto* di = reinterpret_cast<NMTVDISPINFOA*>(l);
        n.newItem = di->item.hItem;
        // A cancelled edit arrives with a null text pointer. The marker keeps that apart from an
        // edit that ended with an empty label.
        n.text = di->item.pszText ? di->item.pszText : "<null>";
        break;
      }
      default: break;
    }
    // Custom draw and display requests come with painting and reading, so their number depends on
    // how often the tree redraws. Leaving them out lets the tests compare whole sequences of codes
    // exactly.
    if (hdr->code != NM_CUSTOMDRAW && hdr->code != TVN_GETDISPINFOA) host.notes.push_back(n);
    // Once a hook is set its result is final, even when it is 0; the answers map is then not
    // looked at.
    if (host.hook) return host.hook(hdr);
    auto a = host.answers.find(hdr->code);
    return a == host.answers.end() ? 0 : a->second;
  }
  return DefWindowProcA(h, m, w, l);
}

// Gives each test a fresh host window with one tree inside it, and helpers that talk to the tree
// through its messages. Coordinates passed to and returned by the helpers are client coordinates
// of the tree, except for the result of Screen.
class TreeViewTest : public ::testing::Test {
 protected:
  HeadlessBackend* hb = nullptr;
  HWND host = nullptr, tv = nullptr;

  void SetUp() override {
    // The backend has to be in place before a window is made, and the window classes have to be
    // registered before CreateWindowExA can find them by name.
    hb = &HeadlessBackend::Install();
    PvResetWindowManager();
    hb->Reset();
    RegisterStandardWindowClasses();
    InitCommonControls();
    WNDCLASSEXA wc;
    // SetUp runs once per test in the same process, so the class is registered only when the
    // lookup does not find it.
    if (!GetClassInfoExA(nullptr, "TVHost", &wc)) {
      WNDCLASSEXA c;
      c.lpfnWndProc = HostProc;
      // A class background may be a system colour index plus one in place of a real brush handle.
      c.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1));
      c.lpszClassName = "TVHost";
      RegisterClassExA(&c);
    }
    // Emptied before the windows exist, so whatever they send while being created meets no hook or
    // answer from an earlier test.
    Host::Get() = Host{};
    host = CreateWindowExA(0, "TVHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 320, 300, nullptr,
                           nullptr, nullptr, nullptr);
    // Several tests rest on these styles: top-level items have a button column because of
    // TVS_LINESATROOT together with TVS_HASBUTTONS, and labels can be edited because of
    // TVS_EDITLABELS.
    tv = Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
    PvProcessMessages();
  }
  void TearDown() override {
    // This comes before the windows are torn down. Hooks capture locals of the test body by
    // reference, and those are gone by now, so a notification sent during the teardown must not
    // reach a hook.
    Host::Get() = Host{};
    PvResetWindowManager();
    hb->Reset();
  }
  HWND Create(DWORD style, int h = 200) {
    HWND w = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, h, host,
                             reinterpret_cast<HMENU>(std::intptr_t(7)), nullptr, nullptr);
    // The negative height asks for characters 12 pixels high rather than a cell of that height.
    // The fixed font keeps label widths the same for all tests that measure or click on labels.
    HFONT f = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, PV_FIXED_FONT_NAME);
    SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
    return w;
  }
  // Inserts one item through the insert message and returns its handle, or null when the tree
  // refuses the parent or the position. The mask names just text and param, so the other item
  // fields are not read.
  HTREEITEM Add(HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, LPARAM param = 0) {
    TVINSERTSTRUCTA is;
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = TVIF_TEXT | TVIF_PARAM;
    is.item.pszText = const_cast<char*>(text);
    is.item.lParam = param;
    return TreeView_InsertItem(tv, &is);
  }
  // Reads the label back through the tree. A handle that no longer names an item gives
  // "<invalid>", which tests also use to find out whether an item is still alive.
  std::string Text(HTREEITEM h) {
    char buf[256] = {};
    TVITEMA it;
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    if (!TreeView_GetItem(tv, &it)) return "<invalid>";
    return buf;
  }
  // The mask takes in all the state bits, so callers pick the ones they want with &.
  UINT State(HTREEITEM h) { return TreeView_GetItemState(tv, h, 0xFFFF); }
  // The texts of the children of `parent` in order.
  std::string Kids(HTREEITEM parent) {
    // One level only: grandchildren are not listed, and an item without children gives an empty
    // string. TVI_ROOT lists the top level.
    std::string s;
    for (HTREEITEM c = TreeView_GetChild(tv, parent); c; c = TreeView_GetNextSibling(tv, c)) {
      if (!s.empty()) s += ",";
      s += Text(c);
    }
    return s;
  }
  // The codes in order of arrival, focus notices included. Comparing the whole list also proves
  // that nothing else was sent.
  std::vector<UINT> Codes() {
    std::vector<UINT> r;
    for (auto& n : Host::Get().notes) r.push_back(n.code);
    return r;
  }
  // The notifications without the focus notices.
  std::vector<Note> TvNotes() {
    // Opening and closing a label editor moves the focus between the tree and the editor, so a
    // test that counts the notifications of an edit would otherwise count these notices too.
    std::vector<Note> r;
    for (auto& n : Host::Get().notes)
      if (n.code != NM_SETFOCUS && n.code != NM_KILLFOCUS) r.push_back(n);
    return r;
  }
  void ClearNotes() { Host::Get().notes.clear(); }
  // The last argument asks for the rectangle of the text alone, not the whole row. It is a
  // snapshot: expanding, collapsing or scrolling moves rows, so it has to be read again
  // afterwards.
  RECT LabelRect(HTREEITEM h) {
    RECT r;
    EXPECT_TRUE(TreeView_GetItemRect(tv, h, &r, TRUE));
    return r;
  }
  // Synthetic mouse input is given in screen coordinates, while item rectangles are relative to
  // the tree's client area.
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(tv, &p);
    return p;
  }
  // The click is queued input; pumping the messages here means its notifications have been
  // recorded by the time the caller looks.
  void ClickAt(int x, int y, HeadlessBackend::Button b = HeadlessBackend::Left) {
    POINT p = Screen(x, y);
    hb->Click(p.x, p.y, b);
    PvProcessMessages();
  }
};

// Tree used by several tests:
//   A (A1, A2 (A2a)), B, C
struct Sample {
  HTREEITEM A, A1, A2, A2a, B, C;
};

// The top level grows as b; a,b; a,b,d; a,b,c,d. B2 then lands between b and c, because without
// case b is a prefix of b2 and so sorts before it.
TEST_F(TreeViewTest, InsertPositionsAndInvalidArguments) {
  HTREEITEM b = Add(TVI_ROOT, "b");
  HTREEITEM a = Add(TVI_ROOT, "a", TVI_FIRST);
  Add(TVI_ROOT, "d", TVI_LAST);
  Add(TVI_ROOT, "c", b);          // after a sibling
  Add(TVI_ROOT, "B2", TVI_SORT);  // sorted among siblings, without case
  EXPECT_EQ(Kids(TVI_ROOT), "a,b,B2,c,d");
  EXPECT_EQ(TreeView_GetCount(tv), 5u);

  HTREEITEM child = Add(a, "x");
  EXPECT_EQ(Add(TVI_ROOT, "bad", child), nullptr) << "insert-after item under another parent";
  TreeView_DeleteItem(tv, child);
  EXPECT_EQ(Add(child, "orphan"), nullptr) << "stale parent handle";
  EXPECT_EQ(Text(child), "<invalid>");
  EXPECT_EQ(TreeView_InsertItem(tv, nullptr), nullptr);
  // a new item never takes the handle of a deleted one
  HTREEITEM again = Add(TVI_ROOT, "e");
  EXPECT_NE(again, child);
  EXPECT_EQ(Text(child), "<invalid>") << "a stale handle finds no item, also once its place is taken";
  EXPECT_EQ(Text(again), "e");
  // Five top-level items, then x added and deleted again, three refused insertions that add
  // nothing, and e as the sixth.
  EXPECT_EQ(TreeView_GetCount(tv), 6u);
}

// A is expanded and A2 is not, so the shown rows are A, A1, A2, B, C, and A2a exists but is
// hidden. The visible codes follow those rows; the others follow the structure whatever is
// expanded.
TEST_F(TreeViewTest, EveryNextItemCode) {
  Sample s;
  s.A = Add(TVI_ROOT, "A");
  s.A1 = Add(s.A, "A1");
  s.A2 = Add(s.A, "A2");
  s.A2a = Add(s.A2, "A2a");
  s.B = Add(TVI_ROOT, "B");
  s.C = Add(TVI_ROOT, "C");
  TreeView_Expand(tv, s.A, TVE_EXPAND);
  TreeView_SelectItem(tv, s.A1);
  TreeView_SelectDropTarget(tv, s.B);
  struct Case {
    const char* name;
    UINT code;
    HTREEITEM from;
    HTREEITEM want;
  } cases[] = {
      {"root", TVGN_ROOT, nullptr, s.A},
      {"next", TVGN_NEXT, s.A, s.B},
      {"next of last", TVGN_NEXT, s.C, nullptr},
      {"previous", TVGN_PREVIOUS, s.B, s.A},
      {"previous of first", TVGN_PREVIOUS, s.A1, nullptr},
      {"parent", TVGN_PARENT, s.A2a, s.A2},
      {"parent of top level", TVGN_PARENT, s.A, nullptr},
      {"child", TVGN_CHILD, s.A, s.A1},
      {"child of root", TVGN_CHILD, TVI_ROOT, s.A},
      {"child of leaf", TVGN_CHILD, s.B, nullptr},
      {"first visible", TVGN_FIRSTVISIBLE, nullptr, s.A},
      {"next visible into children", TVGN_NEXTVISIBLE, s.A, s.A1},
      {"next visible skips collapsed", TVGN_NEXTVISIBLE, s.A2, s.B},
      {"next visible of hidden item", TVGN_NEXTVISIBLE, s.A2a, nullptr},
      {"previous visible", TVGN_PREVIOUSVISIBLE, s.B, s.A2},
      {"previous visible of first", TVGN_PREVIOUSVISIBLE, s.A, nullptr},
      {"last visible", TVGN_LASTVISIBLE, nullptr, s.C},
      {"caret", TVGN_CARET, nullptr, s.A1},
      {"drop highlight", TVGN_DROPHILITE, nullptr, s.B},
  };
  // The cases only ask and change nothing, so they can share one tree and stand in any order.
  for (const Case& c : cases)
    EXPECT_EQ(TreeView_GetNextItem(tv, c.from, c.code), c.want) << c.name;
  // The drop target shows in two places, the tree's drop highlight handle and the item's state
  // bit. Clearing the target has to reset both.
  EXPECT_TRUE(State(s.B) & TVIS_DROPHILITED);
  TreeView_SelectDropTarget(tv, nullptr);
  EXPECT_EQ(TreeView_GetDropHilight(tv), nullptr);
  EXPECT_FALSE(State(s.B) & TVIS_DROPHILITED);
}

TEST_F(TreeViewTest, DeleteNotifiesChildrenFirstAndMovesTheSelection) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  HTREEITEM a1 = Add(a, "A1");
  HTREEITEM a1x = Add(a1, "A1x");
  HTREEITEM b = Add(TVI_ROOT, "B");
  TreeView_SelectItem(tv, a1x);
  // Drops the notices from selecting A1x, so the list starts with the deletion.
  ClearNotes();
  EXPECT_TRUE(TreeView_DeleteItem(tv, a));
  // the selection leaves the doomed subtree first (to the next sibling), then
  // the items go, deepest first
  std::vector<UINT> want = {TVN_SELCHANGINGA, TVN_SELCHANGEDA, TVN_DELETEITEMA, TVN_DELETEITEMA, TVN_DELETEITEMA};
  EXPECT_EQ(Codes(), want);
  auto& n = Host::Get().notes;
  EXPECT_EQ(n[0].oldItem, a1x);
  EXPECT_EQ(n[0].newItem, b);
  EXPECT_EQ(n[2].oldItem, a1x);
  EXPECT_EQ(n[3].oldItem, a1);
  EXPECT_EQ(n[4].oldItem, a);
  EXPECT_EQ(TreeView_GetSelection(tv), b);
  EXPECT_EQ(TreeView_GetCount(tv), 1u);
  EXPECT_FALSE(TreeView_DeleteItem(tv, a)) << "stale handle";

  // the last child gone, the parent has no button and is no longer expanded
  HTREEITEM c = Add(b, "c");
  TreeView_Expand(tv, b, TVE_EXPAND);
  TreeView_DeleteItem(tv, c);
  TVITEMA it;
  it.mask = TVIF_CHILDREN;
  it.hItem = b;
  TreeView_GetItem(tv, &it);
  EXPECT_EQ(it.cChildren, 0);
  EXPECT_FALSE(State(b) & TVIS_EXPANDED);

  Add(TVI_ROOT, "D");
  ClearNotes();
  // B is still selected here. Deleting everything sends one deletion for B and one for D and no
  // selection change, unlike the deletion of a single selected branch above.
  TreeView_DeleteAllItems(tv);
  EXPECT_EQ(TreeView_GetCount(tv), 0u);
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_DELETEITEMA, TVN_DELETEITEMA}));
  EXPECT_EQ(TreeView_GetSelection(tv), nullptr);
}

TEST_F(TreeViewTest, ExpandNotificationsVetoAndTheOnceFlag) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  HTREEITEM a1 = Add(a, "A1");
  HTREEITEM leaf = Add(TVI_ROOT, "leaf");

  // TRUE in reply to the expanding notification forbids the expansion.
  Host::Get().answers[TVN_ITEMEXPANDINGA] = TRUE;
  EXPECT_FALSE(TreeView_Expand(tv, a, TVE_EXPAND));
  EXPECT_FALSE(State(a) & TVIS_EXPANDED) << "vetoed";
  Host::Get().answers.clear();

  ClearNotes();
  EXPECT_TRUE(TreeView_Expand(tv, a, TVE_EXPAND));
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  EXPECT_EQ(Host::Get().notes[0].action, TVE_EXPAND);
  // The once flag records that the item has been expanded by now. It outlives a plain collapse,
  // and while it is set the expand message sends no expanding notifications.
  EXPECT_EQ(State(a) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);

  // collapsing hides the selected child: the selection moves to the item
  TreeView_SelectItem(tv, a1);
  ClearNotes();
  TreeView_Expand(tv, a, TVE_COLLAPSE);  // once expanded: the message is silent
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGA, TVN_SELCHANGEDA}));
  EXPECT_EQ(TreeView_GetSelection(tv), a);
  ClearNotes();
  // The once flag is still set from the first expansion, so the toggle opens the item without a
  // notification.
  TreeView_Expand(tv, a, TVE_TOGGLE);
  EXPECT_TRUE(Codes().empty());
  EXPECT_TRUE(State(a) & TVIS_EXPANDED);

  // collapse-reset drops the children and the once flag
  TreeView_Expand(tv, a, TVE_COLLAPSE | TVE_COLLAPSERESET);
  EXPECT_EQ(TreeView_GetChild(tv, a), nullptr);
  EXPECT_FALSE(State(a) & TVIS_EXPANDEDONCE);

  EXPECT_FALSE(TreeView_Expand(tv, leaf, TVE_EXPAND)) << "nothing to expand";

  // an item that claims children but has none loses its button when opened
  TVITEMA it;
  it.mask = TVIF_CHILDREN;
  it.hItem = leaf;
  it.cChildren = 1;
  TreeView_SetItem(tv, &it);
  ClearNotes();
  EXPECT_FALSE(TreeView_Expand(tv, leaf, TVE_EXPAND));
  // The tree asks first, since the handler might add children. It then finds none, so the expanded
  // notification does not follow.
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA}));
  // A value the tree would not return by itself: if GetItem left the field alone, the check for 0
  // would fail.
  it.cChildren = 99;
  TreeView_GetItem(tv, &it);
  EXPECT_EQ(it.cChildren, 0);
  // ... unless the expanding handler adds them
  it.cChildren = 1;
  TreeView_SetItem(tv, &it);
  // Children can be supplied on demand: the handler inserts one while the tree waits for the
  // answer, and 0 lets the expansion go on with the child now there.
  Host::Get().hook = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_ITEMEXPANDINGA) Add(leaf, "late child");
    return 0;
  };
  EXPECT_TRUE(TreeView_Expand(tv, leaf, TVE_EXPAND));
  EXPECT_EQ(Kids(leaf), "late child");
}

// Orders by the items' lParam, largest first; a negative result puts a before b. The third
// argument is the lParam of the TVSORTCB, and checking for 77 shows that the tree passes it
// through.
int CALLBACK_ByParamDesc(LPARAM a, LPARAM b, LPARAM sort) {
  EXPECT_EQ(sort, 77);
  return a > b ? -1 : a < b ? 1 : 0;
}

TEST_F(TreeViewTest, SortWithAndWithoutCallback) {
  HTREEITEM c = Add(TVI_ROOT, "c", TVI_LAST, 1);
  Add(TVI_ROOT, "B", TVI_LAST, 3);
  Add(TVI_ROOT, "a", TVI_LAST, 2);
  Add(c, "z", TVI_LAST, 5);
  Add(c, "y", TVI_LAST, 4);
  // "中" (D6 D0) sorts after the ASCII letters by its bytes
  Add(TVI_ROOT, "\xD6\xD0", TVI_LAST, 0);

  // The last argument chooses whether the sort goes down into the children. Here it does not, so z
  // and y keep the order they were added in.
  EXPECT_TRUE(TreeView_SortChildren(tv, TVI_ROOT, FALSE));
  EXPECT_EQ(Kids(TVI_ROOT), "a,B,c,\xD6\xD0");
  EXPECT_EQ(Kids(c), "z,y") << "not recursive";
  TreeView_SortChildren(tv, TVI_ROOT, TRUE);
  EXPECT_EQ(Kids(c), "y,z");

  TVSORTCB cb;
  cb.hParent = TVI_ROOT;
  cb.lpfnCompare = CALLBACK_ByParamDesc;
  cb.lParam = 77;
  EXPECT_TRUE(TreeView_SortChildrenCB(tv, &cb, FALSE));
  // The params are B 3, a 2, c 1 and 0 for the last item, so descending order gives exactly this
  // list.
  EXPECT_EQ(Kids(TVI_ROOT), "B,a,c,\xD6\xD0");
  cb.hParent = c;
  TreeView_SortChildrenCB(tv, &cb, FALSE);
  EXPECT_EQ(Kids(c), "z,y");
  // Without a compare function the sort is refused.
  cb.lpfnCompare = nullptr;
  EXPECT_FALSE(TreeView_SortChildrenCB(tv, &cb, FALSE));
}

TEST_F(TreeViewTest, SortedInsertionAndSortingUseTheChineseOrder) {
  // The tree takes texts in the ANSI code page, so the UTF-8 literals are converted before they
  // are inserted or compared.
  auto a = [](const char* utf8) { return Utf8ToAnsi(utf8); };
  std::string want;
  // This is not the order of the bytes. In GBK 丂 is 81 40, below 阿 at B0 A2, and 亍 is D8 A1, above
  // 中 at D6 D0, yet both are expected between 澳 and 张三.
  for (const char* s : {"_x", "a", "abc", "B", "Zeta", "阿", "澳", "亍", "丂", "张三", "中文"})
    want += (want.empty() ? "" : ",") + a(s);
  HTREEITEM sorted = Add(TVI_ROOT, "sorted");
  HTREEITEM later = Add(TVI_ROOT, "later");
  // The Chinese texts arrive in byte order and the underscore comes after the letters, so neither
  // the order of insertion nor a comparison of bytes gives the wanted result. One parent sorts at
  // each insertion and the other in one go at the end; both must agree.
  for (const char* s : {"a", "abc", "B", "Zeta", "_x", "丂", "阿", "澳", "张三", "中文", "亍"}) {
    Add(sorted, a(s).c_str(), TVI_SORT);
    Add(later, a(s).c_str());
  }
  EXPECT_EQ(Kids(sorted), want);
  EXPECT_TRUE(TreeView_SortChildren(tv, later, FALSE));
  EXPECT_EQ(Kids(later), want);
  // Case is ignored: an equal text goes after its equals, and sorting keeps their order.
  Add(sorted, "A", TVI_SORT);
  Add(later, "A", TVI_FIRST);
  TreeView_SortChildren(tv, later, FALSE);
  // Seven characters cover the first three texts with their commas. Sorted insertion put A behind
  // the a already there, while the other parent had A placed in front, and a stable sort leaves it
  // there.
  EXPECT_EQ(Kids(sorted).substr(0, 7), "_x,a,A,");
  EXPECT_EQ(Kids(later).substr(0, 7), "_x,A,a,");
}

// Finds the parts of a row by stepping left from the label: a normal image 16 pixels wide, a state
// image 12 pixels wide, then the button in a column one indent wide.
TEST_F(TreeViewTest, HitTestEveryFlag) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  HBITMAP bmp = CreateBitmap(16, 16, 1, 32, nullptr);
  ImageList_Add(il, bmp, nullptr);
  TreeView_SetImageList(tv, il, TVSIL_NORMAL);
  HIMAGELIST sl = ImageList_Create(12, 12, ILC_COLOR32, 2, 1);
  // 24 by 12 pixels, so adding it gives two state images of 12 by 12.
  HBITMAP sb = CreateBitmap(24, 12, 1, 32, nullptr);
  ImageList_Add(sl, sb, nullptr);
  TreeView_SetImageList(tv, sl, TVSIL_STATE);
  HTREEITEM a = Add(TVI_ROOT, "Alpha");
  HTREEITEM a1 = Add(a, "x");
  TVITEMA st;
  st.mask = TVIF_STATE;
  st.hItem = a;
  // State images count from 1, as index 0 in these bits means that the item has none. Only A gets
  // one.
  st.state = INDEXTOSTATEIMAGEMASK(1);
  st.stateMask = TVIS_STATEIMAGEMASK;
  TreeView_SetItem(tv, &st);
  TreeView_Expand(tv, a, TVE_EXPAND);

  RECT lab = LabelRect(a);
  int y = (lab.top + lab.bottom) / 2;
  int indent = int(TreeView_GetIndent(tv));
  RECT client;
  GetClientRect(tv, &client);
  // The child has no state image. Left of its label come 16 pixels of icon and its own button
  // column, so going back another half indent lands in the column below A's button, which counts
  // as plain indent.
  RECT row1 = LabelRect(a1);
  struct Case {
    const char* name;
    POINT pt;
    UINT flags;
    HTREEITEM item;
  } cases[] = {
      {"label", {lab.left + 3, y}, TVHT_ONITEMLABEL, a},
      {"icon", {lab.left - 8, y}, TVHT_ONITEMICON, a},
      {"state icon", {lab.left - 16 - 6, y}, TVHT_ONITEMSTATEICON, a},
      {"button", {lab.left - 16 - 12 - indent / 2, y}, TVHT_ONITEMBUTTON, a},
      {"indent", {row1.left - 16 - indent - indent / 2, (row1.top + row1.bottom) / 2}, TVHT_ONITEMINDENT, a1},
      {"right of label", {lab.right + 5, y}, TVHT_ONITEMRIGHT, a},
      {"below the last item", {20, client.bottom - 2}, TVHT_NOWHERE, nullptr},
      {"above", {20, -3}, TVHT_ABOVE, nullptr},
      {"below", {20, client.bottom + 3}, TVHT_BELOW, nullptr},
      {"to the left", {-4, y}, TVHT_TOLEFT, nullptr},
      {"to the right", {client.right + 4, y}, TVHT_TORIGHT, nullptr},
      {"above and to the left", {-4, -4}, TVHT_ABOVE | TVHT_TOLEFT, nullptr},
  };
  // The flags are compared for equality, not tested bit by bit, so a point that reports an
  // additional area fails as well.
  for (const Case& c : cases) {
    TVHITTESTINFO hti;
    hti.pt = c.pt;
    HTREEITEM got = TreeView_HitTest(tv, &hti);
    EXPECT_EQ(hti.flags, c.flags) << c.name;
    EXPECT_EQ(got, c.item) << c.name;
  }
  ImageList_Destroy(il);
  ImageList_Destroy(sl);
}

TEST_F(TreeViewTest, LabelEditingBeginEndAndCancel) {
  HTREEITEM a = Add(TVI_ROOT, "old");
  TreeView_SelectItem(tv, a);
  SetFocus(tv);

  // vetoed: no editor
  Host::Get().answers[TVN_BEGINLABELEDITA] = TRUE;
  EXPECT_EQ(TreeView_EditLabel(tv, a), nullptr);
  EXPECT_EQ(TreeView_GetEditControl(tv), nullptr);
  Host::Get().answers.clear();

  // The cases build on each other: the first leaves its text on the label, and the other two must
  // find that text unchanged.
  struct Case {
    const char* name;
    UINT key;          // ends the edit
    LRESULT answer;    // to TVN_ENDLABELEDIT
    const char* sent;  // text in the notification
    const char* after;
  } cases[] = {
      {"enter, accepted", VK_RETURN, TRUE, "new \xD6\xD0", "new \xD6\xD0"},
      {"enter, refused", VK_RETURN, FALSE, "refused", "new \xD6\xD0"},
      {"escape cancels", VK_ESCAPE, TRUE, "<null>", "new \xD6\xD0"},
  };
  for (const Case& c : cases) {
    ClearNotes();
    HWND ed = TreeView_EditLabel(tv, a);
    ASSERT_NE(ed, nullptr) << c.name;
    EXPECT_EQ(TreeView_GetEditControl(tv), ed);
    EXPECT_EQ(GetFocus(), ed);
    char buf[64] = {};
    GetWindowTextA(ed, buf, sizeof buf);
    EXPECT_STREQ(buf, Text(a).c_str()) << "the editor starts with the label";
    // For the cancelled edit something is typed all the same, so a label that was saved by mistake
    // would differ from the expected text.
    SetWindowTextA(ed, std::strcmp(c.sent, "<null>") == 0 ? "typed" : c.sent);
    // The escape case also answers TRUE. The label still keeps its text, because a cancelled edit
    // has none to accept.
    Host::Get().answers[TVN_ENDLABELEDITA] = c.answer;
    hb->Key(c.key);
    PvProcessMessages();
    std::vector<Note> n = TvNotes();
    ASSERT_EQ(n.size(), 2u) << c.name;
    EXPECT_EQ(n[0].code, TVN_BEGINLABELEDITA);
    EXPECT_EQ(n[1].code, TVN_ENDLABELEDITA);
    EXPECT_EQ(n[1].text, c.sent) << c.name;
    EXPECT_EQ(Text(a), c.after) << c.name;
    EXPECT_FALSE(IsWindow(ed)) << c.name;
    EXPECT_EQ(GetFocus(), tv) << c.name;
  }
}

// The editor's own procedure, saved by the hook when it subclasses the editor and needed by
// AppEditorProc to pass messages on. It is a global because a window procedure has no other way to
// reach it.
WNDPROC gEditorOld = nullptr;
std::vector<UINT> gEditorSeen;
// Records every character the editor is sent and swallows x; the other characters and messages go
// on to the editor's own procedure.
LRESULT AppEditorProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CHAR) {
    gEditorSeen.push_back(UINT(w));
    if (w == 'x') return 0;  // the application refuses this character
  }
  return CallWindowProcA(gEditorOld, h, m, w, l);
}

TEST_F(TreeViewTest, LabelEditorCanBeSubclassedAndLosingFocusSaves) {
  HTREEITEM a = Add(TVI_ROOT, "ab");
  HTREEITEM b = Add(TVI_ROOT, "other");
  TreeView_SelectItem(tv, a);
  SetFocus(tv);
  Host::Get().hook = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_BEGINLABELEDITA) {
      // the editor exists when the notification arrives
      HWND ed = TreeView_GetEditControl(tv);
      EXPECT_NE(ed, nullptr);
      gEditorOld = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(ed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AppEditorProc)));
      // With room for 4 characters, "ab" takes y and z and is then full. Had x got through, the
      // result would be "abxy", so the final text proves both the filter and the limit.
      SendMessageA(ed, EM_LIMITTEXT, 4, 0);
    }
    if (h->code == TVN_ENDLABELEDITA) {
      // the owner no longer sees an editor while the end is announced
      EXPECT_EQ(TreeView_GetEditControl(tv), nullptr);
      // Accepts the new text; 0 would leave the old label in place.
      return TRUE;
    }
    return 0;
  };
  gEditorSeen.clear();
  HWND ed = TreeView_EditLabel(tv, a);
  ASSERT_NE(ed, nullptr);
  // Puts the caret behind "ab" with nothing selected, so typing appends instead of replacing the
  // label.
  SendMessageA(ed, EM_SETSEL, 2, 2);
  for (char ch : std::string("xyz")) SendMessageA(ed, WM_CHAR, WPARAM(ch), 0);
  EXPECT_EQ(gEditorSeen, (std::vector<UINT>{'x', 'y', 'z'}));
  // clicking another item ends the edit and keeps the text
  ClearNotes();
  RECT r = LabelRect(b);
  ClickAt(r.left + 3, (r.top + r.bottom) / 2);
  ASSERT_FALSE(Codes().empty());
  // The end of the edit is announced before the notices of the click itself.
  EXPECT_EQ(Codes()[0], TVN_ENDLABELEDITA);
  EXPECT_EQ(Text(a), "abyz");
  EXPECT_EQ(TreeView_GetSelection(tv), b);
}

WNDPROC gTreeOld = nullptr;
bool gSilenceTips = false;
// Stands in front of the tree's own procedure. While gSilenceTips is set it answers the tooltip's
// request for text with an empty one and keeps it from the tree; other messages pass through.
LRESULT SilencingTreeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY && gSilenceTips && reinterpret_cast<NMHDR*>(l)->code == TTN_NEEDTEXTA) {
    // The text pointer is aimed at the buffer inside the request itself, so it stays valid as long
    // as the request does.
    reinterpret_cast<NMTTDISPINFOA*>(l)->lpszText = reinterpret_cast<NMTTDISPINFOA*>(l)->szText;
    reinterpret_cast<NMTTDISPINFOA*>(l)->szText[0] = 0;
    return 0;
  }
  return CallWindowProcA(gTreeOld, h, m, w, l);
}

// A node whose label is cut off shows its whole text in a tooltip while the
// mouse rests on it; the text is asked of the tree window, so whoever handles
// that request first can answer with nothing and no tooltip shows.
TEST_F(TreeViewTest, CutOffLabelsShowATooltipUnlessTheTextIsWithheld) {
  const std::string longText = "a node text far too long for the width of this tree";
  HTREEITEM shortItem = Add(TVI_ROOT, "short");
  HTREEITEM longItem = Add(TVI_ROOT, longText.c_str());
  PvProcessMessages();
  auto over = [&](HTREEITEM item) {
    RECT r = LabelRect(item);
    // A label scrolled out to the left has a negative left edge, so the start is held at 0 to keep
    // the point inside the tree: a left edge of 20 gives x 28, one of -50 gives x 4.
    POINT p = Screen(std::max(int(r.left) + 4, 0) + 4, (r.top + r.bottom) / 2);
    hb->MouseMove(p.x, p.y);
    PvProcessMessages();
  };
  auto tipText = [&]() -> std::string {
    HWND tip = TreeView_GetToolTips(tv);
    // The tooltip window may exist while hidden, so its text counts only when it is visible.
    if (!tip || !IsWindowVisible(tip)) return "<none>";
    char buf[256] = {};
    GetWindowTextA(tip, buf, sizeof buf);
    return buf;
  };
  over(shortItem);
  EXPECT_EQ(tipText(), "<none>");
  over(longItem);
  EXPECT_EQ(tipText(), longText);
  // Leaving the cut-off label takes the tooltip down, so the next move onto it has to ask for the
  // text anew, this time through the subclass.
  over(shortItem);
  EXPECT_EQ(tipText(), "<none>");
  gTreeOld = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(tv, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SilencingTreeProc)));
  gSilenceTips = true;
  over(longItem);
  EXPECT_EQ(tipText(), "<none>");
  gSilenceTips = false;
  // TVS_NOTOOLTIPS: none at all
  SetWindowLongPtrA(tv, GWL_STYLE, GetWindowLongPtrA(tv, GWL_STYLE) | TVS_NOTOOLTIPS);
  over(shortItem);
  over(longItem);
  EXPECT_EQ(tipText(), "<none>");
  // Gives the tree its own procedure back before the test ends.
  SetWindowLongPtrA(tv, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gTreeOld));
}

TEST_F(TreeViewTest, MouseNotificationOrder) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  Add(a, "A1");
  HTREEITEM b = Add(TVI_ROOT, "B");
  RECT ra = LabelRect(a), rb = LabelRect(b);
  int ya = (ra.top + ra.bottom) / 2, yb = (rb.top + rb.bottom) / 2;

  // a click: NM_CLICK before the selection changes
  ClearNotes();
  ClickAt(rb.left + 3, yb);
  // The focus notice leads because the tree did not have the focus before this first click.
  std::vector<UINT> click = {NM_SETFOCUS, NM_CLICK, TVN_SELCHANGINGA, TVN_SELCHANGEDA};
  EXPECT_EQ(Codes(), click);
  EXPECT_EQ(Host::Get().notes[2].action, TVC_BYMOUSE);
  EXPECT_EQ(TreeView_GetSelection(tv), b);

  // a handled NM_CLICK keeps the selection
  Host::Get().answers[NM_CLICK] = TRUE;
  ClickAt(ra.left + 3, ya);
  EXPECT_EQ(TreeView_GetSelection(tv), b);
  Host::Get().answers.clear();

  // the button toggles
  ClearNotes();
  // Without images the button column ends where the label begins, so half an indent to the left is
  // its middle. The press toggles the item and sends no NM_CLICK.
  ClickAt(ra.left - int(TreeView_GetIndent(tv)) / 2, ya);
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  EXPECT_TRUE(State(a) & TVIS_EXPANDED);

  // a double click on the label toggles too, after NM_DBLCLK
  ClearNotes();
  POINT p = Screen(ra.left + 3, ya);
  hb->DoubleClick(p.x, p.y);
  PvProcessMessages();
  std::vector<UINT> codes = Codes();
  ASSERT_GE(codes.size(), 3u);
  // Counted from the end, because the first click of the pair sends notices of its own. The last
  // three are the double click, expanding and expanded. Toggling by mouse notifies even though the
  // once flag is set.
  EXPECT_EQ(codes[codes.size() - 3], NM_DBLCLK);
  EXPECT_EQ(codes.back(), TVN_ITEMEXPANDEDA);
  EXPECT_FALSE(State(a) & TVIS_EXPANDED);

  // dragging an item starts a drag and does not select it
  rb = LabelRect(b);
  yb = (rb.top + rb.bottom) / 2;
  // A is selected so that a drag which wrongly selected B would show.
  TreeView_SelectItem(tv, a);
  ClearNotes();
  POINT from = Screen(rb.left + 3, yb), to = Screen(rb.left + 40, yb + 30);
  hb->Drag(from.x, from.y, to.x, to.y);
  PvProcessMessages();
  ASSERT_FALSE(Codes().empty());
  EXPECT_EQ(Codes()[0], TVN_BEGINDRAGA);
  EXPECT_EQ(Host::Get().notes[0].newItem, b);
  EXPECT_EQ(TreeView_GetSelection(tv), a);

  // a right click: NM_RCLICK
  ClearNotes();
  ClickAt(rb.left + 3, yb, HeadlessBackend::Right);
  // The list has no selection notice, so a right click leaves the selection alone.
  EXPECT_EQ(Codes(), (std::vector<UINT>{NM_RCLICK}));
}

// A tree told by a set-focus message that it has the focus (drawn as focused
// while another window keeps the keyboard) takes no focus on a press; the
// click still selects.
TEST_F(TreeViewTest, ATreeThatBelievesItHasTheFocusLeavesTheFocusWhereItIsOnAPress) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  HTREEITEM b = Add(TVI_ROOT, "B");
  HWND other = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 220, 10, 60, 20, host, nullptr, nullptr, nullptr);
  SetFocus(other);
  ASSERT_EQ(GetFocus(), other);
  // Sending the message directly changes what the tree believes without moving the real focus,
  // which stays in the edit box.
  SendMessageA(tv, WM_SETFOCUS, 0, 0);
  RECT rb = LabelRect(b);
  ClickAt(rb.left + 3, (rb.top + rb.bottom) / 2);
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(TreeView_GetSelection(tv), b);
  // a tree without that belief takes the focus as usual
  SendMessageA(tv, WM_KILLFOCUS, 0, 0);
  RECT ra = LabelRect(a);
  ClickAt(ra.left + 3, (ra.top + ra.bottom) / 2);
  EXPECT_EQ(GetFocus(), tv);
  EXPECT_EQ(TreeView_GetSelection(tv), a);
}

TEST_F(TreeViewTest, ClickOnTheSelectedLabelStartsEditingAfterTheDoubleClickTime) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  RECT r = LabelRect(a);
  ClickAt(r.left + 3, (r.top + r.bottom) / 2);
  ASSERT_EQ(TreeView_GetSelection(tv), a);
  // Otherwise the second press would count as the other half of a double click and toggle the item
  // instead.
  hb->AdvanceClock(GetDoubleClickTime() + 10);  // not a double click
  ClearNotes();
  ClickAt(r.left + 3, (r.top + r.bottom) / 2);
  EXPECT_EQ(TreeView_GetEditControl(tv), nullptr) << "not before the double-click time";
  // The second click only armed a delay, since a double click could still follow; once that time
  // has passed the editor opens.
  hb->AdvanceClock(GetDoubleClickTime() + 10);
  PvProcessMessages();
  EXPECT_NE(TreeView_GetEditControl(tv), nullptr);
  // TRUE cancels the edit, so no editor is left open at the end.
  TreeView_EndEditLabelNow(tv, TRUE);
}

TEST_F(TreeViewTest, KeyboardNavigationAndIncrementalSearch) {
  HTREEITEM a = Add(TVI_ROOT, "apple");
  HTREEITEM a1 = Add(a, "kiwi");
  HTREEITEM b = Add(TVI_ROOT, "banana");
  HTREEITEM b2 = Add(TVI_ROOT, "berry");
  HTREEITEM z = Add(TVI_ROOT, "\xD6\xD0\xCE\xC4");  // 中文
  SetFocus(tv);
  // The steps form one walk: each starts from the selection and the expanded state that the
  // previous one left.
  struct Step {
    unsigned vk;
    HTREEITEM want;
    bool expanded;  // of a, afterwards
  } steps[] = {
      {VK_DOWN, a, false},  // nothing selected: the first item
      {VK_RIGHT, a, true},  // expands
      {VK_RIGHT, a1, true}, // into the children
      {VK_LEFT, a, true},   // to the parent
      {VK_LEFT, a, false},  // collapses
      {VK_DOWN, b, false},  {VK_END, z, false}, {VK_HOME, a, false},
  };
  for (const Step& s : steps) {
    ClearNotes();
    hb->Key(s.vk);
    PvProcessMessages();
    EXPECT_EQ(TreeView_GetSelection(tv), s.want) << "key " << s.vk;
    EXPECT_EQ((State(a) & TVIS_EXPANDED) != 0, s.expanded) << "key " << s.vk;
    ASSERT_FALSE(Codes().empty());
    EXPECT_EQ(Codes()[0], TVN_KEYDOWN) << "TVN_KEYDOWN comes first";
  }
  // Characters go in one byte per WM_CHAR, so a Chinese character takes two messages. Reading the
  // string as unsigned char keeps a byte such as D6 from turning into a negative value.
  auto type = [&](const std::string& s) {
    for (unsigned char ch : s) SendMessageA(tv, WM_CHAR, ch, 0);
  };
  type("be");
  EXPECT_EQ(TreeView_GetSelection(tv), b);
  type("r");
  EXPECT_EQ(TreeView_GetSelection(tv), b2) << "the prefix grows";
  char buf[16] = {};
  TreeView_GetISearchString(tv, buf);
  EXPECT_STREQ(buf, "ber");
  // A long enough pause ends the search string, so the next character starts a new prefix instead
  // of extending "ber".
  hb->AdvanceClock(1500);
  SendMessageA(tv, WM_NULL, 0, 0);
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  type("\xD6\xD0");
  EXPECT_EQ(TreeView_GetSelection(tv), z) << "a double-byte prefix after the pause";
}

// The handler asks for a call per item and one at the end, and for A also a call after the item.
// That gives the sequence prepaint, A before, A after, B before, postpaint; B has no second call
// because it was answered with the default.
TEST_F(TreeViewTest, CustomDrawStagesAndColours) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  Add(TVI_ROOT, "B");
  std::vector<DWORD> stages;
  Host::Get().hook = [&](NMHDR* h) -> LRESULT {
    if (h->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
    stages.push_back(cd->nmcd.dwDrawStage);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    // For a tree view dwItemSpec holds the handle of the item being drawn.
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == DWORD_PTR(a)) {
      cd->clrTextBk = RGB(255, 0, 0);
      return CDRF_NOTIFYPOSTPAINT;
    }
    return CDRF_DODEFAULT;
  };
  // UpdateWindow paints at once instead of waiting for the message queue, so the stages are
  // complete when they are compared.
  InvalidateRect(tv, nullptr, TRUE);
  UpdateWindow(tv);
  std::vector<DWORD> want = {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPOSTPAINT, CDDS_ITEMPREPAINT,
                             CDDS_POSTPAINT};
  EXPECT_EQ(stages, want);
  RECT r = LabelRect(a);
  HDC dc = GetDC(tv);
  // One pixel in from the corner lies in the label's margin, where the background shows and no
  // letter is drawn.
  EXPECT_EQ(GetPixel(dc, r.left + 1, r.top + 1), RGB(255, 0, 0));
  ReleaseDC(tv, dc);
}

TEST_F(TreeViewTest, ScrollingKeepsTheCaretInView) {
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 40; ++i) items.push_back(Add(TVI_ROOT, ("item " + std::to_string(i)).c_str()));
  int page = int(TreeView_GetVisibleCount(tv));
  // The test needs more items than fit on a page, and a page of more than a few rows; otherwise
  // the scroll positions below would prove nothing.
  ASSERT_GT(page, 3);
  ASSERT_LT(page, 40);
  TreeView_SelectItem(tv, items[30]);
  HTREEITEM first = TreeView_GetFirstVisible(tv);
  RECT r;
  // FALSE asks for the whole row, which must lie completely within the client area.
  ASSERT_TRUE(TreeView_GetItemRect(tv, items[30], &r, FALSE));
  RECT client;
  GetClientRect(tv, &client);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, client.bottom);
  EXPECT_NE(first, items[0]);
  SendMessageA(tv, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(TreeView_GetFirstVisible(tv), items[0]);
  SendMessageA(tv, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(TreeView_GetFirstVisible(tv), items[1]);
  TreeView_SelectSetFirstVisible(tv, items[10]);
  EXPECT_EQ(TreeView_GetFirstVisible(tv), items[10]);
  SendMessageA(tv, WM_VSCROLL, SB_BOTTOM, 0);
  // At the bottom the last page is full: if 12 rows fit, the first of them is item 28.
  EXPECT_EQ(TreeView_GetFirstVisible(tv), items[std::size_t(40 - page)]);
}

// The shown rows as the tree answers them (first row, then each next visible
// one), and as a walk over the items and their expanded states gives them.
class TreeViewRowsTest : public TreeViewTest {
 protected:
  // The tree's own account of its rows, taken by following the next visible item from the root to
  // the end.
  std::vector<HTREEITEM> Shown() {
    std::vector<HTREEITEM> r;
    for (HTREEITEM h = TreeView_GetRoot(tv); h; h = TreeView_GetNextVisible(tv, h)) r.push_back(h);
    return r;
  }
  // The same rows worked out from structure and state bits alone: an item, then its children if it
  // is expanded, then its next sibling. It recurses once per expanded level, so it suits shallow
  // trees and not the long chain below.
  void Walk(HTREEITEM First, std::vector<HTREEITEM>& Out) {
    for (HTREEITEM h = First; h; h = TreeView_GetNextSibling(tv, h)) {
      Out.push_back(h);
      if (State(h) & TVIS_EXPANDED) Walk(TreeView_GetChild(tv, h), Out);
    }
  }
  // Counts the ancestors, so a top-level item has level 0.
  int LevelOf(HTREEITEM h) {
    int n = 0;
    for (HTREEITEM p = TreeView_GetParent(tv, h); p; p = TreeView_GetParent(tv, p)) ++n;
    return n;
  }
  // Rows, their places, the labels' extents and both scroll ranges agree
  // with the walk.
  void Check(const std::string& Step) {
    // Adds the step to each failure message, as the same checks run after hundreds of random
    // changes.
    SCOPED_TRACE(Step);
    std::vector<HTREEITEM> want;
    Walk(TreeView_GetRoot(tv), want);
    const std::vector<HTREEITEM> rows = Shown();
    // The checks below index by row and make no sense on differing lists, so this one ends Check.
    // It does not end the calling test, which has to ask for a fatal failure itself.
    ASSERT_EQ(rows, want);
    const int h = int(TreeView_GetItemHeight(tv)), indent = int(TreeView_GetIndent(tv));
    HTREEITEM first = TreeView_GetFirstVisible(tv);
    // The index of the first row on screen. In an empty tree the first visible item is null and
    // the search ends at 0, which is why the range is checked only when there are rows.
    const int top = int(std::find(rows.begin(), rows.end(), first) - rows.begin());
    if (!rows.empty()) { ASSERT_LT(top, int(rows.size())); }
    HDC dc = GetDC(tv);
    // Text is measured with the tree's current font, which the random test changes halfway
    // through.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(tv, WM_GETFONT, 0, 0)));
    SCROLLINFO hs;
    hs.fMask = SIF_RANGE | SIF_POS;
    GetScrollInfo(tv, SB_HORZ, &hs);
    // Without a horizontal range nothing is scrolled, and the position is not used.
    const int xOffset = hs.nMax > 0 ? hs.nPos : 0;
    int widest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      RECT r;
      ASSERT_TRUE(TreeView_GetItemRect(tv, rows[i], &r, TRUE));
      // Rows above the first visible one still have a rectangle, with a negative top: with 3 rows
      // scrolled off and a height of 16, row 0 starts at -48.
      EXPECT_EQ(r.top, (int(i) - top) * h) << Text(rows[i]);
      const std::string text = Text(rows[i]);
      SIZE sz{};
      GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &sz);
      // Lines at the root give top-level items a column too, so level 0 starts at one indent and
      // level 2 at three, less the horizontal scroll.
      EXPECT_EQ(r.left, (LevelOf(rows[i]) + 1) * indent - xOffset) << text;
      EXPECT_EQ(r.right - r.left, sz.cx + 4) << text;
      // Adding the offset back gives the width as if unscrolled, which is what the scroll range is
      // based on.
      widest = std::max(widest, int(r.right) + xOffset);
    }
    SelectObject(dc, old);
    ReleaseDC(tv, dc);
    RECT c;
    GetClientRect(tv, &c);
    // The range counts pixels from 0, so a widest label ending at 300 gives a maximum of 299. The
    // vertical range below does the same with rows: 40 rows give 39.
    if (widest > c.right) { EXPECT_EQ(hs.nMax, widest - 1); }
    SCROLLINFO vs;
    vs.fMask = SIF_RANGE;
    GetScrollInfo(tv, SB_VERT, &vs);
    if (int(rows.size()) > int(TreeView_GetVisibleCount(tv))) { EXPECT_EQ(vs.nMax, int(rows.size()) - 1); }
  }
};

TEST_F(TreeViewRowsTest, ShownRowsFollowEveryChange) {
  // The seed is fixed, so a failing step can be reached again by running the test again.
  std::mt19937 rng(20240611);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::vector<HTREEITEM> items;
  // Drops the handles whose items are gone. Deleting an item, or collapsing with a reset, removes
  // whole branches, so one call can invalidate many handles.
  auto alive = [&] {
    std::vector<HTREEITEM> a;
    for (HTREEITEM h : items)
      if (Text(h) != "<invalid>") a.push_back(h);
    items = a;
  };
  auto any = [&]() -> HTREEITEM { return items.empty() ? nullptr : items[std::size_t(pick(int(items.size())))]; };
  int serial = 0;
  for (int step = 0; step < 600; ++step) {
    HTREEITEM h = any();
    std::string what;
    // With fewer than 8 items the step is an insertion. This refills the tree after large
    // deletions and means that the other cases have an item to work on.
    switch (items.size() < 8 ? 0 : pick(10)) {
      case 0: {
        HTREEITEM parent = pick(4) == 0 || !h ? TVI_ROOT : h;
        HTREEITEM after = TVI_LAST;
        switch (pick(4)) {
          case 0: after = TVI_FIRST; break;
          case 1: after = TVI_SORT; break;
          case 2:
            // Places the new item behind the parent's first child; a parent without children keeps
            // TVI_LAST.
            if (HTREEITEM c = TreeView_GetChild(tv, parent == TVI_ROOT ? nullptr : parent)) after = c;
            break;
          default: break;
        }
        // The running number makes each inserted text different, so a failure message names one
        // item, while the repeated letter varies the width.
        const std::string text = std::string(std::size_t(1 + pick(12)), char('a' + pick(26))) + std::to_string(++serial);
        items.push_back(Add(parent, text.c_str(), after));
        what = "insert " + text;
        break;
      }
      case 1:
        // Described before the deletion, because afterwards the handle gives just "<invalid>".
        what = "delete " + Text(h);
        TreeView_DeleteItem(tv, h);
        alive();
        break;
      case 2:
      case 3:
        what = "expand " + Text(h);
        TreeView_Expand(tv, h, TVE_EXPAND);
        break;
      case 4:
        what = "collapse " + Text(h);
        // About one collapse in five also throws the children away, so the list of living items is
        // renewed after it.
        TreeView_Expand(tv, h, pick(5) == 0 ? TVE_COLLAPSE | TVE_COLLAPSERESET : TVE_COLLAPSE);
        alive();
        break;
      case 5: {
        what = "expanded state of " + Text(h);
        TVITEMA it;
        it.mask = TVIF_STATE;
        it.hItem = h;
        it.stateMask = TVIS_EXPANDED;
        // Flips the expanded bit through the item's state instead of the expand message, a second
        // way to open and close a branch that the rows must follow as well.
        it.state = State(h) & TVIS_EXPANDED ? 0 : TVIS_EXPANDED;
        TreeView_SetItem(tv, &it);
        break;
      }
      case 6: {
        // Up to 30 wide letters, enough to push the widest label beyond the client area and bring
        // the horizontal range into play.
        const std::string text = std::string(std::size_t(1 + pick(30)), 'W');
        what = "text of " + Text(h);
        TVITEMA it;
        it.mask = TVIF_TEXT;
        it.hItem = h;
        it.pszText = const_cast<char*>(text.c_str());
        TreeView_SetItem(tv, &it);
        break;
      }
      case 7:
        what = "sort below " + Text(h);
        TreeView_SortChildren(tv, h, pick(2));
        break;
      case 8:
        what = "ensure visible " + Text(h);
        TreeView_EnsureVisible(tv, h);
        break;
      default:
        what = "select " + Text(h);
        TreeView_SelectItem(tv, h);
        break;
    }
    // Halfway through, a larger font changes row height and text widths, so nothing the tree
    // remembers from the old font may remain in use.
    if (step == 300) {
      HFONT f = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, PV_FIXED_FONT_NAME);
      SendMessageA(tv, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
      what += ", new font";
    }
    Check(std::to_string(step) + ": " + what);
    // Stops at the first broken step; later ones would only repeat the failure.
    if (HasFatalFailure()) return;
  }
}

// A chain of items each the only child of the one before, deeper than the
// stack could follow by recursion: shown, expanded, painted, sorted and
// deleted, and a second chain freed with the window.
TEST_F(TreeViewRowsTest, AChainOfAHundredThousandLevels) {
  constexpr int kDepth = 100000;
  std::vector<HTREEITEM> chain;
  chain.reserve(kDepth);
  HTREEITEM parent = TVI_ROOT;
  for (int i = 0; i < kDepth; ++i) {
    parent = Add(parent, ("level " + std::to_string(i)).c_str());
    chain.push_back(parent);
  }
  ASSERT_EQ(TreeView_GetCount(tv), UINT(kDepth));
  // Making the deepest item visible has to expand all its ancestors, which turns the whole chain
  // into shown rows.
  ASSERT_TRUE(TreeView_EnsureVisible(tv, chain.back()));
  EXPECT_TRUE(State(chain[kDepth / 2]) & TVIS_EXPANDED);
  EXPECT_EQ(TreeView_GetLastVisible(tv), chain.back());
  RECT r, c;
  GetClientRect(tv, &c);
  ASSERT_TRUE(TreeView_GetItemRect(tv, chain.back(), &r, FALSE));
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, c.bottom);
  const int page = int(TreeView_GetVisibleCount(tv));
  // The last row sits at the bottom of a full page: with 10 visible rows the first is
  // chain[99990].
  EXPECT_EQ(TreeView_GetFirstVisible(tv), chain[std::size_t(kDepth - page)]);
  SCROLLINFO vs;
  vs.fMask = SIF_RANGE;
  GetScrollInfo(tv, SB_VERT, &vs);
  EXPECT_EQ(vs.nMax, kDepth - 1);
  ASSERT_TRUE(TreeView_GetItemRect(tv, chain.back(), &r, TRUE));
  // The last item has level 99999, and the column at the root adds one more indent.
  EXPECT_EQ(r.left, kDepth * int(TreeView_GetIndent(tv))) << "the label after one indent per level";
  InvalidateRect(tv, nullptr, TRUE);
  UpdateWindow(tv);

  // Closing the top of the chain hides everything else, which leaves a single row.
  TreeView_Expand(tv, chain[0], TVE_COLLAPSE);
  EXPECT_EQ(TreeView_GetLastVisible(tv), chain[0]);
  SetFocus(tv);
  // The multiply key acts on the selected item, so the top of the chain has to be selected first.
  TreeView_SelectItem(tv, chain[0]);
  SendMessageA(tv, WM_KEYDOWN, VK_MULTIPLY, 0);  // expands everything below
  EXPECT_EQ(TreeView_GetLastVisible(tv), chain.back());
  EXPECT_TRUE(TreeView_SortChildren(tv, chain[0], TRUE));

  ClearNotes();
  EXPECT_TRUE(TreeView_DeleteItem(tv, chain[0]));
  EXPECT_EQ(TreeView_GetCount(tv), 0u);
  std::vector<HTREEITEM> deleted;
  // The notes hold selection changes too, so the deletions are picked out before they are counted.
  for (const Note& n : TvNotes())
    if (n.code == TVN_DELETEITEMA) deleted.push_back(n.oldItem);
  ASSERT_EQ(deleted.size(), std::size_t(kDepth));
  EXPECT_EQ(deleted.front(), chain.back()) << "the deepest item goes first";
  EXPECT_EQ(deleted.back(), chain.front());

  parent = TVI_ROOT;
  for (int i = 0; i < kDepth; ++i) parent = Add(parent, "again");
  // Here the items are freed by destroying the window instead of by a delete message. The handle
  // is cleared because it no longer names a window.
  DestroyWindow(tv);
  tv = nullptr;
}

TEST_F(TreeViewTest, Screenshot) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // One strip for two images of 16 by 16: the folder is drawn in the left half and the page in the
  // right half.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 16);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT all{0, 0, 32, 16};
  // Magenta marks the background; ImageList_AddMasked below turns that colour into the transparent
  // part of each image.
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(mem, &all, magenta);
  RECT folder{1, 3, 15, 14}, page{20, 1, 29, 15};
  HBRUSH yellow = CreateSolidBrush(RGB(240, 200, 80)), white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(mem, &folder, yellow);
  FillRect(mem, &page, white);
  HBRUSH black = CreateSolidBrush(0);
  FrameRect(mem, &folder, black);
  FrameRect(mem, &page, black);
  // The bitmap must be out of the device context before the image list reads it.
  SelectObject(mem, old);
  ImageList_AddMasked(il, bmp, RGB(255, 0, 255));
  TreeView_SetImageList(tv, il, TVSIL_NORMAL);
  HFONT f = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");
  SendMessageA(tv, WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
  // Unlike the fixture's Add, this sets the image indices. The selected image is the same as the
  // normal one, so selecting an item does not change its icon.
  auto add = [&](HTREEITEM p, const char* t, int img) {
    TVINSERTSTRUCTA is;
    is.hParent = p;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    is.item.pszText = const_cast<char*>(t);
    is.item.iImage = is.item.iSelectedImage = img;
    return TreeView_InsertItem(tv, &is);
  };
  HTREEITEM novel = add(TVI_ROOT, "\xD0\xA1\xCB\xB5", 0);  // 小说
  HTREEITEM vol = add(novel, "\xB5\xDA\xD2\xBB\xBE\xED", 0);  // 第一卷
  add(vol, "\xB5\xDA\xD2\xBB\xD5\xC2", 1);
  HTREEITEM ch2 = add(vol, "\xB5\xDA\xB6\xFE\xD5\xC2", 1);
  add(novel, "\xB5\xDA\xB6\xFE\xBE\xED", 0);
  HTREEITEM notes = add(TVI_ROOT, "Notes", 0);
  add(notes, "characters", 1);
  TreeView_Expand(tv, novel, TVE_EXPAND);
  TreeView_Expand(tv, vol, TVE_EXPAND);
  // The tree gets the focus so that the selected label is drawn in the highlight colour checked at
  // the end.
  SetFocus(tv);
  TreeView_SelectItem(tv, ch2);
  PvProcessMessages();
  PvCaptureWindow(host);
  PvProcessMessages();
  RECT wr;
  GetWindowRect(host, &wr);
  TempDir tmp;
  std::string path = tmp.Path + "/treeview.png";
  hb->SaveScreenshot(path, &wr);
  std::printf("screenshot: %s\n", path.c_str());
  // the selected label is highlighted
  RECT r = LabelRect(ch2);
  HDC dc = GetDC(tv);
  EXPECT_EQ(GetPixel(dc, r.left + 1, r.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  ReleaseDC(tv, dc);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  ImageList_Destroy(il);
}

}  // namespace
