// SPDX-License-Identifier: MIT

// The boot chart: a well-formed, self-contained SVG document, read back with libxml2.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyze/Chart.h"
#include "analyze/LoadLog.h"
#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using test::Stamped;

// Draws boot charts and reads the SVG back through libxml2, so the checks rest on parsed elements
// rather than on the raw layout of the text. Parse turns the text into a Document that owns the
// tree, and Read flattens the root's children into a Chart, from which the tests take bars and
// labels. The xmlNode pointers in between belong to the Document and must not outlive it.
struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// Parses strictly: no network, no entity expansion; a null document when the text is
// not well-formed XML.
Document Parse(const std::string& svg) {
    // Without XML_PARSE_RECOVER libxml2 returns null at the first well-formedness error instead of
    // a repaired tree, which is what lets a non-null Document stand for a well-formed chart.
    // "chart.svg" is only the name given to the document; the text comes from memory.
    return Document(xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "chart.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string Attribute(xmlNode* node, const char* name) {
    // xmlGetProp returns a copy that the caller must free, or null when the attribute is absent.
    // Absent and empty both come back as "".
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string Content(xmlNode* node) {
    // Joins the text of the node and its descendants with references resolved, so &lt;Device&gt;
    // in the file reads back as <Device>.
    xmlChar* value = xmlNodeGetContent(node);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string Name(xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// The bars (rect elements of a step class) and the texts after them, in order.
struct Chart {
    std::vector<std::string> BarClasses;
    std::vector<std::string> Texts;
    std::vector<double> BarX;
    std::vector<double> BarWidths;
    // The texts of no class that are not beside a bar: the legend's labels and the note.
    std::vector<std::string> Labels;
    std::map<std::string, int> ElementCounts;
};

Chart Read(xmlDoc* doc) {
    Chart chart;
    xmlNode* root = xmlDocGetRootElement(doc);
    std::string lastBarClass;
    bool afterBar = false;
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        ++chart.ElementCounts[Name(node)];
        const std::string cls = Attribute(node, "class");
        if (Name(node) == "rect" && (cls == "b" || cls == "s" || cls == "f") &&
            Attribute(node, "y") != "32") {
            chart.BarClasses.push_back(cls);
            chart.BarX.push_back(std::stod(Attribute(node, "x")));
            chart.BarWidths.push_back(std::stod(Attribute(node, "width")));
            afterBar = true;
        } else if (Name(node) == "text" && afterBar) {
            chart.Texts.push_back(Content(node));
            afterBar = false;
        } else if (Name(node) == "text" && cls.empty()) {
            chart.Labels.push_back(Content(node));
        }
    }
    return chart;
}

class ChartTest : public test::AnalyzeTest {};

const std::vector<std::string> Legend = {"step", "slow step (0.25 s or more)", "failure"};

// A log of timed steps a second apart, named S1, S2, ..., whose durations are the given
// tenths of a second.
LogEntryList StepsOf(const std::vector<int>& tenths) {
    LogEntryList log;
    for (std::size_t i = 0; i < tenths.size(); ++i) {
        log.Buffer.Time = 2416465 + static_cast<std::int64_t>(i) * 100;
        log.Buffer.Timed = true;
        log.Buffer.Duration = Duration::FromTenThousandths(tenths[i] * 1000);
        log.Buffer.Event.Assign(" S" + std::to_string(i + 1));
        EXPECT_EQ(log.Append(), 0);
    }
    return log;
}

std::string ChartOf(const LogEntryList& log, const analyze::ChartPlan& plan) {
    std::string svg;
    analyze::WriteChart(log, plan, "chart", [&svg](std::string_view piece) { svg += piece; });
    return svg;
}

TEST_F(ChartTest, OneBarPerTimedStepInItsColourWithItsTextEscaped) {
    // The stamps are 4, 9 and 1 ticks apart. At 18 ticks a second the first step takes 0.22 s and
    // stays "b", the second takes 0.5 s and becomes "s", and the third is "f" for its text
    // although it is short.
    const std::string log = WriteLines(
        "bootlog.txt", {
                           "before the first stamp",  // no time: no bar
                           Stamped(0x6A2F1, "Loading <Device> = \"A&B\" 'q'"),
                           Stamped(0x6A2F5, "slow: 0.5 s"),
                           Stamped(0x6A2FE, "LoadFailed = X \x01\x02\x1B]0;title\x07 \x81"),
                           Stamped(0x6A2FF, "Caf\xE9 ]]> --> <!--"),
                       });
    const std::string target = dir.File("chart.svg");
    const test::RunResult run = Run({"plot", "-o", target, log});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string svg = test::TempDir::Read(target);
    const Document doc = Parse(svg);
    ASSERT_TRUE(doc) << svg;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(Name(root), "svg");
    ASSERT_NE(root->ns, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href), "http://www.w3.org/2000/svg");

    const Chart chart = Read(doc.get());
    EXPECT_EQ(chart.BarClasses, (std::vector<std::string>{"b", "s", "f", "b"}));
    // Each control byte and the byte 81 come back as one U+FFFD, while E9 becomes a two-byte é.
    // Markup characters must survive unchanged, including the sequences that end a CDATA section
    // or open and close a comment.
    EXPECT_EQ(chart.Texts, (std::vector<std::string>{
                               " Loading <Device> = \"A&B\" 'q'",
                               " slow: 0.5 s",
                               " LoadFailed = X \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD]0;title"
                               "\xEF\xBF\xBD \xEF\xBF\xBD",
                               " Caf\xC3\xA9 ]]> --> <!--",
                           }));
    // Bars start at their offsets from the first timed line and are as long as the step.
    EXPECT_LT(chart.BarX[0], chart.BarX[1]);
    EXPECT_NEAR(chart.BarWidths[1] / chart.BarWidths[0], 9.0 / 4.0, 0.05);  // 9 ticks and 4
    // Self-contained: nothing runs and nothing is fetched.
    EXPECT_EQ(chart.ElementCounts.count("script"), 0u);
    EXPECT_EQ(chart.ElementCounts.count("image"), 0u);
    // Searched in the raw text, so nested elements and attributes are covered too. The sample
    // events contain neither string, so a hit could only come from the chart itself.
    EXPECT_EQ(svg.find("href"), std::string::npos);
    EXPECT_EQ(svg.find("url("), std::string::npos);
    // The legend names the three colours.
    EXPECT_NE(svg.find(">slow step (0.25 s or more)<"), std::string::npos);
    EXPECT_NE(svg.find(">failure<"), std::string::npos);
}

TEST_F(ChartTest, AHundredThousandStepsStayWellFormed) {
    LogEntryList log;
    for (int i = 0; i < 100000; ++i) {
        log.Buffer.Time = 2416465 + i * 5;
        log.Buffer.Duration = Duration::FromTenThousandths(i % 7 == 0 ? 5000 : 555);
        log.Buffer.Event.Assign(i % 11 == 0 ? " LoadFail <&> " + std::to_string(i)
                                            : " Loading Vxd = V" + std::to_string(i));
        ASSERT_EQ(log.Append(), 0);
    }
    std::string svg;
    analyze::WriteChart(log, analyze::PlanChart(log, 100000), "big & <small>",
                        [&svg](std::string_view piece) { svg += piece; });
    const Document doc = Parse(svg);
    ASSERT_TRUE(doc);
    const Chart chart = Read(doc.get());
    EXPECT_EQ(chart.BarClasses.size(), 100000u);
    EXPECT_EQ(chart.Texts.back(), " Loading Vxd = V99999");
}

TEST_F(ChartTest, ToStandardOutputWithoutOutputFile) {
    const std::string log =
        WriteLines("bootlog.txt", {Stamped(0x6A2F1, "A"), Stamped(0x6A303, "B")});
    const test::RunResult run = Run({"plot", log});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The whole of standard output must parse, so any message mixed into it would fail here.
    EXPECT_TRUE(Parse(run.Out));
    EXPECT_TRUE(run.Out.starts_with("<?xml"));
}

// A log of no more steps than the bars allowed gives the chart it always gave: byte for
// byte the chart of the sample log as drawn before there was a limit.
TEST_F(ChartTest, TheSampleLogsChartIsTheSameByteForByte) {
    analyze::Session session(regional, nullptr);
    (void)analyze::LoadLog(session, QUORVANE_SAMPLE_LOG);
    const LogEntryList& log = session.state.LogQueue;
    const std::string expected = test::TempDir::Read(QUORVANE_SAMPLE_CHART);
    ASSERT_FALSE(expected.empty());
    const analyze::ChartPlan all = analyze::PlanChart(log, analyze::DefaultMaxBars);
    ASSERT_LT(all.Steps, static_cast<std::int64_t>(analyze::DefaultMaxBars));
    std::string svg;
    analyze::WriteChart(log, all, "Boot chart of bootlog.txt",
                        [&svg](std::string_view piece) { svg += piece; });
    EXPECT_EQ(svg, expected);
    // Exactly as many bars as steps: the same chart.
    const analyze::ChartPlan exact = analyze::PlanChart(log, static_cast<std::size_t>(all.Steps));
    EXPECT_EQ(exact.Rows, all.Rows);
    svg.clear();
    analyze::WriteChart(log, exact, "Boot chart of bootlog.txt",
                        [&svg](std::string_view piece) { svg += piece; });
    EXPECT_EQ(svg, expected);
}

// Of more steps than bars, the longest are drawn in log order, of equal durations the
// earlier, and a line below the legend tells how many are left out.
TEST_F(ChartTest, OfMoreStepsTheSlowestAreDrawnInTheirPlaceAndTheRestCounted) {
    //                                  S1 S2 S3 S4 S5 S6 S7 S8 S9
    const LogEntryList log = StepsOf({3, 1, 4, 1, 5, 9, 2, 6, 4});
    struct Case {
        std::size_t MaxBars;
        std::vector<std::string> Texts;
        std::string Note;
    };
    const std::vector<Case> cases = {
        {9, {" S1", " S2", " S3", " S4", " S5", " S6", " S7", " S8", " S9"}, ""},
        {8,
         {" S1", " S2", " S3", " S5", " S6", " S7", " S8", " S9"},
         "The 8 slowest of 9 steps are shown; 1 shorter step is not."},
        {4,
         {" S3", " S5", " S6", " S8"},
         "The 4 slowest of 9 steps are shown; 5 shorter steps are not."},
        {1, {" S6"}, "The slowest of 9 steps is shown; 8 shorter steps are not."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.MaxBars);
        const std::string svg = ChartOf(log, analyze::PlanChart(log, c.MaxBars));
        const Document doc = Parse(svg);
        ASSERT_TRUE(doc) << svg;
        const Chart chart = Read(doc.get());
        EXPECT_EQ(chart.Texts, c.Texts);
        std::vector<std::string> labels = Legend;
        if (!c.Note.empty()) {
            labels.push_back(c.Note);
        }
        EXPECT_EQ(chart.Labels, labels);
        // Each in its place in time: the axis is the whole log's (S9 ends 8.4 s after S1
        // starts), whatever is drawn.
        EXPECT_TRUE(std::is_sorted(chart.BarX.begin(), chart.BarX.end()));
        EXPECT_NE(svg.find(">8 s</text>"), std::string::npos);
        EXPECT_NEAR(chart.BarX.back(), 10.0 + std::stoi(c.Texts.back().substr(2)) * 100.0 - 100.0,
                    0.05);
    }
}

TEST_F(ChartTest, StepsOfEqualDurationsAreKeptEarliestFirstOnEveryThread) {
    // Three lengths in turn; the longest come every third step from S1.
    std::vector<int> tenths;
    for (int i = 0; i < 100000; ++i) {
        tenths.push_back(i % 3 == 0 ? 5 : i % 3);
    }
    const LogEntryList log = StepsOf(tenths);
    std::vector<std::int64_t> earliest;
    for (std::int64_t row = 1; earliest.size() < analyze::DefaultMaxBars; row += 3) {
        earliest.push_back(row);
    }
    for (const std::size_t threads : {1u, 3u, 4u}) {
        const analyze::ChartPlan plan = analyze::PlanChart(log, analyze::DefaultMaxBars, threads);
        EXPECT_EQ(plan.Rows, earliest) << threads;
        EXPECT_EQ(plan.Steps, 100000);
        EXPECT_DOUBLE_EQ(plan.LastEnd, 99999.5);
    }
    // All the longest but one: the last of them is left out.
    const analyze::ChartPlan most = analyze::PlanChart(log, 33333, 4);
    ASSERT_EQ(most.Rows.size(), 33333u);
    EXPECT_EQ(most.Rows.front(), 1);
    EXPECT_EQ(most.Rows.back(), 99997);
}

TEST_F(ChartTest, MaxBarsIsTakenFromOneUpAndRefusedBelow) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < 5; ++i) {
        lines.push_back(Stamped(0x6A2F1 + i * (i + 1), "step " + std::to_string(i)));
    }
    const std::string log = WriteLines("bootlog.txt", lines);
    const test::RunResult all = Run({"plot", log});
    ASSERT_EQ(all.Status, 0) << all.Err;
    EXPECT_EQ(Run({"plot", "--max-bars", "5", log}).Out, all.Out);
    const test::RunResult two = Run({"plot", "--max-bars=2", log});
    ASSERT_EQ(two.Status, 0) << two.Err;
    const Document doc = Parse(two.Out);
    ASSERT_TRUE(doc);
    const Chart chart = Read(doc.get());
    EXPECT_EQ(chart.Texts, (std::vector<std::string>{" step 2", " step 3"}));
    EXPECT_EQ(chart.Labels.back(), "The 2 slowest of 5 steps are shown; 3 shorter steps are not.");

    for (const std::string bad : {"0", "-1", "abc", "1.5", "99999999999", ""}) {
        SCOPED_TRACE(bad);
        const test::RunResult run = Run({"plot", "--max-bars", bad, log});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("quorvane-analyze: --max-bars: ")) << run.Err;
        EXPECT_TRUE(
            run.Err.ends_with("\nRun 'quorvane-analyze plot --help' for more information.\n"))
            << run.Err;
    }
}

}  // namespace
}  // namespace quorvane
