// The custom controls: TMyEdit's conversions between its unit and EVPU in both directions,
// its unit label, TCourierEdit, TdxfCheckBox's groups, sizes and painting, the shared images,
// and MyDrawGrid's cell repaint.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "forms/dxfcheckbox.h"
#include "forms/dxfres.h"
#include "forms/mydrawgrid.h"
#include "forms/myedit.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/sysutils.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "tests/support/case_names.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using orvex::TMyEdit;

// Shared by every test below: TearDown first checks that nothing is left over, then puts the
// global decimal separator back to '.'. The parameterized cases change that separator
// process-wide, so without this reset later tests would read and format numbers with a leftover
// separator.
class CustomControlsTest : public testsupport::DesktopTest {
protected:
    void TearDown() override {
        ExpectNothingLeft();
        vcl::FormatSettings.DecimalSeparator = '.';
        testsupport::DesktopTest::TearDown();
    }
};

/// The lengths of forms/custom_controls.cases: an edit of a unit, under a decimal separator.
constexpr const char* kCases = "forms/custom_controls.cases";

class GetMyTextTest : public CustomControlsTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

// Each case from the "GetMyText" section of the data file supplies a separator, a unit, the text
// shown and the EVPU text. The separator's first character is set before the edit is built and
// given its text.
TEST_P(GetMyTextTest, ShownLengthReadsAsEvpu) {
    vcl::FormatSettings.DecimalSeparator = GetParam()["separator"][0];
    TMyEdit edit(nullptr, GetParam().Number<int32_t>("unit"));
    edit.SetText(GetParam()["shown"]);
    EXPECT_EQ(edit.GetMyText(), GetParam()["evpu"]) << GetParam()["unit"] << " " << GetParam()["shown"];
}

INSTANTIATE_TEST_SUITE_P(Units, GetMyTextTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "GetMyText")),
                         testsupport::DataCaseName);

class SetMyTextTest : public CustomControlsTest, public ::testing::WithParamInterface<testsupport::DataCase> {};

// This runs the "SetMyText" cases in the opposite direction: an EVPU text goes in, and the text
// shown in the case's unit comes out.
TEST_P(SetMyTextTest, EvpuIsShownInTheUnitRoundedDown) {
    vcl::FormatSettings.DecimalSeparator = GetParam()["separator"][0];
    TMyEdit edit(nullptr, GetParam().Number<int32_t>("unit"));
    edit.SetMyText(GetParam()["evpu"]);
    EXPECT_EQ(edit.Text(), GetParam()["shown"]) << GetParam()["unit"] << " " << GetParam()["evpu"];
}

INSTANTIATE_TEST_SUITE_P(Units, SetMyTextTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "SetMyText")),
                         testsupport::DataCaseName);

// A form that owns one inch edit at 10,20, 121 wide and 21 high, holding "1". The label test
// measures its placement against these bounds.
struct TUnitForm : vcl::TForm {
    explicit TUnitForm(vcl::TComponent* owner) : vcl::TForm(owner) {
        Edit = new TMyEdit(this, orvex::kUnitInches);
        Edit->SetParent(this);
        Edit->SetBounds(10, 20, 121, 21);
        Edit->SetText("1");
    }
    TMyEdit* Edit;
};

TEST_F(CustomControlsTest, UnitLabelSitsBesideTheEditAndCyclesTheUnits) {
    std::unique_ptr<TUnitForm> form(vcl::Create<TUnitForm>(nullptr));
    TMyEdit& edit = *form->Edit;
    edit.MakeUnitLabel(30);
    vcl::TStaticText* label = edit.UnitLabel();
    ASSERT_NE(label, nullptr);
    // The label's left edge, 136, is the edit's right edge (10 + 121 = 131) plus 5. Its top, 22,
    // is 2 below the edit's top of 20.
    EXPECT_EQ(label->BoundsRect(), vcl::Bounds(136, 22, 30, 17));
    EXPECT_EQ(label->Parent(), form.get());
    EXPECT_EQ(label->Owner(), &edit);  // not one of the form's components: remembered states keep their indexes
    EXPECT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(label->BorderStyle(), vcl::sbsSunken);
    EXPECT_EQ(label->Caption(), "inches");

    // Each click moves to the next unit and shows the same length, one inch, in it. So 1 inch =
    // 288 EVPUs, a point is 4 EVPUs, a pica 48 and a space 24. After six clicks the cycle is back
    // at inches.
    static const std::vector<std::pair<std::string, std::string>> kCycle = {
        {"cm", "2.54"}, {"points", "72"}, {"picas", "6"}, {"spaces", "12"}, {"EVPUs", "288"}, {"inches", "1"}};
    for (const auto& [unit, shown] : kCycle) {
        label->Click();
        EXPECT_EQ(label->Caption(), unit);
        EXPECT_EQ(edit.Text(), shown) << unit;
    }
    EXPECT_EQ(edit.Unit(), orvex::kUnitInches);
    EXPECT_EQ(label->Width(), 40);  // widened for "points" (36 + 4) and never narrowed again

    // An edit built without a unit stays plain text. Its click handler changes neither unit nor
    // text, and a unit number of 7 is rejected with std::out_of_range.
    TMyEdit plain(nullptr);
    plain.SetText("keep");
    plain.MyEditOnClick(&plain);
    EXPECT_EQ(plain.Unit(), orvex::kUnitPlainText);
    EXPECT_EQ(plain.Text(), "keep");
    EXPECT_THROW(plain.SetUnit(7), std::out_of_range);
}

TEST_F(CustomControlsTest, CourierEditIsAPlainTextEditInCourierNew) {
    orvex::TCourierEdit edit(nullptr);
    EXPECT_EQ(edit.Unit(), orvex::kUnitPlainText);
    EXPECT_EQ(edit.Font().Name(), "Courier New");
    edit.SetMyText("12.5 x");
    EXPECT_EQ(edit.GetMyText(), "12.5 x");
}

// Three boxes named A, B and C, all captioned "Enable". Each click appends the box's name to
// clicks, so the string records which clicks ran and in what order.
struct TBoxForm : vcl::TForm {
    explicit TBoxForm(vcl::TComponent* owner) : vcl::TForm(owner) {
        for (const char* name : {"A", "B", "C"}) {
            auto* box = new orvex::TdxfCheckBox(this);
            box->SetName(name);
            box->SetParent(this);
            box->SetCaption("Enable");
            box->OnClick = [this, name](vcl::TObject*) { clicks += name; };
            boxes.push_back(box);
        }
    }
    std::vector<orvex::TdxfCheckBox*> boxes;
    std::string clicks;
};

TEST_F(CustomControlsTest, DxfCheckBoxGroupsKeepOneBoxChecked) {
    std::unique_ptr<TBoxForm> form(vcl::Create<TBoxForm>(nullptr));
    auto& a = *form->boxes[0];
    auto& b = *form->boxes[1];
    auto& c = *form->boxes[2];
    // A and B share group 1 and may not both be up. Checking B therefore unchecks A, while C stays
    // in group 0 apart from them.
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    a.SetAllowAllUp(false);
    b.SetAllowAllUp(false);
    a.Click();
    b.Click();
    c.Click();  // group 0: on its own
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked() && c.Checked());
    b.Click();  // the checked box of the group stays checked, and its click still runs
    EXPECT_TRUE(b.Checked());
    EXPECT_EQ(form->clicks, "ABCB");

    // Once AllowAllUp is set, the last checked box of a group can be cleared from code.
    b.SetAllowAllUp(true);
    b.SetChecked(false);
    EXPECT_FALSE(b.Checked());
    c.SetGroupIndex(-1);  // a negative group never lets its box up
    c.SetChecked(false);
    EXPECT_TRUE(c.Checked());
}

// The automatic width is the image width plus the caption width plus a 2-pixel gap, and the height
// is the larger of image and text. The style is clamped into 1 to kCheckBoxStyles.
TEST_F(CustomControlsTest, DxfCheckBoxSizesItselfAndCutsItsStyle) {
    std::unique_ptr<TBoxForm> form(vcl::Create<TBoxForm>(nullptr));
    auto& box = *form->boxes[0];
    EXPECT_EQ(box.Width(), 13 + 34 + 2);  // image, "Enable", gap
    EXPECT_EQ(box.Height(), 15);          // "Wg" + 2 is higher than the image
    box.SetStyle(99);
    EXPECT_EQ(box.Style(), orvex::kCheckBoxStyles);
    box.SetStyle(0);
    EXPECT_EQ(box.Style(), 1);
    box.SetCheckedBmp(vcl::TBitmap("GLYPH", 20, 18));
    EXPECT_EQ(box.Width(), 20 + 34 + 2);
    EXPECT_EQ(box.Height(), 18);
    box.SetAutoSize(false);
    box.SetCaption("A much longer caption");
    // With AutoSize off, the width stays at the 56 from the 20-pixel image (20 + 34 + 2) even
    // though the caption grew.
    EXPECT_EQ(box.Width(), 56);
}

// The strip's images are 13 pixels wide, so image 5 is cut from 65 to 78 and image 7 from 91 to
// 104. Right of a 13-pixel image, the caption starts at x 15.
TEST_F(CustomControlsTest, DxfCheckBoxPaintsItsImageAndCaption) {
    std::unique_ptr<TBoxForm> form(vcl::Create<TBoxForm>(nullptr));
    auto& box = *form->boxes[1];
    form->Show();
    box.Canvas().ClearLog();
    box.SetStyle(2);
    box.SetChecked(true);  // checked, style 2: image 5 of the strip
    EXPECT_EQ(box.Canvas().Log().back(), "TextOut 15,1 \"Enable\" MS Sans Serif 8 clWindowText");
    EXPECT_EQ(box.Canvas().Log()[box.Canvas().Log().size() - 2], "Draw 0,1 CHECKBOX 65,0,78,13 transparent");

    // Left-justified, the caption starts at 0 and the image follows at 34, the caption's width. A
    // disabled caption is drawn in white one pixel down and right, then in gray on top. The fill
    // covers the whole 49 x 15 box.
    box.SetAlignment(orvex::taLeftJustify);
    box.Canvas().ClearLog();
    box.SetEnabled(false);  // checked disabled: image 7, the caption twice
    static const std::vector<std::string> kDisabled = {
        "FillRect 0,0,49,15 clBtnFace",
        "Draw 34,1 CHECKBOX 91,0,104,13 transparent",
        "TextOut 1,2 \"Enable\" MS Sans Serif 8 clWhite",
        "TextOut 0,1 \"Enable\" MS Sans Serif 8 clGray",
    };
    testsupport::ExpectLines(kDisabled, box.Canvas().Log());

    box.SetEnabled(true);
    box.SetFocus();
    // The focus rectangle frames the 34-pixel caption one pixel wider on each side.
    EXPECT_EQ(box.Canvas().Log().back(), "DrawFocusRect -1,0,35,15");
}

// The key goes through the queued input and the message loop instead of a direct call. A double
// click toggles the box back and runs OnClick again, which gives "CC". UserSet answers an empty
// string for a valid state and an error text otherwise.
TEST_F(CustomControlsTest, DxfCheckBoxClicksOnSpaceAndDoubleClick) {
    std::unique_ptr<TBoxForm> form(vcl::Create<TBoxForm>(nullptr));
    form->Show();
    auto& box = *form->boxes[2];
    box.SetFocus();
    // The space bar as the keyboard gives it: the box clicks when the key comes up.
    win::QueueUserKey(win::VK_SPACE, false, false, false);
    win::RunMessageLoop();
    EXPECT_TRUE(box.Checked());
    box.DblClick();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(form->clicks, "CC");
    EXPECT_EQ(box.UserSet("1"), "");
    EXPECT_EQ(box.UserSet("2"), "not a check box state: \"2\"");
}

// The shared images exist only while at least one box is alive. Asking for the strip with no box
// alive throws std::logic_error, and the use count drops back to 0 when both boxes go out of
// scope.
TEST_F(CustomControlsTest, SharedImagesLiveWhileABoxUsesThem) {
    EXPECT_EQ(orvex::Dxfres::UseCount(), 0);
    EXPECT_THROW(orvex::Dxfres::CheckBoxStrip(), std::logic_error);
    {
        orvex::TdxfCheckBox first(nullptr);
        orvex::TdxfCheckBox second(nullptr);
        EXPECT_EQ(orvex::Dxfres::CheckBoxStrip().ResourceName(), "CHECKBOX");
        // Two users, three styles, and both font images of 16 x 12.
        const vcl::TImageList& fonts = orvex::Dxfres::FontImages();
        EXPECT_EQ((std::array{orvex::Dxfres::UseCount(), orvex::Dxfres::StyleCount(), fonts.Count(), fonts.Width(),
                              fonts.Height()}),
                  (std::array{2, 3, 2, 16, 12}));
    }
    EXPECT_EQ(orvex::Dxfres::UseCount(), 0);
}

// Each painted cell is logged as "col,row/state", with the state as the grid passes it.
TEST_F(CustomControlsTest, GridRepaintsOneCellWhenItIsInSight) {
    struct TGridForm : vcl::TForm {
        explicit TGridForm(vcl::TComponent* owner) : vcl::TForm(owner) {
            Grid = new orvex::MyDrawGrid(this);
            Grid->SetParent(this);
            Grid->OnDrawCell = [this](vcl::TObject*, int32_t col, int32_t row, vcl::TRect, vcl::TGridDrawState state) {
                drawn.push_back(std::to_string(col) + "," + std::to_string(row) + "/" + std::to_string(state));
            };
        }
        orvex::MyDrawGrid* Grid;
        std::vector<std::string> drawn;
    };
    std::unique_ptr<TGridForm> form(vcl::Create<TGridForm>(nullptr));
    form->Grid->InvalidateCell(2, 2);
    EXPECT_TRUE(form->drawn.empty());  // nothing is painted before the form shows
    form->Show();
    form->drawn.clear();
    form->Grid->InvalidateCell(2, 3);
    form->Grid->InvalidateCell(1, 1);
    form->Grid->InvalidateCell(0, 1);
    EXPECT_EQ(form->drawn, (std::vector<std::string>{"2,3/0", "1,1/3", "0,1/4"}));
    // Cell (2,3) starts at 130,75 = 2 x 65, 3 x 25, so each 64 x 24 cell is followed by a 1-pixel
    // line.
    EXPECT_EQ(form->Grid->CellRect(2, 3), vcl::Bounds(130, 75, 64, 24));
    form->Grid->SetRowCount(40);
    form->drawn.clear();
    form->Grid->InvalidateCell(1, 30);  // scrolled out of sight
    EXPECT_TRUE(form->drawn.empty());
    // The keyboard moves the current cell: the arrows by one, Page Down by the rows in sight,
    // End to the last column; the cells left and reached are painted.
    for (const uint16_t key : {win::VK_RIGHT, win::VK_DOWN, win::VK_NEXT, win::VK_END, win::VK_LEFT}) {
        win::QueueUserKey(key, false, false, false);
    }
    win::RunMessageLoop();
    // Starting at 1,1, Right and Down reach 2,2, and Page Down adds the visible rows. Since Left
    // ends at column 3, End must have reached column 4. The cell left first, 1,1, is repainted
    // first.
    EXPECT_EQ(form->Grid->Col(), 3);
    EXPECT_EQ(form->Grid->Row(), 2 + form->Grid->VisibleRowCount());
    EXPECT_EQ(form->drawn.front(), "1,1/0");
}

}  // namespace
