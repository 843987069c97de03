// The options dialog's list of the document's text expressions, filled from the shared table:
// each expression's text, its metatool key and, for the enclosures tool, the enclosure mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tool_items.h"
#include "tests/support/data_cases.h"
#include "tests/tools/notes_fixture.h"

namespace {

const std::string kScore = testsupport::DataText("expressions/ordinary.cases", "ExpressionList");

class ExpressionListTest : public testsupport::NotesTest {};

TEST_F(ExpressionListTest, EnclosuresListsTheExpressionsWithTheirKeysAndEnclosures) {
    StartHost(kScore);
    Select(1, 1, 1, 2);
    Invoke(static_cast<int16_t>(orvex::FindCommandIndex(orvex::ToolCode(orvex::ToolItem::Enclosures))));
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"dolce  (A)", "pizz. *", "arco"}));
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
