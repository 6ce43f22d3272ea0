// Expressions made at random from a fixed seed, over every kind of operand
// and every operator: each reads into the tree as one expression whose
// nodes hold its tokens in order, the parser finds nothing amiss in it and
// something amiss once an operand is missing, and its translation is well
// formed: parentheses balanced, no operator or keyword doubled, no operand
// left empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "expression_value.h"
#include "translate_fixture.h"

namespace {

using expr::Kind;
using expr::Tree;
using expression_test::valueTokens;

// The generator: a value of a number, a string or a truth, as text.
class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  std::string number(int depth) {
    if (depth <= 0 || chance(3)) return numberOperand();
    const int d = depth - 1;
    const std::function<std::string()> made[] = {
        [&] { return number(d) + " + " + number(d); },
        [&] { return number(d) + " - " + number(d); },
        [&] { return number(d) + " * " + number(d); },
        [&] { return number(d) + " / " + number(d); },
        [&] { return numberOperand() + " ** " + numberOperand(); },
        [&] { return "-" + numberOperand(); },
        [&] { return "(" + number(d) + ")"; },
        [&] { return "CASE WHEN " + truth(d) + " THEN " + number(d) + " ELSE " + number(d) + " END"; },
        [&] { return call(depth); },
    };
    return made[pick(9)]();
  }

  std::string text(int depth) {
    if (depth <= 0 || chance(2)) return pick({"s", "'abc'", "$$PLSQL_UNIT", "SQLERRM", "s@lnk", "SQLERRM(-1)"});
    const int d = depth - 1;
    const std::function<std::string()> made[] = {
        [&] { return text(d) + " || " + text(d); },
        [&] { return "SUBSTR(" + text(d) + ", " + number(d) + ")"; },
        [&] { return "NVL(" + text(d) + ", " + text(d) + ")"; },
    };
    return made[pick(3)]();
  }

  std::string truth(int depth) {
    if (depth <= 0) return number(0) + " = " + number(0);
    const int d = depth - 1;
    const std::function<std::string()> made[] = {
        [&] { return truth(d) + " AND " + truth(d); },
        [&] { return truth(d) + " OR " + truth(d); },
        [&] { return "NOT " + truth(d); },
        [&] { return number(d) + " BETWEEN " + number(d) + " AND " + number(d); },
        [&] { return text(d) + " LIKE 'a%'"; },
        [&] { return number(d) + " IN (" + number(0) + ", " + number(0) + ")"; },
        [&] { return number(d) + " IS NOT NULL"; },
        [&] { return pick({"t.EXISTS(1)", "c%FOUND", "SQL%NOTFOUND", "b"}); },
        [&] { return number(d) + pick({" < ", " >= ", " <> ", " != "}) + number(d); },
    };
    return made[pick(9)]();
  }

 private:
  std::string numberOperand() {
    return pick({"a", "7", "2.5", "1e3", "2f", "2d", "$$PLSQL_LINE", "SQLCODE", "n@lnk", ":h", "t.COUNT", "t.LAST",
                 "t(1).f", "c%ROWCOUNT", "SQL%ROWCOUNT", "NULL", "r.f"});
  }

  std::string call(int depth) {
    const int d = depth - 1;
    const std::function<std::string()> made[] = {
        [&] { return "NVL(" + number(d) + ", " + number(d) + ")"; },
        [&] { return "POWER(" + number(d) + ", " + number(d) + ")"; },
        [&] { return "f(p => " + number(d) + ", q => " + number(d) + ")"; },
        [&] { return "MOD(" + number(d) + ", " + number(d) + ")"; },
    };
    return made[pick(4)]();
  }

  bool chance(int in) { return pick(in) == 0; }
  int pick(int count) { return static_cast<int>(random_() % static_cast<uint32_t>(count)); }
  std::string pick(std::initializer_list<const char*> texts) {
    return *(texts.begin() + pick(static_cast<int>(texts.size())));
  }

  std::mt19937 random_;
};

// The tokens as the tree's nodes hold them: each node's own tokens, and its
// children's in their places; false when a child stands outside its parent
// or before the one before it.
bool printBack(const Tree& tree, int node, std::vector<astNode*>& out) {
  const expr::Node& n = tree[node];
  uint32_t at = n.begin;
  for (int c = n.child; c >= 0; c = tree[c].next) {
    if (tree[c].begin < at || tree[c].end > n.end) return false;
    for (; at < tree[c].begin; ++at) out.push_back(tree.token(at));
    if (!printBack(tree, c, out)) return false;
    at = tree[c].end;
  }
  for (; at < n.end; ++at) out.push_back(tree.token(at));
  return true;
}

// What a well-formed translation never holds: a doubled operator or
// keyword, an empty operand or argument.
const char* const kNeverWritten[] = {"* *", "/ /", "|| ||", " AND AND ", " OR OR ", " THEN THEN ", " ELSE ELSE ",
                                     "(,", ", ,", ",)", "( ,", ", )", "= ;", "() ", "  )"};

// Whether the parentheses outside string literals balance.
bool balanced(const std::string& text) {
  int depth = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0 && !quoted;
}

TEST(GeneratedExpressions, ReadPrintBackAndTranslateWellFormed) {
  Generator generate(20261213);
  const int kBlocks = 60, kPerBlock = 50;
  int read = 0;
  for (int b = 0; b < kBlocks; ++b) {
    std::string body;
    for (int i = 0; i < kPerBlock; ++i) {
      bool truth = i % 5 == 4;
      std::string value = truth ? generate.truth(3) : i % 5 == 3 ? generate.text(3) : generate.number(4);
      // Read into the tree, printed back, checked by the parser.
      astNodeList* list = nullptr;
      std::vector<astNode*> tokens = valueTokens(value, &list);
      ASSERT_FALSE(tokens.empty()) << value;
      Tree tree(tokens);
      int one = tree.only(tree.root());
      ASSERT_GE(one, 0) << value;
      EXPECT_EQ(tree[one].begin, 0u) << value;
      EXPECT_EQ(tree[one].end, tokens.size()) << value;
      std::vector<astNode*> printed;
      EXPECT_TRUE(printBack(tree, tree.root(), printed)) << value;
      EXPECT_EQ(printed, tokens) << value;
      EXPECT_EQ(expr::malformedAt(list), nullptr) << value;
      // Without its last operand, the value is malformed.
      astNodeList* cut = nullptr;
      EXPECT_NE(expr::malformedAt(valueTokens(value + " +", &cut).empty() ? nullptr : cut), nullptr) << value;
      ++read;
      body += (truth ? "  b := " : i % 5 == 3 ? "  s := " : "  x := ") + value + ";\n";
    }
    std::string source =
        "CREATE OR REPLACE PROCEDURE p(a NUMBER, s VARCHAR2) IS\n"
        "  TYPE r_t IS RECORD (f NUMBER); TYPE tab IS TABLE OF r_t;\n  t tab; r r_t; x NUMBER; b BOOLEAN;\n"
        "  CURSOR c IS SELECT 1 FROM dual;\n"
        "BEGIN\n" +
        body + "END;\n/\n";
    TranslateResult r = translate_test::translateRun(source.c_str(), false);
    std::string text = translate_test::recordsText(r);
    EXPECT_NE(r.status, 5) << translate_test::errorsText(r);
    EXPECT_EQ(translate_test::errorsText(r).find("|0|"), std::string::npos) << translate_test::errorsText(r);
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (line.rfind("  SET ", 0) != 0) continue;
      EXPECT_TRUE(balanced(line)) << line;
      for (const char* never : kNeverWritten) EXPECT_EQ(line.find(never), std::string::npos) << never << " in " << line;
    }
  }
  EXPECT_EQ(read, kBlocks * kPerBlock);
}

}  // namespace
