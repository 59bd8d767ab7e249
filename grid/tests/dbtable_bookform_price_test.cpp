// The book form's price column (a currency field) typed into by the keys:
// digits written with the locale's thousand separator are read as the number
// they write (the separator itself, which the numeric field does not take, is
// refused with the usual beep and the digits go on), and that number is what
// the file holds once the row is left; no other row of the file changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editors_more/uxcurrencyedit.h"
#include "grid/tests/dbbookform.h"

namespace {

class DBBookPriceTest : public DBBookFormTest {
 protected:
  // Digits, ',' and '.' typed key by key to the focused window.
  void TypeKeys(const std::string& Text) {
    for (char C : Text) {
      unsigned Vk = unsigned(C);
      if (C == ',') Vk = VK_OEM_COMMA;
      if (C == '.') Vk = VK_OEM_PERIOD;
      hb->KeyDown(Vk, false, std::string(1, C));
      hb->KeyUp(Vk);
      Pump();
    }
  }
  std::string EditorText() {
    TuxGridEditingController* E = C()->EditingController();
    auto* T = E && E->IsEditing() ? dynamic_cast<TuxCustomTextEdit*>(E->Editor()) : nullptr;
    return T ? AnsiToUtf8(T->Text()) : std::string("<no editor>");
  }
};

TEST_F(DBBookPriceTest, APriceTypedWithThousandSeparatorsIsWrittenAsTheNumberItWrites) {
  Show();
  const struct {
    const char* Typed;
    const char* Written;  // as the file gives it back
  } Cases[] = {{"1,234.5", "1234.5"}, {"12,345", "12345"}, {"1,234,567.25", "1234567.25"}, {"1234.5", "1234.5"},
               {"0.75", "0.75"}};
  const int Book = 12;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Typed);
    const TSqlRows Before = Db->Query("SELECT * FROM 书 ORDER BY id");
    const TRect Price = CellBounds(Books, Books->Columns(bfPrice), RowOfBook(Book));
    ASSERT_GT(Price.right, Price.left);
    ClickOn(Books, Middle(Price));
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    ASSERT_TRUE(C()->EditingController()->Editor()->InheritsFrom(TuxCustomCurrencyEdit::StaticClass()))
        << "the price is edited in a currency editor";
    Press(VK_HOME);
    Press(VK_END, HeadlessBackend::Shift);
    TypeKeys(K.Typed);
    std::string Digits = K.Typed;
    Digits.erase(std::remove(Digits.begin(), Digits.end(), ','), Digits.end());
    EXPECT_EQ(EditorText(), Digits) << "every digit and the decimal point typed shows";
    Press(VK_DOWN);
    EXPECT_EQ(Db->Query("SELECT 价格 FROM 书 WHERE id = " + std::to_string(Book))[0][0], K.Written);
    const std::vector<std::string> Changed = CellChanges("书", Before, Db->Query("SELECT * FROM 书 ORDER BY id"));
    for (const std::string& C : Changed) std::printf("[ changed  ] typed %s: %s\n", K.Typed, C.c_str());
    EXPECT_LE(Changed.size(), 1u) << "no other value changed: " << ::testing::PrintToString(Changed);
  }
}

}  // namespace
