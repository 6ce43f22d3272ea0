// The type each node of an expression's tree is given: literals, operators,
// CASE, the rows of built-in values and functions (their result types,
// their first results), and values nested deeper than the typing asks,
// which stay unknown without cost or crash.
#include <gtest/gtest.h>

#include <string>

#include "expression_tree.h"
#include "expression_types.h"
#include "parser_test_util.h"
#include "token_spans.h"

namespace {

const char* const kTypeNames[] = {"UNKNOWN",   "STRING",   "NUMBER",  "INTEGER", "DATE",
                                  "TIMESTAMP", "INTERVAL", "BOOLEAN", "LOB"};

// The type of the value of `x := text;`, as the scanner and the parser
// give its tokens, with no declaration in reach.
std::string typeOf(const std::string& text) {
  std::string source = "BEGIN x := " + text + "; END;\n";
  ParsedSource* parsed = parseText(source.c_str());
  auto* block = parsed->accepted ? nodeAs<astNodeBlock>(parsed->unit(0)) : nullptr;
  auto* assign = block ? nodeAs<astNodeAssign>(listFirst(block->body)) : nullptr;
  if (!assign || assign->kind != AST_ASSIGN || !assign->expr || assign->expr->kind != AST_LIST) return "<no value>";
  expr::Tokens tokens = spans::nodesOf(listCells(nodeAs<astNodeList>(assign->expr)));
  expr::Tree tree(tokens);
  expr::Types types(tree, nullptr, nullptr);
  return kTypeNames[static_cast<int>(types.of(tree.root()))];
}

struct Case {
  const char* text;
  const char* type;
};

TEST(ExpressionTypes, LiteralsOperatorsAndRows) {
  const Case cases[] = {
      {"1", "INTEGER"},
      {"1.5", "NUMBER"},
      {"-1.5", "NUMBER"},
      {"'a'", "STRING"},
      {"NULL", "UNKNOWN"},
      {"'a' || 1", "STRING"},
      {"1 + 2 * 3", "INTEGER"},
      {"1 / 2", "NUMBER"},
      {"LENGTH('a' || 'b') / 3", "NUMBER"},
      {"'2' * 3", "UNKNOWN"},
      {"1 = 2", "BOOLEAN"},
      {"NOT (1 = 2) AND 'a' LIKE 'b'", "BOOLEAN"},
      {"((('a')))", "STRING"},
      {"SYSDATE", "DATE"},
      {"SYSDATE + 1", "DATE"},
      {"1 + SYSDATE", "DATE"},
      {"SYSDATE - 1.5", "DATE"},
      {"SYSDATE - TO_DATE('2020', 'YYYY')", "NUMBER"},
      {"SYSTIMESTAMP - SYSDATE", "INTERVAL"},
      {"TRUNC(SYSDATE)", "DATE"},
      {"ROUND(1.25, 1)", "NUMBER"},
      {"NVL(SUBSTR('abc', 1, 2), 0)", "STRING"},
      {"NVL2(1, 'a', 'b')", "STRING"},
      {"DECODE(1, 1, 'a', 'b')", "STRING"},
      {"CASE WHEN 1 = 1 THEN NULL ELSE 'x' END", "STRING"},
      {"EMPTY_CLOB()", "LOB"},
      {"x", "UNKNOWN"},
      {"f(1)", "UNKNOWN"},
      {"pkg.f(1)", "UNKNOWN"},
      {"DBMS_LOB.GETLENGTH(x)", "INTEGER"},
  };
  for (const Case& c : cases) EXPECT_EQ(typeOf(c.text), c.type) << c.text;
}

// Groups are seen through at any depth; a value typed through more nested
// operands than the typing follows is left unknown, as a rule without its
// type does.
TEST(ExpressionTypes, DeepValuesStayCheapAndSafe) {
  std::string groups = std::string(1000, '(') + "'a'" + std::string(1000, ')');
  EXPECT_EQ(typeOf(groups), "STRING");
  std::string shallow, deep;
  for (int i = 0; i < 50; ++i) shallow = "NVL(" + (shallow.empty() ? std::string("'a'") : shallow) + ", 'b')";
  EXPECT_EQ(typeOf(shallow), "STRING");
  for (int i = 0; i < 1000; ++i) deep = "NVL(" + (deep.empty() ? std::string("'a'") : deep) + ", 'b')";
  EXPECT_EQ(typeOf(deep), "UNKNOWN");
  std::string chain = "1";
  for (int i = 0; i < 2000; ++i) chain += " - 1";
  EXPECT_EQ(typeOf(chain), "UNKNOWN");
}

}  // namespace
