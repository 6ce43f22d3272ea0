// Whole translations of || next to the arithmetic operators. PL/SQL ranks
// || with binary + and -, the target with * and /: every pair of these
// operators around ||, in both positions, keeps PL/SQL's grouping, in a
// PL/SQL statement and in a SQL statement alike, with parentheses where
// the two rankings differ and only there.
#include <gtest/gtest.h>

#include <string>

#include "translate_fixture.h"

namespace {

using namespace translate_test;

struct OrderCase {
  const char* source;  // a PL/SQL expression over a, b (numbers) and c (a string)
  const char* target;  // as the translation writes it
};

const OrderCase kOrderCases[] = {
    // + and - on the left of || group first in PL/SQL, * and / on its right.
    {"a + b || c", "(a + b) || c"}, {"a - b || c", "(a - b) || c"}, {"c || a * b", "c ||(a * b)"},
    {"c || a / 2", "c ||(DECFLOAT(a) / 2)"},
    // The other positions group alike in both.
    {"c || a + b", "c || a + b"}, {"c || a - b", "c || a - b"}, {"a * b || c", "a * b || c"},
    {"a / 2 || c", "DECFLOAT(a) / 2 || c"}, {"c || a || b", "c || a || b"},
    // The signs and ** bind first in both.
    {"-a || c", "- a || c"}, {"c || -a", "c || - a"}, {"+a || c", "+ a || c"},
    {"a ** 2 || c", "POWER(DECFLOAT(a), 2) || c"}, {"c || a ** 2", "c || POWER(DECFLOAT(a), 2)"},
    {"c || -a * b", "c ||(- a * b)"},
    // Parentheses already written stay as they are.
    {"(a + b) || c", "(a + b) || c"}, {"c || (a * b)", "c ||(a * b)"}, {"a + (b || c)", "a +(b || c)"},
    // Chains: each || settles its own operands.
    {"a + b || c || a * b", "(a + b) || c ||(a * b)"}, {"c || a * b + a", "c ||(a * b) + a"},
    {"c || a * b * 2", "c ||(a * b * 2)"}, {"a || b - 1 || c", "(a || b - 1) || c"},
    {"a + b || c + a || c", "((a + b) || c + a) || c"}, {"a + b * 2 || c", "(a + b * 2) || c"},
    {"f(a + 1 || c, c || a * 2)", "f((a + 1) || c, c ||(a * 2))"},
    // A typed literal is one operand.
    {"DATE '2020-01-01' + a || c", "(DATE '2020-01-01' + a) || c"},
    {"a + TIMESTAMP '2020-01-01 10:00:00' || c", "(a + TIMESTAMP '2020-01-01 10:00:00') || c"},
};

// `text` written after `before`, which ends in a blank: no blank is
// written before "(".
std::string after(std::string before, const std::string& text) {
  if (text[0] == '(') before.pop_back();
  return before + text;
}

TEST(TranslateOperatorOrder, ConcatNextToArithmeticKeepsPlsqlGrouping) {
  for (const OrderCase& c : kOrderCases) {
    std::string source = std::string("DECLARE a NUMBER; b NUMBER; c VARCHAR2(9); s VARCHAR2(99);\nBEGIN\n  s := ") +
                         c.source + ";\n  UPDATE t SET v = " + c.source + " WHERE w = " + c.source + ";\nEND;\n/\n";
    std::string text = anonymousBlock(
        "  DECLARE a NUMBER;\n  DECLARE b NUMBER;\n  DECLARE c VARCHAR2(9);\n  DECLARE s VARCHAR2(99);\n"
        "  SET s = " + std::string(c.target) + ";\n" +
        after("  UPDATE t SET v = ", c.target) + after(" WHERE w = ", c.target) + ";\n");
    SoundCase sound{c.source, false, source.c_str(), text, ""};
    expectSoundCases({&sound, 1});
  }
}

// The places an expression stands: a default of a package, of a variable
// and of a parameter, a cursor's query and its parameter, a trigger's WHEN,
// a condition, a CASE, a call's arguments, RETURN, SELECT INTO, INSERT,
// DELETE, MERGE, dynamic SQL's text and USING.
const SoundCase kPlaceCases[] = {
    {"ConcatOrderInEveryPlace", false,
     "CREATE OR REPLACE PACKAGE BODY pk AS\n  g VARCHAR2(20) := 1 + 2 || 'x';\n"
     "  PROCEDURE p(a VARCHAR2 DEFAULT 'x' || 2 * 3) IS\n    s VARCHAR2(20) := 4 - 1 || 'y';\n"
     "    CURSOR k (q VARCHAR2 := 'q' || 2 * 3) IS SELECT c - 1 || q FROM t;\n  BEGIN\n"
     "    IF a || 2 * 3 = 'x6' THEN s := CASE a || 2 * 3 WHEN 'x6' THEN 'y' END; END IF;\n"
     "    SELECT c + 1 || 'z' INTO s FROM t WHERE d = 'a' || 2 * 3;\n    INSERT INTO t (c) VALUES (a || 2 * 3);\n"
     "    DELETE FROM t WHERE c = 2 - 1 || 'x';\n"
     "    MERGE INTO t USING u ON (t.a = u.a || 2 * 3) WHEN MATCHED THEN UPDATE SET t.b = u.b + 1 || 'x';\n"
     "    EXECUTE IMMEDIATE 'DELETE FROM t WHERE c = ' || 2 * 3 USING 2 - 1 || 'x';\n"
     "    q(2 - 1 || 'x', a => 'x' || 2 * 3);\n  END;\n  FUNCTION f(n NUMBER) RETURN VARCHAR2 IS\n  BEGIN\n"
     "    RETURN n + 1 || ' rows';\n  END;\nEND pk;\n/\nCREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW\n"
     "WHEN (new.c || 2 * 3 = 'x6')\nBEGIN\n  :new.d := :new.c + 1 || 'x';\nEND;\n/\n",
     moduleBodyOpening("pk") + moduleMember("pk", "VARIABLE g VARCHAR2(20) DEFAULT ((1 + 2) || 'x')") +
         memberHead("pk", "p", {"IN a VARCHAR2(4096) DEFAULT 'x' ||(2 * 3)"}) +
         "  DECLARE s VARCHAR2(20);\n  DECLARE k CURSOR CONSTANT (CURSOR (\n"
         "  q VARCHAR2(4096) DEFAULT 'q' ||(2 * 3)) FOR SELECT(c - 1) || q FROM t);\n  SET s = (4 - 1) || 'y';\n\n"
         "  IF a ||(2 * 3) = 'x6' THEN\n  SET s = CASE a ||(2 * 3) WHEN 'x6' THEN 'y' END;\n  END IF;\n\n" +
         kNoRowGuard + "  SELECT (c + 1) || 'z' INTO s FROM t WHERE d = 'a' ||(2 * 3);\n  END;\n"
         "  INSERT INTO t(c) VALUES(a ||(2 * 3));\n  DELETE FROM t WHERE c =(2 - 1) || 'x';\n"
         "  MERGE INTO t USING u ON(t.a = u.a ||(2 * 3)) WHEN MATCHED THEN UPDATE SET t.b =(u.b + 1) || 'x';\n"
         "  BEGIN\n  DECLARE SYSZULINTERNAL_STMT_TEXT CLOB(2M);\n"
         "  SET SYSZULINTERNAL_STMT_TEXT = 'DELETE FROM t WHERE c = ' ||(2 * 3);\n"
         "  PREPARE SYSZULINTERNAL_00000001 FROM SYSZULINTERNAL_STMT_TEXT;\n"
         "  EXECUTE SYSZULINTERNAL_00000001 USING (2 - 1) || 'x';\n  END;\n"
         "  CALL q((2 - 1) || 'x', a => 'x' ||(2 * 3));\n" +
         kRoutineEnd + memberHead("pk", "f", {"n NUMBER"}, "VARCHAR2(4096)") + "  RETURN (n + 1) || ' rows';\n" +
         kRoutineEnd +
         "CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t REFERENCING NEW AS SYSZULINTERNAL_NEW FOR EACH ROW \n"
         "WHEN (SYSZULINTERNAL_NEW.c ||(2 * 3) = 'x6')\n  SYSZULINTERNAL_BLOCK: BEGIN\n"
         "  SET SYSZULINTERNAL_new.d = (SYSZULINTERNAL_new.c + 1) || 'x';\n" +
         kRoutineEnd + "\n",
     ""},
};

TEST(TranslateOperatorOrder, ConcatOrderInEveryPlace) { expectSoundCases(kPlaceCases); }

// Groups nested deeper than the quick look at a list follows take their
// parentheses all the same.
TEST(TranslateOperatorOrder, DeeplyNestedConcatTakesItsParentheses) {
  const std::string opening(70, '('), closing(70, ')');
  std::string source = "BEGIN\n  s := " + opening + "a + f(x) || c" + closing + ";\nEND;\n/\n";
  Out out = translate(source.c_str(), false);
  ASSERT_EQ(out.texts.size(), size_t(1));
  EXPECT_EQ(out.texts[0], "BEGIN\n  SET s = " + opening + "(a + f(x)) || c" + closing + ";\nEND@\n");
}

}  // namespace
