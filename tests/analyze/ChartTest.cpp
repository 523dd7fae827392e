// SPDX-License-Identifier: MIT

// The boot chart: a well-formed, self-contained SVG document, read back with libxml2.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyze/Chart.h"
#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using test::Stamped;

struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// Parses strictly: no network, no entity expansion; a null document when the text is
// not well-formed XML.
Document Parse(const std::string& svg) {
    return Document(xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "chart.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string Content(xmlNode* node) {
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
        }
    }
    return chart;
}

class ChartTest : public test::AnalyzeTest {};

TEST_F(ChartTest, OneBarPerTimedStepInItsColourWithItsTextEscaped) {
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
    analyze::WriteChart(log, "big & <small>", [&svg](std::string_view piece) { svg += piece; });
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
    EXPECT_TRUE(Parse(run.Out));
    EXPECT_TRUE(run.Out.starts_with("<?xml"));
}

}  // namespace
}  // namespace quorvane
