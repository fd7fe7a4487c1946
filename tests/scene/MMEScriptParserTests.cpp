/*
 * Tests how subset lists and effect scripts are read and how finished command lists are validated,
 * mostly with tables of input and expected result. A resolver supplies the passes, targets and
 * values that scripts name, and holds the lists the parser fills. Technique and pass scripts are
 * parsed first and pass cycles are broken afterwards, once the lists that may refer to each other
 * are filled. Script mistakes are collected as a code and a name, while bad subset numbers and
 * loops nested too deeply throw.
 */
#include "../fuzz/MMEScriptFuzzEntryPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtest {
namespace {

using zv::MMEScriptParser;
using zv::MMESubsetFlags;
using zv::ShaderScriptCommandList;
using Type = zv::ShaderScriptCommandType;

struct SubsetCase
{
    const char* text;
    // Subsets 0 to 7.
    const char* expected;
};

TEST(MMESubsetFlagsTest, PiecesSelectSubsetsCountedFromOne)
{
    // Numbers count from one, so "2-3,5-" sets subsets 1 and 2 and everything from 4 on. Pieces
    // only move forward: in "3,1" the 3 sets subset 2, and the 1, lying behind that, sets the next
    // one, 3. Likewise "2-4,3" adds subset 4. Empty pieces are skipped, a reversed range sets
    // nothing, and an empty text selects all.
    const SubsetCase cases[] = {
        {"", "11111111"},
        {"1,3", "10100000"},
        {"2-3,5-", "01101111"},
        {"3,1", "00110000"},
        {"0", "10000000"},
        {" 2 ,,4", "01010000"},
        {"3-", "00111111"},
        {"3-,1", "00111111"},
        {"5-3", "00000000"},
        {"2-4,3", "01111000"},
    };
    for (const SubsetCase& c : cases) {
        MMESubsetFlags flags;
        flags.Parse(zv::String(c.text));
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            // Subsets past the last piece are asked for too: they read as not selected unless an
            // open range or an empty text covers them.
            seen += flags.IsSubsetTarget(i) ? '1' : '0';
        }
        EXPECT_EQ(seen, c.expected) << '"' << c.text << '"';
    }
}

TEST(MMESubsetFlagsTest, HugeRangesCostNoMemory)
{
    MMESubsetFlags flags;
    flags.Parse(zv::String("1-2000000000"));
    // The count follows from the range's end, so the last selected subset is 1999999999 and the
    // next one is outside.
    EXPECT_EQ(flags.GetFlagCount(), 2000000000);
    EXPECT_TRUE(flags.IsSubsetTarget(0));
    EXPECT_TRUE(flags.IsSubsetTarget(1999999999));
    EXPECT_FALSE(flags.IsSubsetTarget(2000000000));

    MMESubsetFlags open;
    // The largest 32-bit signed number as an open start: counted from one it means subset
    // 2147483646, so the range must begin exactly there without overflowing.
    open.Parse(zv::String("2147483647-"));
    EXPECT_FALSE(open.IsSubsetTarget(2147483645));
    EXPECT_TRUE(open.IsSubsetTarget(2147483646));
}

TEST(MMESubsetFlagsTest, APieceThatIsNoNumberIsRefused)
{
    // A missing start, as in "-3", is no number either, and a good first piece does not save the
    // text "1,x-".
    for (const char* text : {"a", "1-b", "-3", "1,x-"}) {
        MMESubsetFlags flags;
        EXPECT_THROW(flags.Parse(zv::String(text)), zv::Exception) << text;
    }
}

struct ScriptCase
{
    const char* name;
    // The technique's script, then P0's and P1's.
    const char* technique;
    const char* p0;
    const char* p1;
    // The commands of the technique's list, or of P0's when it has none.
    std::vector<Type> commands;
    // Code and name of each error, in the order reported: the technique's, then P0's, P1's, and
    // last those from breaking cycles.
    std::vector<std::pair<int, std::string>> errors;
};

// Drops the arguments, so that rows compare only which commands were read and in what order.
std::vector<Type> TypesOf(const ShaderScriptCommandList& list)
{
    std::vector<Type> types;
    for (const auto& command : list.GetCommands()) {
        types.push_back(command.type);
    }
    return types;
}

TEST(MMEScriptParserTest, ScriptsReadAsTheirCommandsWithTheFirstErrorStoppingThem)
{
    // A command counts only once its semicolon is read. Unknown commands are skipped silently, but
    // a known one with a bad argument stops its script: "Pass=P0;Pass=P9;Pass=P1;" keeps one Pass
    // and reports code 5 with P9. Codes follow the command: 1 colour target, 2 depth target, 3
    // clear colour, 4 clear depth, 5 pass, 6 loop count, 7 loop index.
    const ScriptCase cases[] = {
        {"a last command without ; is lost", "Pass=P0;Pass=P1", "", "", {Type::Pass}, {}},
        {"a blank hides the next command", "Pass=P0; Pass=P1;", "", "", {Type::Pass}, {}},
        {"an unknown pass", "Pass=P0;Pass=P9;Pass=P1;", "", "", {Type::Pass}, {{5, "P9"}}},
        {"a pass without name", "Pass;", "", "", {}, {{5, ""}}},
        {"clear colour with an empty name", "ClearSetColor=;", "", "", {}, {{3, ""}}},
        {"clear colour without =", "ClearSetColor;Clear=Color;", "", "", {}, {{3, ""}}},
        {"clear colour of the wrong type", "ClearSetColor=D;", "", "", {}, {{3, "D"}}},
        {"clear depth", "ClearSetDepth=D;ClearSetDepth=C;", "", "", {Type::SetClearDepth}, {{4, "C"}}},
        {"short commands match nothing", "R;C;D;L;Clear;Draw;Loop;Rende;", "", "", {}, {}},
        {"unknown first characters", "X;Z=1;;;", "", "", {}, {}},
        {"render targets",
         "RenderColorTarget2=RT;RenderColorTarget;RenderColorTarget7;RenderDepthStencilTarget;"
         "RenderDepthStencilTarget=RT;",
         "",
         "",
         {Type::SetRenderColorTarget, Type::SetRenderColorTarget, Type::SetRenderColorTarget,
          Type::SetRenderDepthStencilTarget, Type::SetRenderDepthStencilTarget},
         {}},
        {"a colour target of the wrong type", "RenderColorTarget0=C;", "", "", {}, {{1, "C"}}},
        {"a depth target that does not exist", "RenderDepthStencilTarget=X;", "", "", {}, {{2, "X"}}},
        {"loops", "LoopByCount=N;LoopGetIndex=I;LoopEnd;", "", "",
         {Type::LoopByCount, Type::LoopGetIndex, Type::LoopEnd}, {}},
        {"a loop count of the wrong type", "LoopByCount=D;LoopEnd;", "", "", {}, {{6, "D"}}},
        {"a loop index without =", "LoopGetIndex;", "", "", {}, {{7, ""}}},
        {"clears, draws and ScriptExternal",
         "Clear=Color;Clear=Depth;ClearSetColor=C;Draw=Buffer;Draw=Geometry;ScriptExternal=Color;",
         "",
         "",
         {Type::ClearColor, Type::ClearDepth, Type::SetClearColor, Type::DrawBuffer, Type::DrawGeometry,
          Type::ScriptExternalColor},
         {}},
        {"a pass naming itself", "", "Draw=Geometry;Pass=P0;Draw=Buffer;", "", {Type::DrawGeometry},
         {{5, "P0"}}},
        {"two passes naming each other", "", "Clear=Color;Pass=P1;", "Pass=P0;", {Type::ClearColor},
         {{5, "P1"}}},
        {"a pass naming another is fine", "", "Pass=P1;", "Draw=Geometry;", {Type::Pass}, {}},
    };
    for (const ScriptCase& c : cases) {
        // Each row needs its own resolver, because parsing appends to the lists it holds.
        zv::fuzz::TableScriptResolver resolver;
        zv::MMEShaderErrorInfo errors;
        MMEScriptParser::Parse(c.technique, nullptr, &resolver.techniqueList, &resolver, &errors);
        MMEScriptParser::Parse(c.p0, nullptr, &resolver.passLists[0], &resolver, &errors);
        MMEScriptParser::Parse(c.p1, nullptr, &resolver.passLists[1], &resolver, &errors);
        zv::Array<ShaderScriptCommandList*> passLists;
        passLists.Add(&resolver.passLists[0]);
        passLists.Add(&resolver.passLists[1]);
        // Needs both pass lists filled. A list is cut at the offending call and loses what
        // follows: P0 with "Draw=Geometry;Pass=P0;Draw=Buffer;" ends with its first draw alone.
        // When P0 and P1 name each other, the call in P0 is the one reported.
        MMEScriptParser::BreakPassCycles(passLists, &errors);

        // The empty list alone does not show that a row is about P0: "Pass;" also leaves the
        // technique without commands, but there the technique is what is tested. Hence the look at
        // the script text as well.
        const ShaderScriptCommandList& list =
            resolver.techniqueList.GetCommands().IsEmpty() && *c.technique == '\0' ? resolver.passLists[0]
                                                                                  : resolver.techniqueList;
        EXPECT_EQ(TypesOf(list), c.commands) << c.name;
        std::vector<std::pair<int, std::string>> seen;
        for (const auto& entry : errors.GetErrors()) {
            seen.emplace_back(entry.code, entry.message.c_str());
        }
        EXPECT_EQ(seen, c.errors) << c.name;
    }
}

TEST(MMEScriptParserTest, CommandsKeepTheirArgumentsAsTheyWereWhenParsed)
{
    zv::fuzz::TableScriptResolver resolver;
    zv::MMEShaderErrorInfo errors;
    MMEScriptParser::Parse("RenderColorTarget3;LoopByCount=N;ClearSetColor=C;ClearSetDepth=D;Pass=P2;", nullptr,
                           &resolver.techniqueList, &resolver, &errors);
    const auto& commands = resolver.techniqueList.GetCommands();
    ASSERT_EQ(commands.GetCount(), 5);
    // A target without "=" still keeps its number, here the 3 from the command word. LoopByCount
    // stores its count in the same field, so the next 3 is the value of N.
    EXPECT_EQ(commands[0].index, 3);
    EXPECT_EQ(commands[1].index, 3);
    EXPECT_FLOAT_EQ(commands[2].color.X, 0.25f);
    EXPECT_FLOAT_EQ(commands[2].color.W, 1.0f);
    EXPECT_FLOAT_EQ(commands[3].depth, 0.5f);
    // The command points at the pass's own list rather than at a copy, so the pass may be parsed
    // later, as P0 and P1 are in the table test.
    EXPECT_EQ(commands[4].list, &resolver.passLists[2]);
    EXPECT_EQ(errors.GetCount(), 0);
    MMEScriptParser::Parse("ScriptExternal=Color;Clear=Color;ScriptExternal=Color;", nullptr, &resolver.passLists[0],
                           &resolver, &errors);
    // The script names ScriptExternal at positions 0 and 2, and the later one wins.
    EXPECT_EQ(resolver.passLists[0].GetScriptExternalPosition(), 2);
}

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    // Reserving the whole length first avoids regrowing the string through 100,000 appends.
    out.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

// 100,000 loops opened inside each other are 1.4 MB of script; running
// them once recursed as deep and ended the process.
TEST(MMEScriptParserTest, LoopsNestedBeyondTheLimitAreRefusedWithTheirDepth)
{
    const struct
    {
        const char* name;
        std::string script;
        // The number of commands expected, which shows that nothing was dropped: 64 opens, one
        // index and 64 ends make 129. Ends without a loop are still stored, so 10 of them and 64
        // opens make 74, and they add nothing to the depth.
        int commands;
    } accepted[] = {
        {"64 loops inside each other", Repeat("LoopByCount=One;", 64) + "LoopGetIndex=I;" + Repeat("LoopEnd;", 64),
         129},
        {"100,000 loops one after the other", Repeat("LoopByCount=One;LoopEnd;", 100000), 200000},
        {"stray ends open nothing", Repeat("LoopEnd;", 10) + Repeat("LoopByCount=One;", 64), 74},
    };
    for (const auto& c : accepted) {
        zv::fuzz::TableScriptResolver resolver;
        // The error object is optional; null is passed here and below, so the refusal of deep
        // loops cannot depend on it.
        MMEScriptParser::Parse(c.script.c_str(), nullptr, &resolver.techniqueList, &resolver, nullptr);
        EXPECT_EQ(resolver.techniqueList.GetCommands().GetCount(), c.commands) << c.name;
    }

    const std::string deep = Repeat("LoopByCount=One;", 100000) + Repeat("LoopEnd;", 100000);
    EXPECT_GT(deep.size(), 1400000u);
    // The second script has no ends at all, so the refusal must come on opening the 65th loop.
    // That is also why the script with 100,000 opens reports 65.
    for (const std::string& script : {deep, Repeat("LoopByCount=N;", 65)}) {
        zv::fuzz::TableScriptResolver resolver;
        std::string message;
        // Caught by hand because the text matters. If nothing is thrown the message stays empty
        // and the search below fails.
        try {
            MMEScriptParser::Parse(script.c_str(), nullptr, &resolver.techniqueList, &resolver, nullptr);
        } catch (const zv::InvalidFormatException& e) {
            message = e.GetMessage();
        }
        EXPECT_NE(message.find("opens 65 loops inside each other; at most 64 may be open at once"), std::string::npos)
            << message;
    }
    // The fuzz entry point runs what it reads, and refuses the deep script.
    EXPECT_EQ(zv::fuzz::FuzzMMEScript(reinterpret_cast<const uint8_t*>(deep.data()), deep.size()), "refused");
}

struct ValidationCase
{
    const char* script;
    bool withChildren;
    // With 0 the list may draw geometry but not buffers, which is rule 11; with 1 it is the other
    // way round, and geometry breaks rule 9.
    int drawClass;
    // ScriptExternal breaks rule 2 when this is 0; the rows with 2 get past that check to reach
    // rules 3 and 4.
    int order;
    // The number of the rule broken, or 0 for a valid list.
    int expected;
};

TEST(ShaderScriptCommandListTest, ValidationNamesTheFirstRuleBroken)
{
    // Several rows break more than one rule, and the expected number shows which is checked first:
    // a lone "LoopEnd;" is rule 7, but with child lists the ban on loops, rule 6, is found before
    // it.
    const ValidationCase cases[] = {
        {"Draw=Geometry;", false, 0, 0, 0},
        {"ScriptExternal=Color;", false, 1, 0, 2},
        {"ScriptExternal=Color;ScriptExternal=Color;", false, 1, 2, 3},
        {"LoopByCount=N;ScriptExternal=Color;LoopEnd;", false, 1, 2, 4},
        {"Pass=P0;", true, 0, 0, 5},
        {"LoopByCount=N;", true, 0, 0, 6},
        {"LoopEnd;", true, 0, 0, 6},
        {"LoopEnd;", false, 0, 0, 7},
        {"Draw=Geometry;", true, 0, 0, 8},
        {"Draw=Geometry;", false, 1, 0, 9},
        {"Draw=Buffer;", true, 1, 0, 10},
        {"Draw=Buffer;", false, 0, 0, 11},
        {"LoopByCount=N;Draw=Buffer;LoopEnd;", false, 1, 0, 0},
    };
    for (const ValidationCase& c : cases) {
        zv::fuzz::TableScriptResolver resolver;
        zv::MMEShaderErrorInfo errors;
        ShaderScriptCommandList list;
        ShaderScriptCommandList child;
        if (c.withChildren) {
            // An empty child is enough, since the rules tested ask only whether child lists exist.
            // The child is a local that must live until Validate is done.
            list.AddChildList(&child);
        }
        MMEScriptParser::Parse(c.script, nullptr, &list, &resolver, &errors);
        EXPECT_EQ(list.Validate(c.drawClass, c.order), c.expected) << c.script;
    }
    ShaderScriptCommandList outOfRange;
    // Added directly, without the parser, to put a target index of 4 in the list, which breaks
    // rule 1.
    outOfRange.AddSetRenderColorTarget(4, nullptr);
    EXPECT_EQ(outOfRange.Validate(0, 0), 1);
}

}  // namespace
}  // namespace zvtest
