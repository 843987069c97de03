// Every export of Lumvar2000 is there under its name: in-process and in the built module, and
// every name Orvex188 binds.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hostapi/bytes.h"
#include "platform/win/modules.h"
#include "service/lumvar_api.h"
#include "service/lumvar_exports.h"
#include "tests/support/data_cases.h"
#include "tests/support/fixture.h"

namespace {

/// The names Orvex188 binds, in its order ("BoundNames"), or the module's entry points ("EntryPoints").
std::vector<std::string> Names(std::string_view listing) {
    return testsupport::DataListing("service/exports.cases", listing);
}

TEST(LumvarExportsTest, InProcessEveryNameResolves) {
    const std::vector<std::string> bound = Names("BoundNames");
    const std::vector<std::string> entryPoints = Names("EntryPoints");
    ASSERT_EQ(bound.size(), 86u);
    for (const std::string& name : bound) {
        EXPECT_NE(lumvar::LumvarExport(name), nullptr) << name;
    }
    for (const std::string& name : entryPoints) {
        EXPECT_NE(lumvar::LumvarExport(name), nullptr) << name;
    }
    EXPECT_EQ(lumvar::LumvarExportNames().size(), bound.size() + entryPoints.size());
    EXPECT_EQ(lumvar::LumvarExport("pFTX_Nothing"), nullptr);
    EXPECT_EQ(lumvar::LumvarExport("pftx_countitems"), nullptr);  // names are exact
    // The services come in binding order after the entry points.
    for (size_t i = 0; i < bound.size(); ++i) {
        EXPECT_EQ(lumvar::LumvarExportNames()[entryPoints.size() + i], bound[i]);
    }
}

class LumvarModuleTest : public testsupport::DesktopTest {};

TEST_F(LumvarModuleTest, TheBuiltModuleExportsEveryNameUndecorated) {
    const win::Hmodule module = win::LoadLibrary(std::string(ORVEX_PLUGIN_DIR) + "/Lumvar2000.fxt");
    ASSERT_NE(module, win::kNoModule) << win::LastLoaderMessage();
    for (const std::string_view name : lumvar::LumvarExportNames()) {
        EXPECT_NE(win::GetProcAddress(module, name), nullptr) << name;
    }
    // A service of the module itself, called through its export.
    const auto split = reinterpret_cast<lumvar::SplitEDUFn>(win::GetProcAddress(module, "pFTX_SplitEDU"));
    ASSERT_NE(split, nullptr);
    std::array<uint8_t, 12> parts{};
    EXPECT_EQ(split(1792, parts.data(), 12), 0);
    EXPECT_EQ(hostapi::ReadI16(parts.data(), lumvar::DurationParts::kDots), 2);
    const auto version = reinterpret_cast<lumvar::VersionFn>(win::GetProcAddress(module, "pLUMVAR_Version"));
    int32_t minor = 0;
    EXPECT_EQ(version(&minor), 2);
    EXPECT_EQ(minor, 8);
    EXPECT_TRUE(win::FreeLibrary(module));
}

}  // namespace
