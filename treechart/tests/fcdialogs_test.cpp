// The flow-chart property dialogs and the union chooser: only the values the
// user changed reach the selected items, numbers are filtered as typed, and
// unions are listed by their numbers.
#include "treechart/fcdialogs.h"

#include "platform/controls/dlgscript.h"
#include "treechart/tests/flowchart_fixture.h"

namespace {

// Runs the property dialogs and the union chooser from their entry functions against the fixture's
// chart. A test builds and selects items, pushes a modal script, then calls the entry function;
// the script gets the form the call opens, fills its controls and clicks a button, and the chart
// is checked once the call has returned. Scripts and dialog answers must be queued before the step
// that opens their dialog, since that step does not return until the dialog closes. The number
// filter is tested apart from this, on a plain edit.
class FcDialogsTest : public FlowChartTest {
 protected:
  void SetUp() override {
    FlowChartTest::SetUp();
    RegisterChartForms();
    kxInitFlowChartDialogs();
  }
  void TearDown() override {
    // The queues are reached by free functions rather than held in the fixture, so what a failed
    // test left unused is dropped here before another test's dialog could take it.
    ClearDialogAnswers();
    ClearModalScript();
    FlowChartTest::TearDown();
  }
  // Queues a click on the middle of a control.
  void ClickOn(TControl* C) {
    const TPoint p = C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2});
    // Time moves on between clicks so that two ClickOn calls in a row are not joined into a double
    // click.
    hb->AdvanceClock(1000);
    hb->Click(p.x, p.y);
  }
};

TEST_F(FcDialogsTest, ObjectDialogChangesOnlyWhatWasChanged) {
  TkxFcObject* a = Chart->CreateObject(0, 0, 60, 40, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(100, 0, 80, 50, fskEllipse);
  a->SetSelected(true);
  b->SetSelected(true);
  TFEditObject* shown = nullptr;
  PushModalScript([&](TCustomForm* f) {
    shown = dynamic_cast<TFEditObject*>(f);
    // A failed ASSERT returns from this lambda only; the test body goes on after the dialog call.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Caption(), "\xB6\xD4\xCF\xF3\xB1\xE0\xBC\xAD\xC6\xF7");  // 对象编辑器
    EXPECT_EQ(shown->seWidth->Text(), "60") << "filled from the first selected object";
    EXPECT_EQ(shown->cbShapeStyle->ItemIndex(), int(fskRectangle));
    EXPECT_TRUE(shown->cbLeft->Checked());
    // The answer has to wait in the queue before the button is clicked. The text is a colour with
    // red in its lowest byte, so $0000FF gives clRed.
    QueueDialogAnswer(TDialogAnswer().TypeText("$0000FF").Press(mrOk));  // the colour dialog
    ClickOn(shown->pColor);
    ClickOn(shown->btnOK);
  });
  EXPECT_TRUE(kxFcEditObjects(Chart, a));
  EXPECT_EQ(a->ShapeColor(), clRed);
  EXPECT_EQ(b->ShapeColor(), clRed);
  EXPECT_EQ(a->ShapeKind(), fskRectangle);
  // The dialog showed a's values, a rectangle 60 wide, yet b keeps its own ellipse and width of
  // 80: of all the fields only the colour had been changed.
  EXPECT_EQ(b->ShapeKind(), fskEllipse);
  EXPECT_EQ(b->Width(), 80);

  // typed numbers, a check box and a shape; Cancel changes nothing
  PushModalScript([&](TCustomForm* f) {
    auto* d = dynamic_cast<TFEditObject*>(f);
    d->seHeight->SetFocus();
    // With the whole text selected a key replaces it: '0' would give 0 and is refused, which
    // leaves the selection, then '7' replaces it and '5' is appended, giving 75.
    d->seHeight->SelectAll();
    for (unsigned vk : {'0', '7', '5'}) hb->Key(vk);  // the 0 is refused: below 1
    Pump();
    EXPECT_EQ(d->seHeight->Text(), "75");
    d->cbShapeStyle->SetItemIndex(int(fskHexagon));
    // An index set from code is marked as changed by hand here, while the check box below needs no
    // such call.
    d->MarkChange(d->cbShapeStyle);
    d->cbRaisedOut->SetChecked(true);  // on a page not shown: its click handler marks it
    ClickOn(d->btnOK);
  });
  EXPECT_TRUE(kxFcEditObjects(Chart, a));
  EXPECT_EQ(a->Height(), 75);
  EXPECT_EQ(b->Height(), 75);
  EXPECT_EQ(a->ShapeKind(), fskHexagon);
  EXPECT_EQ(a->FrameEdge(), BDR_RAISEDOUTER);
  EXPECT_EQ(a->FrameFlags(), 15) << "the flags were not touched";
  PushModalScript([&](TCustomForm* f) {
    auto* d = dynamic_cast<TFEditObject*>(f);
    // The field is really edited before Cancel, so the empty text afterwards shows that the edit
    // was dropped and not that there was none.
    d->memoText->SetText("changed");
    ClickOn(d->btnCancel);
  });
  EXPECT_FALSE(kxFcEditObjects(Chart, a));
  EXPECT_TRUE(a->Text().empty());
  // OK with nothing selected: nothing to change, no success
  Chart->ClearSelection();
  // The object a is still passed, yet the result is false: what gets edited is the selection, not
  // the object given as argument.
  PushModalScript([&](TCustomForm* f) { ClickOn(dynamic_cast<TFEditObject*>(f)->btnOK); });
  EXPECT_FALSE(kxFcEditObjects(Chart, a));
}

// The filter judges the text that the key would produce, not the key alone. With "1" and the caret
// behind it, '7' would give 17, above the maximum of 16, while '9' typed over a fully selected
// "12" gives 9 and passes.
TEST_F(FcDialogsTest, NumberKeysAreFilteredAsTyped) {
  TEdit* e = new TEdit(Form);
  e->SetParent(Form);
  struct Case {
    const char* Text;
    int SelStart, SelLength;
    char Key;
    int Max;
    bool Accepted;
  } cases[] = {
      {"", 0, 0, '0', 9999999, false},   // 0 is below 1
      {"12", 0, 0, '5', 9999999, true},  // 512
      {"1", 1, 0, '7', 16, false},       // 17 is beyond the attach points
      {"1", 1, 0, '6', 16, true},
      {"12", 0, 2, '9', 16, true},       // replaces the selection
      {"12", 2, 0, 'x', 9999999, false},
      {"12", 2, 0, '\b', 9999999, true},  // a control key: the text as it is
      {"", 0, 0, '\b', 16, true},         // empty counts as 1
  };
  for (const Case& c : cases) {
    // The order counts: a new text or a new start drops the selection, so the length is set last.
    e->SetText(c.Text);
    e->SetSelStart(c.SelStart);
    e->SetSelLength(c.SelLength);
    EXPECT_EQ(AcceptNumberKey(e, c.Key, c.Max, 1), c.Accepted) << c.Text << " + " << c.Key;
  }
  // An edit that holds no number, whether empty or filled with letters, reads as 1 and not as 0 or
  // an error.
  e->SetText("");
  EXPECT_EQ(kxFcEditNumber(e), 1);
  e->SetText("abc");
  EXPECT_EQ(kxFcEditNumber(e), 1);
}

TEST_F(FcDialogsTest, ConnectionDialogShowsAndSetsAttachPointsFromOne) {
  TkxFcObject* a = Chart->CreateObject(0, 0, 60, 40, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(200, 0, 60, 40, fskRectangle);
  // The destination point comes before the source point in the arguments: 9 is shown as 10 in
  // seDPoint and 3 as 4 in seSPoint.
  TkxFcConnection* c = Chart->CreateConnection(a, b, 9, 3);
  c->SourceArrow()->SetWidth(12);
  c->SetSelected(true);
  PushModalScript([&](TCustomForm* f) {
    auto* d = dynamic_cast<TFEditConnection*>(f);
    EXPECT_EQ(d->seSPoint->Text(), "4");
    EXPECT_EQ(d->seDPoint->Text(), "10");
    EXPECT_EQ(d->seSArrowSize->Text(), "12");
    // The empty edit counts as 1, and the step from shown to stored numbers takes one off, which
    // gives 0.
    d->seSPoint->SetText("");  // an empty point edit attaches at point 0
    d->cbDArrowStyle->SetItemIndex(fakRect);
    d->MarkChange(d->cbDArrowStyle);
    d->seDArrowSize->SetText("20");
    ClickOn(d->btnOK);
  });
  EXPECT_TRUE(kxFcEditConnections(Chart, c));
  EXPECT_EQ(c->SourcePoint(), 0);
  EXPECT_EQ(c->DestPoint(), 9) << "not changed";
  EXPECT_EQ(c->DestArrow()->ArrowKind(), fakRect);
  // The dialog has one size field for each arrow, and its value goes to both width and height.
  EXPECT_EQ(c->DestArrow()->Width(), 20);
  EXPECT_EQ(c->DestArrow()->Height(), 20);
  EXPECT_EQ(c->SourceArrow()->Width(), 12);
}

// The connection dialog as the user fills it: keys typed into its edits and
// lists, and only what was touched reaches both selected connections.
TEST_F(FcDialogsTest, ConnectionDialogFilledByKeysChangesBothConnections) {
  TkxFcObject* a = Chart->CreateObject(0, 0, 60, 40, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(200, 0, 60, 40, fskRectangle);
  TkxFcConnection* c = Chart->CreateConnection(a, b, 9, 3);
  TkxFcConnection* d = Chart->CreateConnection(b, a, 2, 1);
  c->DestArrow()->SetWidth(14);
  c->DestArrow()->SetHeight(14);
  // The two connections start with different destination arrows, and this one is not square. If
  // the untouched size field were written back, d would take the 14 shown for c and lose its
  // height of 6.
  d->DestArrow()->SetWidth(8);
  d->DestArrow()->SetHeight(6);
  c->SetSelected(true);
  d->SetSelected(true);
  PushModalScript([&](TCustomForm* f) {
    auto* dlg = dynamic_cast<TFEditConnection*>(f);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Caption(), "\xC1\xAC\xBD\xD3\xC6\xF7\xCA\xF4\xD0\xD4");  // 连接器属性
    dlg->seSPoint->SetFocus();
    dlg->seSPoint->SelectAll();
    for (unsigned vk : {'1', '7', '2'}) hb->Key(vk);  // 17 is refused, 12 taken
    Pump();
    EXPECT_EQ(dlg->seSPoint->Text(), "12");
    dlg->cbSArrowStyle->SetFocus();
    Pump();
    hb->Key(VK_DOWN);
    hb->Key(VK_DOWN);
    Pump();
    EXPECT_EQ(dlg->cbSArrowStyle->ItemIndex(), int(fakOval));
    dlg->seSArrowSize->SetFocus();
    dlg->seSArrowSize->SelectAll();
    for (unsigned vk : {'0', '9'}) hb->Key(vk);  // 0 is refused
    Pump();
    EXPECT_EQ(dlg->seSArrowSize->Text(), "9");
    dlg->MemoText->SetFocus();
    hb->CommitText("go");
    Pump();
    ClickOn(dlg->btnOK);
  });
  EXPECT_TRUE(kxFcEditConnections(Chart, c));
  for (TkxFcConnection* k : {c, d}) {
    // Typed as 12, stored as 11 in both connections, because the dialog counts attach points from
    // one.
    EXPECT_EQ(k->SourcePoint(), 11);
    EXPECT_EQ(k->SourceArrow()->ArrowKind(), fakOval);
    EXPECT_EQ(k->SourceArrow()->Width(), 9);
    EXPECT_EQ(k->SourceArrow()->Height(), 9);
    EXPECT_EQ(k->Text(), "go");
  }
  EXPECT_EQ(c->DestPoint(), 9) << "untouched";
  EXPECT_EQ(d->DestPoint(), 2);
  EXPECT_EQ(c->DestArrow()->Width(), 14);
  EXPECT_EQ(d->DestArrow()->Height(), 6);
  // The connections run in opposite directions, a to b and b to a, so copying the ends of one to
  // the other would show here.
  EXPECT_EQ(c->Source(), a) << "the ends stay attached";
  EXPECT_EQ(d->Source(), b);
}

// The object dialog's other pages reached by clicking their tabs: a frame
// edge ticked by the mouse and an image picked from the list.
TEST_F(FcDialogsTest, ObjectDialogPagesAreUsedByTheMouse) {
  TImageList images(nullptr);
  images.SetSize(16, 16);
  TBitmap bmp;
  bmp.SetSize(16, 16);
  // The same bitmap is added twice on purpose: the test needs two list entries and tells them
  // apart by index, not by picture.
  images.Add(&bmp, nullptr);
  images.Add(&bmp, nullptr);
  Chart->SetImages(&images);
  TkxFcObject* o = Chart->CreateObject(0, 0, 60, 40, fskRectangle);
  o->SetSelected(true);
  PushModalScript([&](TCustomForm* f) {
    auto* dlg = dynamic_cast<TFEditObject*>(f);
    ASSERT_NE(dlg, nullptr);
    // Clicks the middle of a tab and pumps, because the page must have changed before controls on
    // it can be clicked.
    auto clickTab = [&](int Index) {
      const TRect r = dlg->PageControl->TabRect(Index);
      const TPoint p = dlg->PageControl->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      hb->AdvanceClock(1000);
      hb->Click(p.x, p.y);
      Pump();
    };
    clickTab(2);
    EXPECT_EQ(dlg->PageControl->ActivePage(), dlg->tsFrame);
    ClickOn(dlg->cbSunkenIn);
    ClickOn(dlg->cbDiag);
    Pump();
    clickTab(1);
    EXPECT_EQ(dlg->PageControl->ActivePage(), dlg->tsImage);
    ASSERT_EQ(dlg->lwImage->Items()->Count(), 2);
    const TRect item = dlg->lwImage->Items()->Item(1)->DisplayRect();
    const TPoint p = dlg->lwImage->ClientToScreen(TPoint{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    hb->AdvanceClock(1000);
    hb->Click(p.x, p.y);
    Pump();
    ClickOn(dlg->btnOK);
  });
  EXPECT_TRUE(kxFcEditObjects(Chart, o));
  EXPECT_EQ(o->FrameEdge(), BDR_SUNKENINNER);
  // The two ticks land in different properties: the edge style in FrameEdge, the diagonal as one
  // more bit beside the 15 already set, which makes 31.
  EXPECT_EQ(o->FrameFlags(), 15 | BF_DIAGONAL);
  EXPECT_EQ(o->ImageIndex(), 1);
  // The image list is a local of this test while the chart lives on until TearDown, so the chart
  // lets go of it first.
  Chart->SetImages(nullptr);
}

TEST_F(FcDialogsTest, UnionChooserListsUnionsByNumber) {
  TkxFcObject* o[6];
  for (int i = 0; i < 6; ++i) o[i] = Chart->CreateObject(i * 50, 0, 40, 40, fskRectangle);
  o[0]->AddToUnion(o[1]);
  o[2]->AddToUnion(o[3]);
  o[2]->SetText("A");
  o[4]->AddToUnion(o[5]);
  // The object AddToUnion is called on is the main item. The main items o[0], o[2] and o[4] give
  // unions 1, 2 and 3, and o[1] belongs to union 3 as well, through o[0].
  o[4]->AddToUnion(o[0]);  // union 3 holds union 1
  EXPECT_EQ(kxFcUnionNumber(Chart, o[2]), 2);
  EXPECT_EQ(kxFcUnionsOf(Chart, o[1]), (std::vector<TkxFcObject*>{o[0], o[4]}));
  std::vector<std::string> listed;
  PushModalScript([&](TCustomForm* f) {
    auto* d = dynamic_cast<TFSelectUnion*>(f);
    for (int i = 0; i < d->lbUnions->Items()->Count(); ++i) listed.push_back(std::string(d->lbUnions->Items()->Strings(i)));
    // Index 1 is the second entry, union 2, and the chooser returns its main item o[2]. The entry
    // also shows that item's text, "A"; the unions whose main item has no text show their number
    // alone.
    d->lbUnions->SetItemIndex(1);
    ClickOn(d->btnOK);
  });
  EXPECT_EQ(kxFcSelectUnion(Chart, false), o[2]);
  EXPECT_EQ(listed, (std::vector<std::string>{"Union 1", "Union 2 ( A )", "Union 3"}));

  listed.clear();
  o[1]->SetSelected(true);
  PushModalScript([&](TCustomForm* f) {
    auto* d = dynamic_cast<TFSelectUnion*>(f);
    for (int i = 0; i < d->lbUnions->Items()->Count(); ++i) listed.push_back(std::string(d->lbUnions->Items()->Strings(i)));
    ClickOn(d->btnCancel);
  });
  // With true, only unions that hold the selected o[1] are listed. Their numbers stay those of the
  // whole chart, so the second entry is "Union 3" and not 2. Cancel gives a null pointer.
  EXPECT_EQ(kxFcSelectUnion(Chart, true), nullptr);
  EXPECT_EQ(listed, (std::vector<std::string>{"Union 1", "Union 3"}));
}

}  // namespace
