// The log: severities, a bounded memory of recent lines, counts over the whole run.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Name.h"

namespace {
using engine::Log;
using engine::Severity;

TEST(LogTest, KeepsTheLatestLinesWithTheirSeverityAndCountsThemAll) {
    Log log;
    log.setQuiet(true);
    int sunk = 0;
    log.addSink([&](std::string_view) { ++sunk; });
    const std::size_t total = Log::kRecentLines + 5;
    for (std::size_t i = 0; i < total; ++i) log.info("line " + std::to_string(i));
    log.warning("fell back");
    log.error("broke");
    ASSERT_EQ(log.lines().size(), Log::kRecentLines);
    EXPECT_EQ(log.lines().front(), "line 7") << "the oldest go first";
    EXPECT_EQ(log.lines().back(), "broke");
    // severityOf takes an index into lines(), so severities must drop out in step with the text: 0
    // is the oldest line kept, not the first one logged.
    EXPECT_EQ(log.severityOf(log.lines().size() - 2), Severity::Warning);
    EXPECT_EQ(log.severityOf(log.lines().size() - 1), Severity::Error);
    EXPECT_EQ(log.severityOf(0), Severity::Info);
    EXPECT_EQ(log.count(Severity::Info), total);
    EXPECT_EQ(log.count(Severity::Warning), 1u);
    EXPECT_EQ(log.count(Severity::Error), 1u);
    EXPECT_EQ(sunk, static_cast<int>(total + 2)) << "sinks get every line";
    EXPECT_FALSE(log.contains("line 0")) << "the first line is gone";
    EXPECT_TRUE(log.contains("line 8"));
}

TEST(NameTest, KeepsItsTextWhateverTheLifetimeOfTheStringItCameFrom) {
    std::string text = "AttackTarget";
    const engine::Name fromRunTime{std::string_view(text)};
    // Both texts have 12 characters, so the string can reuse its buffer: a Name that kept only the
    // view would now read the new text.
    text = "overwritten!";
    EXPECT_EQ(fromRunTime.text(), "AttackTarget");
    EXPECT_EQ(fromRunTime, engine::Name("AttackTarget"));
    EXPECT_EQ(engine::Name("AttackTarget").text(), "AttackTarget");
    EXPECT_TRUE(engine::Name(std::string_view()).empty());
}

}  // namespace
