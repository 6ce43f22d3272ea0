// Whole translations of every kind of operand the grammar takes, of
// malformed expressions, which are syntax errors at their line, and of
// expressions nested or chained many thousands deep, whose translation
// keeps the size of the source.
#include <gtest/gtest.h>

#include <string>

#include "translate_fixture.h"

namespace {

using namespace translate_test;

// The lines many expected texts share.
const std::string kX = "  DECLARE x NUMBER;\n";
// A quotient as division writes it: its divisor tested for zero, then taken.
std::string divided(const std::string& dividend, const std::string& divisor) {
  return "DECFLOAT(" + dividend + ") / CASE " + divisor +
         " WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') ELSE " + divisor + " END";
}
// `x = x / divisor;` as the translation writes it.
std::string setDivided(const std::string& divisor) { return "  SET x = " + divided("x", divisor) + ";\n"; }

// Each operand reads as one, so that the operator beside it takes its form:
// exact division, POWER for **.
const SoundCase kOperands[] = {
    {"FloatAndDoubleLiterals", false, "DECLARE x NUMBER; BEGIN x := 2f ** 2; x := x / 2d; END;\n/\n",
     anonymousBlock(kX + "  SET x = POWER(DECFLOAT(2f), 2);\n" + setDivided("2d")), ""},
    {"InquiryDirectives", false,
     "DECLARE x NUMBER; s VARCHAR2(100); BEGIN x := x / $$PLSQL_LINE; s := $$PLSQL_UNIT || 'a'; END;\n/\n",
     anonymousBlock(kX + "  DECLARE s VARCHAR2(100);\n" + setDivided("$$PLSQL_LINE") +
                    "  SET s = $$PLSQL_UNIT || 'a';\n"),
     ""},
    {"SqlcodeAndSqlerrmAnywhere", false,
     "DECLARE x NUMBER; s VARCHAR2(100); BEGIN x := x / SQLCODE; s := SQLERRM(-1) || 'a'; EXCEPTION WHEN OTHERS THEN x "
     ":= x / SQLCODE; s := SQLERRM(SQLCODE); END;\n/\n",
     anonymousBlock(kX + "  DECLARE s VARCHAR2(100);\n" + kErrorVariables +
                    exitHandler("SQLEXCEPTION", setDivided("SYSZULINTERNAL_SQLCODE") +
                                                    "  SET s = SQLERRM(SYSZULINTERNAL_SQLCODE);\n") +
                    setDivided("0") + "  SET s = SQLERRM(- 1) || 'a';\n"),
     "SQLCODE outside an exception handler not supported|2|1|SQLCODE|SQLCODE\n"},
    {"RemoteNames", false, "DECLARE x NUMBER; BEGIN x := x / n@lnk; x := f@lnk(x) ** 2; END;\n/\n",
     anonymousBlock(kX + setDivided("n@lnk") + "  SET x = POWER(DECFLOAT(f@lnk(x)), 2);\n"), ""},
    {"HostVariables", false, "DECLARE x NUMBER; BEGIN x := x / :h; END;\n/\n", anonymousBlock(kX + setDivided(":h")),
     ""},
    {"PriorInAQuery", false,
     "DECLARE x NUMBER; BEGIN SELECT a / b INTO x FROM t WHERE ROWNUM = 1 CONNECT BY PRIOR id = parent; END;\n/\n",
     anonymousBlock(kX + kNoRowGuard + "  SELECT " + divided("a", "b") +
                    " INTO x FROM t WHERE ROWNUM = 1 CONNECT BY PRIOR id = parent;\n  END;\n"),
     ""},
    {"CollectionMethods", false,
     "DECLARE TYPE tab IS TABLE OF NUMBER; t tab; x NUMBER; BEGIN x := x / t.COUNT; x := t.LAST ** 2; IF t.EXISTS(1) "
     "AND x / t.FIRST > 0 THEN x := 1; END IF; END;\n/\n",
     anonymousBlock("  DECLARE TYPE tab AS NUMBER ARRAY[];\n  DECLARE t tab;\n" + kX + setDivided("t.COUNT") +
                    "  SET x = POWER(DECFLOAT(t.LAST), 2);\n\n  IF t.EXISTS(1) AND " + divided("x", "t.FIRST") +
                    " > 0 THEN\n  SET x = 1;\n  END IF;\n\n"),
     "Collection method COUNT not supported|2|1|t.COUNT|t.COUNT\n"
     "Collection method LAST not supported|2|1|t.LAST|t.LAST\n"
     "Collection method EXISTS not supported|2|1|t.EXISTS|t.EXISTS\n"
     "Collection method FIRST not supported|2|1|t.FIRST|t.FIRST\n"
     "TABLE types cannot be declared within a program|2|1|TYPE <name> IS TABLE...|\n"},
    {"CursorAttributes", false,
     "DECLARE CURSOR c IS SELECT 1 FROM dual; x NUMBER; BEGIN x := x / c%ROWCOUNT; x := x / SQL%ROWCOUNT; END;\n/\n",
     anonymousBlock("  DECLARE c CURSOR CONSTANT (CURSOR FOR SELECT 1 FROM dual);\n" + kX +
                    "  DECLARE SYSZULINTERNAL_ROWCOUNT INTEGER;\n" + setDivided("CURSOR_ROWCOUNT(c)") +
                    setDivided("SYSZULINTERNAL_ROWCOUNT")),
     ""},
    {"AnElementsField", false,
     "DECLARE TYPE r IS RECORD (f NUMBER); TYPE tab IS TABLE OF r; t tab; x NUMBER; BEGIN x := x / t(1).f; x := t(1).f "
     "** 2; END;\n/\n",
     anonymousBlock("  DECLARE TYPE tab AS r ARRAY[];\n  DECLARE t tab;\n" + kX + setDivided("t(1) . f") +
                    "  SET x = POWER(DECFLOAT(t(1) . f), 2);\n"),
     "Collection element subscript in parentheses not supported|2|1|t|t\n"
     "Collection element subscript in parentheses not supported|2|1|t|t\n"
     "RECORD types cannot be declared within a program|2|1|TYPE <name> IS RECORD...|\n"
     "TABLE types cannot be declared within a program|2|1|TYPE <name> IS TABLE...|\n"},
    {"NamedArguments", false, "DECLARE x NUMBER; BEGIN x := f(p => x / 2, q => 2 ** x); g(p => x / 3); END;\n/\n",
     anonymousBlock(kX + "  SET x = f(p => DECFLOAT(x) / 2, q => CASE WHEN x = TRUNC(x) THEN POWER(DECFLOAT(2), x) "
                         "ELSE POWER(DOUBLE(2), x) END);\n  CALL g(p => DECFLOAT(x) / 3);\n"),
     ""},
};

TEST(TranslateOperands, EveryOperandTakesItsOperatorsForm) { expectSoundCases(kOperands); }

// A value whose tokens make no expression is a syntax error at its line,
// and the run ends with status 5; the unit that holds it is not written.
const SoundCase kMalformed[] = {
    {"AnOperatorWithoutItsOperand", false, "DECLARE x NUMBER; BEGIN\n  x := 1 +;\n  x := 2;\nEND;\n/\n", "",
     "Malformed expression|0|2|+|  x := 1 +;\n"},
    {"TwoLiteralsWithNothingBetween", false, "DECLARE x NUMBER; BEGIN\n  x := 1 2;\nEND;\n/\n", "",
     "Malformed expression|0|2|2|  x := 1 2;\n"},
    {"ACaseWithoutItsEnd", false, "DECLARE x NUMBER; a BOOLEAN; BEGIN\n  x := CASE WHEN a THEN 1;\nEND;\n/\n", "",
     "Malformed expression|0|2|1|  x := CASE WHEN a THEN 1;\n"},
    {"AnEmptyArgument", false, "DECLARE x NUMBER; BEGIN\n  f(1,);\n  x := g(, 2);\nEND;\n/\n", "",
     "Malformed expression|0|2|,|  f(1,);\nMalformed expression|0|3|,|  x := g(, 2);\n"},
    // Conditions of IF and WHILE that end in an operator, over x and a.
    {"AConditionEndingInAnOperator", false,
     "DECLARE x NUMBER; a NUMBER; BEGIN\n  IF a + THEN\n    x := 1;\n  END IF;\nEND;\n/\n", "",
     "Malformed expression|0|2|+|  IF a + THEN\n"},
    {"AWhileConditionEndingInAnOperator", false,
     "DECLARE x NUMBER; a NUMBER; BEGIN\n  WHILE a < LOOP\n    x := 1;\n  END LOOP;\n"
     "  FOR i IN 1..a LOOP x := 2; END LOOP;\nEND;\n/\n",
     "", "Malformed expression|0|2|<|  WHILE a < LOOP\n"},
    {"DefaultsReturnsAndExits", false,
     "CREATE OR REPLACE FUNCTION f(p NUMBER DEFAULT * 2) RETURN NUMBER IS\n  x NUMBER := 1 -;\nBEGIN\n  LOOP\n"
     "    EXIT WHEN x > AND x < 2;\n  END LOOP;\n  RETURN x / ;\nEND;\n/\n",
     "",
     "Malformed expression|0|1|2|CREATE OR REPLACE FUNCTION f(p NUMBER DEFAULT * 2) RETURN NUMBER IS\n"
     "Malformed expression|0|2|-|  x NUMBER := 1 -;\nMalformed expression|0|5|AND|    EXIT WHEN x > AND x < 2;\n"
     "Malformed expression|0|7|/|  RETURN x / ;\n"},
    // The other units are written, and read what an unwritten one declares:
    // the package head's string v is divided as a number.
    {"OnlyTheUnitsThatHoldOneAreNotWritten", false,
     "CREATE OR REPLACE PACKAGE pk IS\n  c CONSTANT NUMBER := 1 *;\n  v VARCHAR2(10);\nEND pk;\n/\n"
     "CREATE OR REPLACE PROCEDURE q IS\n  n NUMBER;\nBEGIN\n  n := pk.v / 2;\n  n := n +;\nEND;\n/\n"
     "CREATE OR REPLACE PROCEDURE r IS\n  n NUMBER;\nBEGIN\n  n := pk.v / 2;\nEND;\n/\n",
     routineOrMemberHead("", "PROCEDURE", "r") + "  DECLARE n NUMBER;\n  SET n = DECFLOAT(pk.v) / 2;\n" + kRoutineEnd,
     "Malformed expression|0|2|*|  c CONSTANT NUMBER := 1 *;\nMalformed expression|0|10|+|  n := n +;\n"},
};

TEST(TranslateOperands, MalformedExpressionsAreSyntaxErrors) { expectSoundCases(kMalformed); }

// What SQL's functions and PL/SQL's operators hold between their operands
// is no malformed expression.
TEST(TranslateOperands, WellFormedShapesPass) {
  const char* source =
      "CREATE OR REPLACE PROCEDURE p(a NUMBER, d DATE, s VARCHAR2) IS\n  x NUMBER; b BOOLEAN; t DATE; v VARCHAR2(10);\n"
      "BEGIN\n  x := COUNT(*);\n  x := CAST(a AS NUMBER(10, 2));\n  x := EXTRACT(YEAR FROM d);\n"
      "  v := TRIM(LEADING '0' FROM s);\n  t := DATE '2000-01-01';\n  t := d + INTERVAL '1' DAY;\n"
      "  b := a NOT IN (1, 2) AND a IS NOT NULL AND s NOT LIKE 'a%' ESCAPE '!' AND a NOT BETWEEN 1 AND 2;\n"
      "  x := - -1 + 2 ** -1 + +a;\n  x := f(p => 1, q => - a);\n  b := NOT b OR NOT (a > 1);\n"
      "  x := CASE a WHEN 1 THEN 2 ELSE 3 END + CASE WHEN b THEN 1 END;\n"
      "  x := ROW_NUMBER() OVER (PARTITION BY a ORDER BY d DESC);\n  v := LISTAGG(s, ',') WITHIN GROUP (ORDER BY s);\n"
      "  x := COUNT(DISTINCT a);\n  b := a = ANY (1, 2) OR EXISTS (SELECT * FROM t WHERE t.a = 1);\n"
      "  t := SYSTIMESTAMP AT TIME ZONE 'UTC';\n  IF c%NOTFOUND OR SQL%FOUND THEN NULL; END IF;\n  x := f()(1);\n"
      "  x := :NEW.a;\n  x := q'[it's]' || N'x';\n  x := (SELECT MAX(a) FROM t);\n"
      "  WHILE a < 1 LOOP NULL; END LOOP;\nEND;\n/\n";
  TranslateResult r = translateRun(source, false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(errorsText(r).find("Malformed"), std::string::npos) << errorsText(r);
}

// `times` copies of `text`.
std::string repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// The records of a source that translates with status 0.
std::string recordsOf(const std::string& source) {
  TranslateResult r = translateRun(source.c_str(), false);
  EXPECT_EQ(r.status, 0) << errorsText(r);
  return recordsText(r);
}

// The one statement of a routine's body as its record writes it.
std::string bodyOf(const std::string& statement, const char* declarations = "  x NUMBER;\n") {
  std::string text = recordsOf(std::string("CREATE OR REPLACE PROCEDURE p(a NUMBER, s VARCHAR2) IS\n") +
                               declarations + "BEGIN\n  " + statement + "\nEND;\n/\n");
  size_t begin = text.find("  SET "), end = text.find(";\n", begin);
  return begin == std::string::npos || end == std::string::npos ? text : text.substr(begin + 2, end - begin - 2);
}

// Calls nested many thousands deep, whose form leaves them as they are,
// come out as they went in.
TEST(TranslateOperands, DeepCallsStayAsWritten) {
  const struct {
    const char *target, *open, *seed, *close, *declarations;
  } cases[] = {
      {"x", "NVL(", "a", ", 0)", "  x NUMBER;\n"}, {"x", "NVL2(a, ", "a", ", 0)", "  x NUMBER;\n"},
      {"s", "REGEXP_REPLACE(", "s", ", 'a', 'b')", "  x NUMBER;\n  s VARCHAR2(10);\n"},
  };
  for (const auto& c : cases) {
    const std::string nested = repeated(c.open, 20000) + c.seed + repeated(c.close, 20000);
    EXPECT_EQ(bodyOf(std::string(c.target) + " := " + nested + ";", c.declarations),
              std::string("SET ") + c.target + " = " + nested)
        << c.open;
  }
}

// Each ** of a chain is one POWER, each long exponent read once: the text
// grows by the same length at each link.
TEST(TranslateOperands, PowerChainsGrowByALinkAtATime) {
  auto length = [](size_t links) { return bodyOf("x := 2" + repeated(" ** 2", links) + ";").size(); };
  size_t thousand = length(1000), twoThousand = length(2000), fourThousand = length(4000);
  EXPECT_EQ(fourThousand - twoThousand, 2 * (twoThousand - thousand));
  EXPECT_EQ(bodyOf("x := 2 ** 2 ** a;"),
            "SET x = (SELECT CASE WHEN SYSZULINTERNAL_EXPONENT = TRUNC(SYSZULINTERNAL_EXPONENT) THEN "
            "POWER(DECFLOAT(2), SYSZULINTERNAL_EXPONENT) ELSE POWER(DOUBLE(2), SYSZULINTERNAL_EXPONENT) END "
            "FROM(VALUES(CASE WHEN a = TRUNC(a) THEN POWER(DECFLOAT(2), a) ELSE POWER(DOUBLE(2), a) END)) AS "
            "SYSZULINTERNAL_ONCE(SYSZULINTERNAL_EXPONENT))");
}

// A divisor that holds an aggregate cannot be read once; a quotient is
// tested for zero by its dividend, so that divisors nested in divisors are
// written once each.
TEST(TranslateOperands, NestedAggregateDivisorsAreWrittenOnce) {
  auto text = [](size_t levels) {
    std::string query;
    for (size_t i = 0; i < levels; ++i) query += "SUM(c" + std::to_string(i) + ") / (";
    return recordsOf("CREATE OR REPLACE PROCEDURE p IS\n  x NUMBER;\nBEGIN\n  SELECT " + query + "COUNT(*)" +
                     repeated(")", levels) + " INTO x FROM t;\nEND;\n/\n");
  };
  EXPECT_NE(text(2).find("SELECT SUM(c0) / CASE SUM(c1) WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') ELSE "
                         "DECFLOAT((SUM(c1) / CASE(COUNT(*)) WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') "
                         "ELSE DECFLOAT((COUNT(*))) END)) END INTO x FROM t;"),
            std::string::npos)
      << text(2);
  size_t ten = text(10).size(), twenty = text(20).size();
  EXPECT_LT(twenty - ten, 2 * (text(11).size() - ten) * 10);
}

}  // namespace
