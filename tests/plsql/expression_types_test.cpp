// The type each node of an expression's tree is given: literals, operators,
// CASE, the rows of built-in values and functions (their result types,
// their first results), and values nested deeper than the typing asks,
// which stay unknown without cost or crash.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "expression_value.h"

namespace {

using expression_test::typeOf;

struct Case {
  std::string text;  // the value of `x := text;`, with no declaration in reach
  const char* type;
};

void expectTypes(std::span<const Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(typeOf(c.text), c.type) << c.text.substr(0, 80);
}

TEST(ExpressionTypes, LiteralsOperatorsAndRows) {
  const Case cases[] = {
      {"1", "INTEGER"}, {"1.5", "NUMBER"}, {"-1.5", "NUMBER"}, {"'a'", "STRING"}, {"NULL", "UNKNOWN"},
      {"'a' || 1", "STRING"}, {"1 + 2 * 3", "INTEGER"}, {"1 / 2", "NUMBER"}, {"LENGTH('a' || 'b') / 3", "NUMBER"},
      {"'2' * 3", "UNKNOWN"}, {"1 = 2", "BOOLEAN"}, {"NOT (1 = 2) AND 'a' LIKE 'b'", "BOOLEAN"},
      {"((('a')))", "STRING"}, {"SYSDATE", "DATE"}, {"SYSDATE + 1", "DATE"}, {"1 + SYSDATE", "DATE"},
      {"SYSDATE - 1.5", "DATE"}, {"SYSDATE - TO_DATE('2020', 'YYYY')", "NUMBER"},
      {"SYSTIMESTAMP - SYSDATE", "INTERVAL"}, {"TRUNC(SYSDATE)", "DATE"}, {"ROUND(1.25, 1)", "NUMBER"},
      {"NVL(SUBSTR('abc', 1, 2), 0)", "STRING"}, {"NVL2(1, 'a', 'b')", "STRING"}, {"DECODE(1, 1, 'a', 'b')", "STRING"},
      {"CASE WHEN 1 = 1 THEN NULL ELSE 'x' END", "STRING"}, {"EMPTY_CLOB()", "LOB"}, {"x", "UNKNOWN"},
      {"f(1)", "UNKNOWN"}, {"pkg.f(1)", "UNKNOWN"}, {"DBMS_LOB.GETLENGTH(x)", "INTEGER"},
  };
  expectTypes(cases);
}

// `times` NVLs, each around the one before with 'b' beside, the first
// around 'a'.
std::string nestedNvls(int times) {
  std::string text = "'a'";
  for (int i = 0; i < times; ++i) text = "NVL(" + text + ", 'b')";
  return text;
}

// Groups are seen through at any depth; a value typed through more nested
// operands than the typing follows is left unknown, as a rule without its
// type does.
TEST(ExpressionTypes, DeepValuesStayCheapAndSafe) {
  std::string chain = "1";
  for (int i = 0; i < 2000; ++i) chain += " - 1";
  const Case cases[] = {
      {std::string(1000, '(') + "'a'" + std::string(1000, ')'), "STRING"},
      {nestedNvls(50), "STRING"},
      {nestedNvls(1000), "UNKNOWN"},
      {chain, "UNKNOWN"},
  };
  expectTypes(cases);
}

}  // namespace
