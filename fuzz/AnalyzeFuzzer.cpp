// SPDX-License-Identifier: MIT

// quorvane-analyze's own code on two logs cut from the input: summary, blame and compare,
// as text and as --json, and plot, run through the program's command line. Every run
// ends with a known status; a failure is one message on standard error; text results
// are UTF-8 with no control character but the line end; JSON parses; the chart is
// well-formed XML; compare agrees with itself both ways round and with a plain longest
// common subsequence of the two sides' lines.

#include <libxml/parser.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteReader.h"
#include "FuzzTarget.h"
#include "Require.h"
#include "analyze/Alignment.h"
#include "analyze/TerminalText.h"
#include "model/RegionalSettings.h"
#include "support/AlignmentCheck.h"
#include "support/AnalyzeRun.h"
#include "support/TempDir.h"

namespace quorvane::fuzz {

namespace {

using Run = test::RunResult;

Run Analyze(const std::vector<std::string>& args, bool errIsTerminal) {
    static const analyze::TerminalText utf8("UTF-8");
    return test::RunAnalyzeHere(args, errIsTerminal, utf8, RegionalSettings());
}

// What holds for every run: a known status; on standard error, besides the bars drawn
// on a terminal, only lines of the program's own: warnings, and on failure one message
// at the end.
void CheckRun(const Run& run, bool mayDiffer) {
    Require(run.Status == 0 || run.Status == 2 || (mayDiffer && run.Status == 1),
            "a known exit status");
    std::vector<std::string_view> lines;
    std::string_view err = run.Err;
    while (!err.empty()) {
        const std::size_t end = err.find('\n');
        std::string_view line = err.substr(0, end);
        // A bar is drawn from the start of a line and blanked before anything follows.
        const std::size_t afterBars = line.rfind('\r');
        line = afterBars == std::string_view::npos ? line : line.substr(afterBars + 1);
        Require(end != std::string_view::npos || line.empty(), "standard error ends its lines");
        if (end == std::string_view::npos) {
            break;
        }
        lines.push_back(line);
        err.remove_prefix(end + 1);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Require(lines[i].starts_with("quorvane-analyze: "), "messages name the program");
        const bool warning = lines[i].find(": warning: ") != std::string_view::npos;
        Require(warning || (run.Status == 2 && i + 1 == lines.size()),
                "only warnings, and one failure at the end");
    }
    Require(run.Status != 2 || !lines.empty(), "a failure says why");
}

// Text for a terminal: UTF-8, and no byte that could move the cursor but the line end.
void CheckText(const std::string& text) {
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        Require(c == '\n' || (c >= 0x20 && c != 0x7F), "no control character in text output");
    }
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        Require(analyze::SafeUtf8(line) == line, "text output is UTF-8");
        start = end + 1;
    }
}

nlohmann::json CheckJson(const Run& run) {
    if (run.Status == 2) {
        return nullptr;
    }
    try {
        return nlohmann::json::parse(run.Out);
    } catch (const nlohmann::json::exception&) {
        Require(false, "--json output parses");
    }
    return nullptr;
}

void CheckSvg(const Run& run) {
    if (run.Status != 0) {
        return;
    }
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    Require(parser != nullptr, "an XML parser");
    const xmlDocPtr doc =
        xmlCtxtReadMemory(parser, run.Out.data(), static_cast<int>(run.Out.size()), "chart.svg",
                          nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool wellFormed = doc != nullptr && parser->wellFormed != 0;
    const xmlNodePtr root = doc != nullptr ? xmlDocGetRootElement(doc) : nullptr;
    const bool svg =
        root != nullptr && std::string_view(reinterpret_cast<const char*>(root->name)) == "svg";
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(parser);
    Require(wellFormed, "the chart is well-formed XML");
    Require(svg, "the chart is an svg element");
}

// For the plain check of the alignment alone, the input's lines: the bytes up to each
// line feed.
std::vector<std::string> Lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void CheckAlignment(std::string_view oldBytes, std::string_view newBytes) {
    const std::vector<std::string> a = Lines(oldBytes);
    const std::vector<std::string> b = Lines(newBytes);
    const std::string fault =
        test::AlignmentFault(a, b, analyze::Align({a.begin(), a.end()}, {b.begin(), b.end()}));
    Require(fault.empty(), "the alignment is a longest common subsequence: " + fault);
}

}  // namespace

}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    static const test::TempDir dir;
    ByteReader in(data, size);
    const auto cut = static_cast<std::size_t>(in.Integer<std::uint16_t>());
    const bool terminal = in.Bool();
    const std::size_t count = in.Choice(8);
    const std::size_t skip = std::min<std::size_t>(size, 4);
    const std::string_view rest(reinterpret_cast<const char*>(data) + skip, size - skip);
    const std::string_view oldBytes = rest.substr(0, std::min(cut, rest.size()));
    const std::string_view newBytes = rest.substr(oldBytes.size());
    const std::string oldLog = dir.Write("BOOTLOG.PRV", oldBytes);
    const std::string newLog = dir.Write("BOOTLOG.TXT", newBytes);
    const std::string n = std::to_string(count);

    CheckAlignment(oldBytes, newBytes);

    for (const std::string& log : {oldLog, newLog}) {
        const Run summary = Analyze({"summary", log}, terminal);
        CheckRun(summary, false);
        CheckText(summary.Out);
        const Run summaryJson = Analyze({"summary", "--json", log}, terminal);
        CheckRun(summaryJson, false);
        Require(summaryJson.Status == summary.Status, "--json fails as the text fails");
        CheckJson(summaryJson);

        const Run blame = Analyze({"blame", "-n", n, log}, terminal);
        CheckRun(blame, false);
        CheckText(blame.Out);
        const Run blameJson = Analyze({"blame", "--json", "-n", n, log}, terminal);
        CheckRun(blameJson, false);
        CheckJson(blameJson);

        const Run plot = Analyze({"plot", log}, terminal);
        CheckRun(plot, false);
        CheckSvg(plot);
    }

    const Run compare = Analyze({"compare", "-n", n, oldLog, newLog}, terminal);
    CheckRun(compare, true);
    CheckText(compare.Out);
    const Run forth = Analyze({"compare", "--json", "-n", n, oldLog, newLog}, terminal);
    CheckRun(forth, true);
    Require(forth.Status == compare.Status, "--json compares as the text does");
    const Run back = Analyze({"compare", "--json", "-n", n, newLog, oldLog}, terminal);
    CheckRun(back, true);
    const nlohmann::json there = CheckJson(forth);
    const nlohmann::json again = CheckJson(back);
    if (!there.is_null() && !again.is_null()) {
        // A longest common subsequence is as long both ways round.
        Require(there["only_in_old"].size() == again["only_in_new"].size() &&
                    there["only_in_new"].size() == again["only_in_old"].size(),
                "compare leaves out as many steps both ways round");
        Require(there["same_steps"] == (forth.Status == 0), "same_steps is the exit status");
    }
    const Run same = Analyze({"compare", oldLog, oldLog}, terminal);
    CheckRun(same, true);
    Require(same.Status != 1, "a log is the same as itself");
    return 0;
}
