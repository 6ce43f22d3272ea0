// The parser on real batches: the trees it builds (precedence, dangling
// else, options glued to their comma), when the start production is reduced
// and the evaluation pass runs, error recovery and its results, the stacks'
// growth and limit, SET QUOTED_IDENTIFIER, batches that the scanner rejects, long
// statement lists and batches too deep for the pass.
#include <gtest/gtest.h>
#include <string.h>
#include <pthread.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ag_context.h"
#include "deep_walk.h"
#include "gn_nodes.h"
#include "parser_glue.h"
#include "qen_analyzer.h"
#include "observed_batch.h"
#include "tree_reader.h"

namespace {

// ---- tree printing -------------------------------------------------------

using qen_test::children_of;
using qen_test::tree_child;

bool has_text(const tree_child& c) {
  static const char* const with_text[] = {"INTEGER_CONSTANT", "NAME", "QUOTED_IDENTIFIER", "EQUAL", "LOCAL_VARNAME"};
  for (auto* w : with_text)
    if (c.symbol == w) return true;
  return false;
}

std::string lexeme_text(st_context* ctx, int n) {
  int start = *int_spv_elem_addr(ctx->lexeme_start, (unsigned)n);
  int end = *int_spv_elem_addr(ctx->lexeme_start, (unsigned)n + 1);
  return std::string(ctx->input_start + start, ctx->input_start + end);
}

// Nodes with one child print as that child, nodes with several as a
// parenthesised list; tokens with a lexeme print its text, others the
// terminal's name; the error symbol prints "error". A node kept in its
// parent's slot keeps no tokens: it prints the text of its lexeme word, or
// its name and word when it has none (nothing for an empty production); one
// that only its parent's constructor read is not kept and prints its name.
std::string dump(st_context* ctx, const st_node* n) {
  std::vector<std::string> parts;
  for (const tree_child& c : children_of(n)) {
    std::string s;
    if (c.kind == GN_SLOT_NODE)
      s = dump(ctx, c.node);
    else if (c.kind == GN_SLOT_INLINE && strcmp(gn_slot_name(gn_shape_words(&qen_test::shape_of(c.node))), "lexeme") == 0)
      s = lexeme_text(ctx, static_cast<int>(qen_test::words_of(c.node)[0]));
    else if (c.kind == GN_SLOT_INLINE && qen_test::shape_of(c.node).child_count == 0)
      s = "";
    else if (c.kind == GN_SLOT_INLINE)
      s = c.symbol + "=" + std::to_string(qen_test::words_of(c.node)[0]);
    else if (c.kind == GN_SLOT_LEXEME && has_text(c))
      s = lexeme_text(ctx, c.lexeme);
    else
      s = c.symbol;
    if (!s.empty()) parts.push_back(s);
  }
  if (parts.empty()) return "";
  if (parts.size() == 1) return parts[0];
  std::string out = "(";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? " " : "") + parts[i];
  return out + ")";
}

// ---- running a batch -----------------------------------------------------

struct Outcome {
  int result = -1;
  std::vector<std::string> passes;  // the tree under each reduced start production
  std::vector<int> leaf_lexemes;
  int syntax_errors = 0;
  std::string report;
};

struct Observation {
  Outcome* out;
  std::string leaf;  // terminal whose first token's lexeme to note
  bool dump_trees;
};

void observe(void* user, st_node* goal) {
  auto* o = static_cast<Observation*>(user);
  const st_node* batch = children_of(goal)[0].node;
  o->out->passes.push_back(o->dump_trees ? dump(context_get(), batch) : std::string());
  if (!o->leaf.empty()) o->out->leaf_lexemes.push_back(qen_test::first_lexeme(batch, o->leaf));
}

using qen_test::count_of;

Outcome parse(const std::string& text, int quoted = 0, const std::string& leaf = "", bool dump_trees = true) {
  Outcome out;
  Observation obs{&out, leaf, dump_trees};
  qen_test::ObservedBatch run = qen_test::parse_observed("parser_tree", text, observe, &obs, quoted);
  out.result = run.result;
  out.report = run.report;
  out.syntax_errors = count_of(out.report, "<syntax-error>");
  return out;
}

// A batch parsed with a limit that limit(true) sets, its messages caught,
// and again after limit(false) lifts it.
struct LimitedParse {
  Outcome cut, whole;
  std::string said;
};

LimitedParse parse_limited(const std::string& text, void (*limit)(bool)) {
  LimitedParse p;
  limit(true);
  testing::internal::CaptureStderr();
  p.cut = parse(text, 0, "", false);
  p.said = testing::internal::GetCapturedStderr();
  limit(false);
  p.whole = parse(text, 0, "", false);
  return p;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// Operators bind by their levels, and equal levels from the left.
TEST(ParserTree, PrecedenceAndAssociativity) {
  const struct {
    const char *text, *tree;
  } cases[] = {
      {"select a + b * c", "(a PLUS (b STAR c))"},
      {"select a - b - c", "((a MINUS b) MINUS c)"},
      {"select - a * b", "((MINUS a) STAR b)"},
      {"select + a % b", "((PLUS a) MODULO b)"},
      {"select a & b + c", "((a BIT_AND b) PLUS c)"},
      {"select ~ a * b / c", "(((BIT_NOT a) STAR b) DIVIDE c)"},
      {"select x where a = w or b = y and c = z", "((a = w) OR_KW ((b = y) AND_KW (c = z)))"},
      {"select x where not a = w and b = y", "((NOT_KW (a = w)) AND_KW (b = y))"},
      {"select x where a = w and b = y or c = z and d = v",
       "(((a = w) AND_KW (b = y)) OR_KW ((c = z) AND_KW (d = v)))"},
      {"select x where a = w or b = y or c = z", "(((a = w) OR_KW (b = y)) OR_KW (c = z))"},
  };
  for (const auto& c : cases) {
    Outcome o = parse(c.text);
    ASSERT_EQ(o.result, 0) << c.text;
    ASSERT_EQ(o.passes.size(), 1u) << c.text;
    EXPECT_NE(o.passes[0].find(c.tree), std::string::npos) << o.passes[0];
  }
}

TEST(ParserTree, LeafKeepsTheLexemeNumberOfItsOwnToken) {
  // select (0), blank (1), a (2), blank (3), comment (4), blank (5), from (6).
  for (auto [text, lexeme] : {std::pair{"select a /* c */ from t", 6}, std::pair{"select a/**/from t", 4}}) {
    Outcome o = parse(text, 0, "FROM_KW");
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.leaf_lexemes.size(), 1u);
    EXPECT_EQ(o.leaf_lexemes[0], lexeme) << text;
  }
}

namespace {

// A batch's result, its syntax errors reported and its passes' trees.
struct PassesCase {
  const char* text;
  int result, syntax_errors;
  std::vector<std::string> passes;
};

void expect_passes(const PassesCase& c) {
  Outcome o = parse(c.text);
  EXPECT_EQ(o.result, c.result) << c.text;
  EXPECT_EQ(o.syntax_errors, c.syntax_errors) << c.text;
  EXPECT_EQ(o.passes, c.passes) << c.text;
}

}  // namespace

TEST(ParserTree, ElseBelongsToTheNearestIfAndAnEmptyBatchIsAccepted) {
  for (const PassesCase& c : {
           PassesCase{"if x = w if x = y print 'a' else print 'b'", 0, 0,
                      {"(IF_KW (x = w) (IF_KW (x = y) (PRINT_KW STRING_CONSTANT) "
                       "ELSE_KW (PRINT_KW STRING_CONSTANT)))"}},
           PassesCase{"  /* nothing */ -- at all\n", 0, 0, {""}},
       })
    expect_passes(c);
}

// An error after a complete sequence evaluates it first, then aborts; the
// statements after an error get a second pass; two errors within three
// tokens report once; the end of input while recovering aborts.
TEST(ParserRecovery, ResultsErrorsAndPasses) {
  const std::string a = "(SELECT_KW Opt_All_Or_Distinct a)", error_a = "(error " + a + ")";
  for (const PassesCase& c : {
           PassesCase{"select a )", 1, 1, {a}},
           PassesCase{"select a ) select b", 0, 1, {a, "(error (SELECT_KW Opt_All_Or_Distinct b))"}},
           PassesCase{") select a", 0, 1, {error_a}},
           PassesCase{") ) select a", 0, 1, {error_a}},
           PassesCase{")", 1, 1, {}},
           PassesCase{"select 1 from", 1, 1, {}},
       })
    expect_passes(c);
  // Three tokens shifted after the first error: the second one is reported.
  EXPECT_EQ(parse(") select a , ) select b").syntax_errors, 2);
}

TEST(ParserStack, GrowsAsFarAsNeeded) {
  // Past bison's default of 10,000 entries: 12,000 parentheses, and an
  // ELSE IF chain of 10,000 (a few entries per ELSE IF).
  for (const std::string& text : {"select " + repeat("(", 12000) + "1" + repeat(")", 12000),
                                  "if @x = 0 print 'a'\n" + repeat("else if @x = 1 print 'b'\n", 10000) + "kill 2\n"}) {
    Outcome o = parse(text, 0, "", false);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.syntax_errors, 0);
    EXPECT_EQ(o.passes.size(), 1u);
    EXPECT_EQ(count_of(o.report, "<feature>"), text[0] == 'i' ? 1 : 0);  // the KILL
  }
}

TEST(ParserScanner, QuotedIdentifierSettingHoldsFromTheNextToken) {
  Outcome o = parse("set quoted_identifier on select \"a\"", 0);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.passes[0], "((SET_KW (QUOTED_IDENTIFIER_ID On_Or_Off)) (SELECT_KW Opt_All_Or_Distinct \"a\"))");

  o = parse("set quoted_identifier off select \"a\"", 1);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.passes[0], "((SET_KW (QUOTED_IDENTIFIER_ID On_Or_Off)) (SELECT_KW Opt_All_Or_Distinct Constant_Lexeme))");

  // Without the statement the caller's setting holds.
  o = parse("select \"a\"", 1);
  EXPECT_EQ(o.passes[0], "(SELECT_KW Opt_All_Or_Distinct \"a\")");
  o = parse("select \"a\"", 0);
  EXPECT_EQ(o.passes[0], "(SELECT_KW Opt_All_Or_Distinct Constant_Lexeme)");
}

TEST(ParserScanner, RejectedInputGoesThroughTheRecoveryProductions) {
  Outcome o = parse("\xA4 ;");
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.syntax_errors, 0);
  ASSERT_EQ(o.passes.size(), 1u);
  EXPECT_EQ(o.passes[0], "Junk_Stuff");  // its tokens are read by no procedure

  o = parse("\xA4 kill");
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.syntax_errors, 0);
  EXPECT_EQ(o.report.find("<feature>"), std::string::npos);

  // Anything else after rejected input is a syntax error.
  o = parse("\xA4 select 1");
  EXPECT_EQ(o.syntax_errors, 1);
}

TEST(ParserGrammar, OptionsGluedToTheirCommaAreAccepted) {
  const char* accepted[] = {
      "create index i on t (a) with ignore_dup_key, fillfactor = 50",
      "create index i on t (a) with ignore_dup_key, max_rows_per_page = 5, reservepagegap = 2",
      "create index i on t (a) with sorted_data, fillfactor = 5, consumers = 2",
      "create index i on t (a) with fillfactor = 5, max_rows_per_page = 2 on seg",
      "create table t (a int) with exp_row_size = 1, max_rows_per_page = 2",
      "create table t (a int) with identity_gap = 3, reservepagegap = 4, max_rows_per_page = 1",
      "create table t (a int, primary key (a) with fillfactor = 1, max_rows_per_page = 2)",
  };
  for (const char* text : accepted) {
    Outcome o = parse(text);
    EXPECT_EQ(o.result, 0) << text;
    EXPECT_EQ(o.syntax_errors, 0) << text;
  }
  // Only the data options that exist may follow a data option.
  Outcome o = parse("create table t (a int) with exp_row_size = 1, fillfactor = 2");
  EXPECT_EQ(o.syntax_errors, 1);
}

TEST(ParserPass, WalksAfterADeepWalkRunAsBefore) {
  // The walk's stack stays with the thread; after a deep walk its far pages
  // are handed back, and both shallow and deep walks run on it again alike.
  const std::string shallow = "declare @x nvarchar(10)\nkill 1\nselect 1 where 1 in (select 2)\n";
  const std::string deep = repeat("select 1\n", 50000) + "kill 2\n";
  // The scratch file's path differs from run to run, and with it the file
  // name and the statement ids.
  auto findings = [](const std::string& report) {
    std::string out = report.substr(report.find("<objects>"));
    return std::regex_replace(out, std::regex("<statement-id>[^<]*</statement-id>"), "");
  };
  Outcome first = parse(shallow);
  Outcome deep_first = parse(deep, 0, "", false);
  Outcome again = parse(shallow);
  Outcome deep_again = parse(deep, 0, "", false);
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(again.result, 0);
  EXPECT_EQ(again.passes, first.passes);
  EXPECT_EQ(findings(again.report), findings(first.report));
  EXPECT_EQ(deep_first.result, 0);
  EXPECT_EQ(deep_again.result, 0);
  EXPECT_EQ(count_of(deep_first.report, "<feature>"), 1);
  EXPECT_EQ(findings(deep_again.report), findings(deep_first.report));
}

TEST(ParserPass, LongStatementListsDoNotExhaustTheStack) {
  // The caller's thread has a small stack: the walk, one level per
  // statement, must not run on it.
  struct Job {
    std::string text;
    Outcome out;
  } job{repeat("select 1\n", 200000), {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* p) -> void* {
                  auto* j = static_cast<Job*>(p);
                  j->out = parse(j->text, 0, "", false);
                  return nullptr;
                },
                &job),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(job.out.result, 0);
  EXPECT_EQ(job.out.syntax_errors, 0);
  EXPECT_EQ(job.out.passes.size(), 1u);
  EXPECT_EQ(count_of(job.out.report, "<syntax-error>"), 0);
}

// A batch too deep for the parser's stacks (cut to 1,000 entries) or the
// pass's walk (cut to 64 KiB) is refused with its reason, not as a syntax
// error, and the next batch has its whole room again.
TEST(ParserDepth, ABatchTooDeepIsRefusedAsSuchAndTheNextRunsWhole) {
  const struct {
    std::string text;
    void (*limit)(bool);
    const char* stage;
    int whole_features;
  } cases[] = {
      {"kill 1\n" + repeat("if 1 = 1 begin\n", 400) + "kill 2\n" + repeat("end\n", 400),
       [](bool on) { parse_depth_set_limit(on ? 1000 : 0); }, "parsed", 2},
      {"select 1" + repeat(" where exists (select 1", 1000) + repeat(")", 1000) + "\nkill 2\n",
       [](bool on) { deep_walk_set_room(on ? 64 << 10 : 0); }, "evaluated", 1},
  };
  for (const auto& c : cases) {
    LimitedParse p = parse_limited(c.text, c.limit);
    EXPECT_EQ(p.cut.result, 3) << c.stage;
    EXPECT_EQ(p.said, std::string("analyzer: the batch starting at line 1 nests too deeply to be ") + c.stage +
                          "; the report holds only what was found before\n");
    EXPECT_EQ(p.cut.syntax_errors, 0) << c.stage;
    if (c.limit == cases[0].limit) {
      EXPECT_TRUE(p.cut.passes.empty());  // no tree to walk
    }
    EXPECT_EQ(count_of(p.cut.report, "<feature>"), 0) << c.stage;
    EXPECT_EQ(p.whole.result, 0) << c.stage;
    EXPECT_EQ(count_of(p.whole.report, "<feature>"), c.whole_features) << c.stage;
  }
}

namespace {

// A second walk over a statement list, stopped as too deep in its middle
// element: what the tree looks like before and after it.
struct StoppedWalk {
  std::string before, after;
  bool stopped = false;
};

void walk_and_stop(void* user, st_node* goal) {
  auto* w = static_cast<StoppedWalk*>(user);
  const st_node* batch = children_of(goal)[0].node;
  st_node* list = const_cast<st_node*>(children_of(batch)[0].node);
  w->before = dump(context_get(), batch);
  ag_word b[2] = {0, 0};
  envn_current(b);
  // Room for the first statements, not for the nested one.
  struct ListWalk {
    st_node* list;
    ag_word state;
  } walk{list, b[1]};
  deep_walk_set_room(16 << 10);
  w->stopped = deep_walk(
      [](void* p) {
        auto* walk = static_cast<ListWalk*>(p);
        gn_walk_list(walk->list, walk->state);
      },
      &walk);
  deep_walk_set_room(0);
  w->after = dump(context_get(), batch);
}

}  // namespace

TEST(ParserPass, ListWalkStoppedMidwayLeavesTheTreeAsItWas) {
  // The same list walked whole, and stopped at its third statement, which
  // nests subqueries deeper than the room given.
  const std::string nested = "select c" + repeat(" where exists (select c", 300) + repeat(")", 300);
  for (bool deep : {false, true}) {
    StoppedWalk w;
    std::string text = "select a\nselect b\n" + (deep ? nested : "select c") + "\nselect d\n";
    qen_test::parse_observed("parser_tree_stopped", text, walk_and_stop, &w);
    EXPECT_EQ(w.stopped, deep);
    EXPECT_NE(w.before.find("(SELECT_KW Opt_All_Or_Distinct d)"), std::string::npos) << w.before.substr(0, 200);
    EXPECT_EQ(w.after, w.before);
  }
}
