// Fonts, text metrics and the canvas log: the documented metrics rule with exact widths and
// heights per font, size and style, and the drawing calls as the log writes them.
#include <gtest/gtest.h>

#include "platform/vcl/graphics.h"
#include "platform/win/screen.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::DataCase;
// The data file holds the "Metrics" cases and the expected "CanvasLog" listing.
constexpr const char* kCases = "platform/vcl_graphics.cases";

class VclGraphicsTest : public testsupport::DesktopTest {};

// Each case gives a font, size, style, text and the expected width and height.
class TextMetricsTest : public VclGraphicsTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(TextMetricsTest, WidthAndHeightFollowTheRule) {
    const DataCase& c = GetParam();
    vcl::TCanvas canvas;
    canvas.Font().SetName(c["font"]);
    canvas.Font().SetSize(c.Number<int32_t>("size"));
    // Only the style "bold" is applied; any other value means plain.
    canvas.Font().SetStyle(c["style"] == "bold" ? vcl::fsBold : 0);
    EXPECT_EQ(canvas.TextExtent(c["text"]), (vcl::TPoint{c.Number<int32_t>("width"), c.Number<int32_t>("height")}));
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextMetricsTest, ::testing::ValuesIn(testsupport::DataCases(kCases, "Metrics")),
                         testsupport::DataCaseName);

// The font recomputes its pixel height from the current pixels per inch, so changing the
// resolution after the canvas exists still changes the height. The negative sign follows the usual
// Windows convention for a character height.
TEST_F(VclGraphicsTest, MetricsFollowTheScreenResolution) {
    vcl::TCanvas canvas;
    EXPECT_EQ(canvas.Font().Height(), -11);
    ASSERT_TRUE(win::SetSimulatedPixelsPerInch(120));
    EXPECT_EQ(canvas.Font().Height(), -13);
    EXPECT_EQ(canvas.TextExtent("Wg"), (vcl::TPoint{18, 15}));
}

// Every drawing call adds one line to the canvas log, and ClearLog empties it.
TEST_F(VclGraphicsTest, CanvasLogsEveryDrawingCall) {
    vcl::TCanvas canvas;
    canvas.Font().SetName("Arial");
    canvas.Font().SetStyle(vcl::fsBold | vcl::fsItalic);
    canvas.Brush().Color = vcl::clSilver;
    canvas.FillRect(vcl::Rect(0, 0, 40, 20));
    canvas.TextOut(5, 3, "Say \"hi\"");
    canvas.Font().SetColor(0x123456);
    canvas.TextRect(vcl::Rect(0, 0, 10, 10), 1, 2, "x");
    canvas.DrawFocusRect(vcl::Rect(1, 1, 9, 9));
    // The bitmap is 52 by 13, and the source rectangle takes its second 13-pixel-wide cell.
    const vcl::TBitmap strip("CHECKBOX", 52, 13);
    canvas.Draw(0, 2, strip, vcl::Rect(13, 0, 26, 13), true);
    testsupport::ExpectLines(testsupport::DataListing(kCases, "CanvasLog"), canvas.Log());
    canvas.ClearLog();
    EXPECT_TRUE(canvas.Log().empty());
}

// AddMasked returns each image's index. Draw logs the whole image rectangle as transparent, and
// index 2 is past the two images, so it throws out_of_range.
TEST_F(VclGraphicsTest, ImageListsDrawTheirImagesByIndex) {
    vcl::TImageList images(nullptr, 16, 12);
    EXPECT_EQ(images.AddMasked(vcl::TBitmap("TTFONT", 16, 12), vcl::clOlive), 0);
    EXPECT_EQ(images.AddMasked(vcl::TBitmap("DEVICEFONT", 16, 12), vcl::clFuchsia), 1);
    vcl::TCanvas canvas;
    images.Draw(canvas, 2, 3, 1);
    EXPECT_EQ(canvas.Log().back(), "Draw 2,3 DEVICEFONT 0,0,16,12 transparent");
    EXPECT_THROW(images.Draw(canvas, 0, 0, 2), std::out_of_range);
}

}  // namespace
