#include "app/authorswords.h"

#include "platform/controls/forms.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/strings.h"
#include "treechart/kxtreeview.h"

namespace {
bool StartsWith(const AnsiString& Text, const AnsiString& Prefix) {
  return !Prefix.empty() && Text.compare(0, Prefix.size(), Prefix) == 0;
}
bool EndsWith(const AnsiString& Text, const AnsiString& Suffix) {
  return !Suffix.empty() && Text.size() >= Suffix.size() &&
         Text.compare(Text.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

// The tree's question before a node goes: the item text " \"name\"", then the
// subtree text when its children go with it.
bool DeleteQuestion(const AnsiString& Text, AnsiString& Words) {
  const AnsiString item = LoadStr(kxSDeleteItem) + " \"", subtree = LoadStr(kxSDeleteSubtree);
  if (!StartsWith(Text, item)) return false;
  AnsiString rest = Text.substr(item.size());
  const bool below = EndsWith(rest, subtree);
  if (below) rest.resize(rest.size() - subtree.size());
  if (rest.empty() || rest.back() != '"') return false;
  rest.pop_back();
  Words = A("要删除节点“") + rest + (below ? A("”和它下面的所有节点吗？") : A("”吗？")) +
          A("\n\n按“确定”删除，按“取消”保留。");
  return true;
}
}  // namespace

AnsiString AuthorsWords(const AnsiString& Text) {
  AnsiString words;
  if (DeleteQuestion(Text, words)) return words;
  // "<dataset>: Row cannot be located ...": the record changed in the file
  // since it was read, by another program or another window on the file
  if (Text.find(SRowChanged) != AnsiString::npos || Text.find("Row cannot be located for updating") != AnsiString::npos)
    return A("没有保存：这条记录在文件里已经被别的程序或别的窗口改动或删除了，"
             "刚写的内容没有写进去。\n\n请先把正在写的文字复制下来另外保存，"
             "再关闭这个窗口，重新打开文件后接着写。");
  // 找不到表“…”。 from the data access layer: the table left the file
  const AnsiString missing = A("找不到表“");
  if (StartsWith(Text, missing) && Text.find(A("请")) == AnsiString::npos)
    return Text + A("\n\n这个表已经不在文件里了：文件可能被别的程序改动、清空或替换了。"
                    "请先把正在写的文字复制下来另外保存，再关闭这个窗口，重新打开文件。");
  return Text;
}

void SpeakAuthorsWords() { Application->MessageWords = &AuthorsWords; }
