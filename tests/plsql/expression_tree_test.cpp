// The expression reader: PL/SQL's precedence and associativity, calls,
// groups, CASE and subqueries, over the tokens the scanner makes and those
// the translation makes of a text; and a broken list, as a recovered
// syntax error leaves it, read to its end; the parts of a list between
// its commas, as the spans split arguments and selected values; and the
// type a value of the tree gives the later results of NVL, NVL2 and DECODE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expression_tree.h"
#include "expression_value.h"
#include "functions.h"
#include "parser_test_util.h"
#include "rewrite_internal.h"
#include "token_spans.h"

namespace {

using expr::Kind;
using expr::Tree;

std::string texts(const Tree& tree, uint32_t from, uint32_t to, const char* between) {
  std::string out;
  for (uint32_t i = from; i < to; ++i) {
    const astNode* token = tree.token(i);
    if (i > from) out += between;
    out += token && token->kind == AST_TOKEN ? nodeAs<const astNodeToken>(token)->text : "?";
  }
  return out;
}

// The tree as a nested list: (operator operands...), a call as
// (name arguments...), a group as (( elements...), a CASE as (CASE items...);
// a loose token in brackets; "!" marks what its ")" or END does not close.
std::string shape(const Tree& tree, int node) {
  const expr::Node& n = tree[node];
  std::string out;
  auto children = [&](int first) {
    for (int c = first; c >= 0; c = tree[c].next) out += " " + shape(tree, c);
  };
  switch (n.kind) {
    case Kind::ITEMS:
      for (int c = n.child; c >= 0; c = tree[c].next) out += (c == n.child ? "" : " ") + shape(tree, c);
      return tree.childCount(node) == 1 ? out : "{" + out + "}";
    case Kind::TOKEN:
      return "[" + texts(tree, n.begin, n.end, " ") + "]";
    case Kind::NAME:
    case Kind::LITERAL:
      return texts(tree, n.begin, n.end, "");
    case Kind::CALL:
      out = "(" + shape(tree, n.child);
      children(tree[n.child].next);
      break;
    case Kind::GROUP:
      out = "((";
      children(n.child);
      break;
    case Kind::QUERY:
      return "(QUERY " + shape(tree, n.child) + ")";
    case Kind::CASE:
      out = "(CASE";
      children(n.child);
      break;
    case Kind::MEMBER:
      out = "(.";
      children(n.child);
      break;
    case Kind::UNARY:
      out = "(" + (n.op == expr::Op::IS_NULL ? texts(tree, n.at, n.end, " ") : texts(tree, n.begin, n.begin + 1, ""));
      children(n.child);
      break;
    case Kind::BINARY:
      out = "(" + texts(tree, n.negated ? n.at - 1 : n.at, n.op == expr::Op::POWER ? n.at + 2 : n.at + 1, "");
      children(n.child);
      break;
    case Kind::WINDOW:
      out = "(" + texts(tree, n.at, n.at + 1, "");
      children(n.child);
      break;
  }
  return out + (n.closed ? ")" : "!)");
}

std::string madeShape(const char* text) {
  ensureTestPool();
  expr::Tokens tokens = spans::nodesOf(listCells(rewrite::madeTokens(text, 1)));
  Tree tree(tokens);
  return shape(tree, tree.root());
}

// The shape of the value of `x := text;` as the scanner and the parser
// give its tokens.
std::string scannedShape(const char* text) {
  expr::Tokens tokens = expression_test::valueTokens(text);
  if (tokens.empty()) return "<no value>";
  Tree tree(tokens);
  return shape(tree, tree.root());
}

struct Case {
  const char* text;
  const char* shape;
  bool scannedOnly = false;  // made text has no dot of its own after ")"
};

TEST(ExpressionTree, PrecedenceAndAssociativity) {
  const Case cases[] = {
      {"a + b * c", "(+ a (* b c))"},
      {"a * b + c", "(+ (* a b) c)"},
      {"a - b - c", "(- (- a b) c)"},
      {"a / b / c", "(/ (/ a b) c)"},
      {"a || b + c", "(+ (|| a b) c)"},
      // ** binds right, and tighter than a sign.
      {"2 ** 3 ** 2", "(** 2 (** 3 2))"},
      {"- a ** 2", "(- (** a 2))"},
      {"a ** - b * c", "(* (** a (- b)) c)"},
      {"a / b ** c", "(/ a (** b c))"},
      {"a = 1 OR b < 2 AND NOT c IS NULL", "(OR (= a 1) (AND (< b 2) (NOT (IS NULL c))))"},
      {"x BETWEEN 1 AND y + 1 AND z", "(AND (BETWEEN x 1 (+ y 1)) z)"},
      {"s NOT LIKE 'a%' ESCAPE '!'", "(NOTLIKE s 'a%' '!')"},
      {"x NOT IN (1, 2) OR x IS NOT NULL", "(OR (NOTIN x (( 1 2)) (IS NOT NULL x))"},
      {"f(a, b + 1) * (c)", "(* (f a (+ b 1)) (( c))"},
      {"CASE WHEN a > 0 THEN b ELSE c END / 2", "(/ (CASE {[WHEN] (> a 0) [THEN] b [ELSE] c}) 2)"},
      {"(SELECT a / b FROM t) + 1", "(+ (( (QUERY {[SELECT] (/ a b) [FROM] t})) 1)"},
      {"t(i).f + v(1).m(2)", "(+ (. (t i) f) (. (v 1) (m 2)))", true},
      {"EXISTS (SELECT 1 FROM dual) AND x = ANY (1, 2)",
       "(AND (EXISTS (( (QUERY {[SELECT] 1 [FROM] dual}))) (= x (ANY (( 1 2))))"},
      {"POWER(x, 2) / MOD(a, b)", "(/ (POWER x 2) (MOD a b))"},
  };
  for (const Case& c : cases) {
    if (!c.scannedOnly) {
      EXPECT_EQ(madeShape(c.text), c.shape) << c.text;
    }
    EXPECT_EQ(scannedShape(c.text), c.shape) << c.text;
  }
}

// Every operand the grammar takes reads as one: inquiry directives, float
// and double literals, SQLCODE and SQLERRM, remote names, host variables,
// PRIOR, collection methods, cursor attributes, a call's member, named
// arguments.
TEST(ExpressionTree, EveryOperandReads) {
  const Case cases[] = {
      {"2f ** 2", "(** 2f 2)"},
      {"a / 2d", "(/ a 2d)"},
      {"a / $$PLSQL_LINE", "(/ a $$PLSQL_LINE)"},
      {"$$PLSQL_UNIT || 'x'", "(|| $$PLSQL_UNIT 'x')"},
      {"SQLCODE + 1", "(+ SQLCODE 1)"},
      {"SQLERRM || 'x'", "(|| SQLERRM 'x')"},
      {"SQLERRM(SQLCODE) || 'x'", "(|| (SQLERRM SQLCODE) 'x')"},
      {"b@lnk + 1", "(+ b@lnk 1)"},
      {"f@lnk(1) + 1", "(+ (f@lnk 1) 1)"},
      {":h + 1", "(+ :h 1)"},
      {"PRIOR a = b", "(= (PRIOR a) b)"},
      {"t.COUNT + t.LAST", "(+ t.COUNT t.LAST)"},
      {"t.EXISTS(1) AND t.FIRST > 0", "(AND (t.EXISTS 1) (> t.FIRST 0))"},
      {"c%ROWCOUNT + 1", "(+ c 1)"},
      {"SQL%ROWCOUNT + 1", "(+ SQL%ROWCOUNT 1)"},
      {"c%FOUND AND x", "(AND c x)"},
      {"t(i).f * 2", "(* (. (t i) f) 2)"},
      {"f(p => 1, q => a + 1) + 1", "(+ (f {p [=>] 1} {q [=>] (+ a 1)}) 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(scannedShape(c.text), c.shape) << c.text;
}

// Lists read from made text: a call over a window, WITHIN GROUP or KEEP is
// one operand with its clauses, an operator's on either side, and OVER with
// no window after it stays a loose word; a list that a syntax error left has
// every token read once, and what does not close ends with the list.
TEST(ExpressionTree, WindowsAndBrokenListsReadWhole) {
  const Case cases[] = {
      {"a / SUM(a) OVER (PARTITION BY d) * 100", "(* (/ a (OVER (SUM a) (( {PARTITION [BY] d}))) 100)"},
      {"SUM(a) OVER () / n", "(/ (OVER (SUM a) (()) n)"},
      {"ROW_NUMBER() OVER (ORDER BY d) - 1", "(- (OVER (ROW_NUMBER) (( {[ORDER] [BY] d})) 1)"},
      {"a / COUNT(*) OVER w", "(/ a (OVER (COUNT [*]) w))"},
      {"SUM(a) OVER + 1", "{(SUM a) [OVER] (+ 1)}"},
      {"a / PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY d)",
       "(/ a (WITHIN (PERCENTILE_CONT 0.5) (( {[ORDER] [BY] x}) (( {PARTITION [BY] d})))"},
      {"MAX(a) KEEP (DENSE_RANK FIRST ORDER BY b) / 2",
       "(/ (KEEP (MAX a) (( {DENSE_RANK FIRST [ORDER] [BY] b})) 2)"},
      // Broken lists.
      {"f(a, (b + 1", "(f a (( (+ b 1)!)!)"},
      {") a + b (", "{[)] (+ a (b {}!))}"},
      {"CASE WHEN a THEN b", "(CASE {[WHEN] a [THEN] b}!)"},
      {"(CASE WHEN a THEN b) END", "{(( (CASE {[WHEN] a [THEN] b}!)) [END]}"},
      {"a + ) * b", "{a [+] [)] [*] b}"},
      {"a ** ** b", "{a [*] [*] [*] [*] b}"},
      {"/ 2 , NOT", "{[/] 2 [,] [NOT]}"},
      {"a BETWEEN 1", "{a [BETWEEN] 1}"},
  };
  for (const Case& c : cases) EXPECT_EQ(madeShape(c.text), c.shape) << c.text;
}

// The tokens outside every parenthesis, in order, as the walks over a
// datatype's words and a statement's clauses read them: a group and a
// call's arguments are passed over whole, CASE and operators are not; a
// ")" that closes nothing ends the walk, and a "(" that nothing closes
// takes the rest of the list.
std::string ungrouped(const char* text, const char* stopAt = nullptr) {
  ensureTestPool();
  expr::Tokens tokens = spans::nodesOf(listCells(rewrite::madeTokens(text, 1)));
  Tree tree(tokens);
  std::string out;
  tree.eachUngrouped([&](uint32_t at) {
    out += (out.empty() ? "" : " ") + texts(tree, at, at + 1, "");
    return !stopAt || !rewrite::textIs(tree.token(at), stopAt);
  });
  return out;
}

TEST(ExpressionTree, TokensOutsideGroups) {
  const Case cases[] = {
      {"NUMBER(10, 2)", "NUMBER"},
      {"TIMESTAMP(6) WITH LOCAL TIME ZONE", "TIMESTAMP WITH LOCAL TIME ZONE"},
      {"INTERVAL DAY(2) TO SECOND(6)", "INTERVAL DAY TO SECOND"},
      {"WHEN NOT MATCHED THEN INSERT (a) VALUES (b) WHERE c > 0", "WHEN NOT MATCHED THEN INSERT VALUES WHERE c > 0"},
      {"t, (SELECT x FROM u GROUP BY x) v WHERE a IN (1, 2) GROUP BY a", "t , v WHERE a IN GROUP BY a"},
      {"SUM(a) OVER (PARTITION BY d) / n", "SUM OVER / n"},
      {"EXISTS (SELECT 1 FROM dual) AND CASE WHEN a THEN (b) END", "EXISTS AND CASE WHEN a THEN END"},
      {"(CASE WHEN a THEN b) END", "END"},
      // Broken lists.
      {"a ) b", "a"},
      {"CASE WHEN a THEN b ) c", "CASE WHEN a THEN b"},
      {"x + (y FOR UPDATE", "x +"},
      {"f(a, (b) c", "f"},
  };
  for (const Case& c : cases) EXPECT_EQ(ungrouped(c.text), c.shape) << c.text;
}

TEST(ExpressionTree, TokensOutsideGroupsEndWhenAsked) {
  EXPECT_EQ(ungrouped("t (GROUP BY x) GROUP BY y HAVING z", "GROUP"), "t GROUP");
  EXPECT_EQ(ungrouped("a FOR UPDATE", "NOWAIT"), "a FOR UPDATE");
}

// After a string result of NVL, NVL2 or DECODE, a numeric literal is the
// string of PL/SQL's text of it; another number is marked; the rest stay.
TEST(ExpressionTree, LaterResultsOfAStringResult) {
  const struct {
    const char* call;
    std::vector<std::string> texts;
  } cases[] = {
      {"NVL('a', 0)", {"", "'0'"}},
      {"NVL('a', 007.50)", {"", "'7.5'"}},
      {"NVL('a', -0.50)", {"", "'-.5'"}},
      {"NVL('a', -0)", {"", "'0'"}},
      {"NVL('a', +3)", {"", "'3'"}},
      {"NVL('a', (5.))", {"", "'5'"}},
      {"NVL('a', 1e3)", {"", kNumberValue}},
      {"NVL('a', 1 + 2)", {"", kNumberValue}},
      {"NVL('a', 'b')", {"", ""}},
      {"NVL(1, 2)", {"", ""}},
      {"NVL2(x, 'a' || y, 10)", {"", "", "'10'"}},
      {"DECODE(x, 1, 'a', 2, 2.0, 3)", {"", "", "", "", "'2'", "'3'"}},
      {"DECODE(x, 1, 2, 'b')", {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    expr::Tokens tokens = expression_test::valueTokens(c.call);
    ASSERT_FALSE(tokens.empty()) << c.call;
    Tree tree(tokens);
    int call = tree.only(tree.root());
    ASSERT_GE(call, 0) << c.call;
    const BuiltinFunction* row = builtinNamed(spans::textOf(tree.firstToken(call)));
    ASSERT_NE(row, nullptr) << c.call;
    EXPECT_EQ(stringResults(tree, call, *row, nullptr), c.texts) << c.call;
  }
}

}  // namespace
