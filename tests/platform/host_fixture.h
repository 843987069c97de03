// The fixtures of the simulated host's tests: a host on a fresh desktop, with the document a test
// gives it, the host's services as a plug-in reaches them, and hostsim's script runner in this
// process.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/hostsim/script.h"
#include "platform/host/host.h"
#include "platform/hostapi/services.h"
#include "platform/win/transcript.h"
#include "tests/support/fixture.h"

/// The interface version a plug-in of this build passes to the host's services.
inline constexpr hostapi::InterfaceVersion kVersion = hostapi::kInterfaceVersion;

/// A service of the host by its ordinal, as a plug-in finds it.
template <typename Fn>
Fn Service(hostapi::Service ordinal) {
    return reinterpret_cast<Fn>(host::ServiceByOrdinal(static_cast<int32_t>(ordinal)));
}

/// A host with no document; the teardown checks that nothing is left before the host goes.
class HostTest : public testsupport::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        m_host = std::make_unique<host::Host>();
    }
    void TearDown() override {
        ExpectNothingLeft();
        m_host.reset();
        DesktopTest::TearDown();
    }

    /// The document in front.
    host::Document& Doc() { return *m_host->FrontDocument(); }

    std::unique_ptr<host::Host> m_host;
};

/// A host with no document and hostsim's script runner over it.
class ScriptRunnerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        m_runner = std::make_unique<hostsim::ScriptRunner>(*m_host, hostsim::ScriptRunner::Settings{});
    }
    void TearDown() override {
        ExpectNothingLeft();
        m_runner.reset();
        HostTest::TearDown();
    }

    /// Runs script lines; answers the transcript lines they wrote. Their errors go to `error`;
    /// without it, there must be none.
    std::vector<std::string> Run(const std::string& script, std::string* error = nullptr) {
        const size_t before = win::TranscriptLines().size();
        std::istringstream in(script);
        std::ostringstream errors;
        m_runner->Run(in, "test.script", errors);
        if (error != nullptr) {
            *error = errors.str();
        } else {
            EXPECT_EQ(errors.str(), "");
        }
        const auto& lines = win::TranscriptLines();
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    }

    /// A file of the test's temporary folder.
    std::string Path(const char* name) { return (TempFolder() / name).string(); }

    std::unique_ptr<hostsim::ScriptRunner> m_runner;
};
