// Whole translations of expressions and statements whose target form would
// mean something else: division, SUBSTR from the end, cursors over a
// COMMIT, empty branches, NOT NULL variables, record rows and dynamic
// RETURNING, and the size of dynamic statement texts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "translate_fixture.h"

namespace {

using namespace translate_test;

// A divisor as division writes it: tested for zero by `test`, else `value`.
std::string zeroTested(const std::string& test, const std::string& value) {
  return "CASE " + test + " WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') ELSE " + value + " END";
}
std::string guarded(const std::string& divisor) { return zeroTested(divisor, divisor); }
// A divisor read once by a one-row query.
std::string readOnce(const std::string& divisor) {
  return "(SELECT " + guarded("SYSZULINTERNAL_DIVISOR") + " FROM(VALUES(" + divisor +
         ")) AS SYSZULINTERNAL_ONCE(SYSZULINTERNAL_DIVISOR))";
}
// base ** exponent when the exponent may not be an integer.
std::string power(const std::string& base, const std::string& e) {
  return "CASE WHEN " + e + " = TRUNC(" + e + ") THEN POWER(DECFLOAT(" + base + "), " + e + ") ELSE POWER(DOUBLE(" +
         base + "), " + e + ") END";
}
// IF condition THEN NULL; END IF; as the translation writes it.
std::string emptyIf(const std::string& condition) {
  return "\n  IF " + condition + " THEN\n  BEGIN END; -- NULL;\n  END IF;\n\n";
}
// A CASE statement over `selector` whose arms each set x to a value.
std::string caseSets(const std::string& selector, std::initializer_list<std::pair<const char*, const char*>> arms,
                     const char* otherwise = nullptr) {
  std::string text = "\n  CASE " + selector + "\n";
  for (const auto& [when, value] : arms) text += std::string("  WHEN ") + when + " THEN\n  SET x = " + value + ";\n";
  if (otherwise) text += std::string("  ELSE \n  SET x = ") + otherwise + ";\n";
  return text + "  END CASE;\n\n";
}
// The head of procedure p(a VARCHAR2, b NUMBER) and the declarations of its
// locals.
const std::string kHeadAB = routineOrMemberHead("", "PROCEDURE", "p", "IN a VARCHAR2(4096), \nIN b NUMBER");
const std::string kLocalsSNX = "  DECLARE s VARCHAR2(10);\n  DECLARE n NUMBER;\n  DECLARE x NUMBER;\n";
const std::string kLocalsSTNX =
    "  DECLARE s VARCHAR2(10);\n  DECLARE t2 VARCHAR2(10);\n  DECLARE n NUMBER;\n  DECLARE x NUMBER;\n";

const SoundCase kCases[] = {
    // Every quotient is exact, as in PL/SQL: one operand becomes DECFLOAT
    // (the left one when it is a single token, else the right one), in
    // package and local defaults, assignments, conditions, cursor queries
    // and SQL statements; an integer target rounds it; a divisor that is not
    // a non-zero number raises 22012 when it is zero, read once when it
    // holds a call or is long (another guarded division). SUBSTR and INSTR
    // count characters as PL/SQL does in the target's SUBSTR4 and INSTR4: a
    // negative start counts from the end, a start of 0 reads as 1.
    {"ExactDivisionAndSubstrFromTheEnd", false,
     "CREATE OR REPLACE PACKAGE BODY stats AS g_scale NUMBER := 100/3; END stats;\n"
     "/\n"
     "DECLARE\n"
     "  c_hour CONSTANT NUMBER := 1/24;\n"
     "  half PLS_INTEGER := 7;\n"
     "  x NUMBER;\n"
     "  s VARCHAR2(100);\n"
     "  CURSOR c IS SELECT done/total FROM job;\n"
     "BEGIN\n"
     "  x := half/x*100;\n"
     "  half := (half + 1)/2;\n"
     "  x := f(x)/g(x)/(x/-half);\n"
     "  IF x/2 > 1 THEN UPDATE job SET rate = ABS(done)/total; END IF;\n"
     "  s := SUBSTR(s, -3, 2) || SUBSTR(s, -1) || SUBSTR(s, 0, 2);\n"
     "  s := SUBSTR(SUBSTR(s, 2), -2);\n"
     "  s := SUBSTR(s, half) || SUBSTR(s, -half);\n"
     "  half := INSTR(s, ',', -1);\n"
     "  DELETE FROM emp WHERE SUBSTR(code, -2) = '01';\n"
     "END;\n"
     "/\n",
     moduleBodyOpening("stats") + moduleMember("stats", "VARIABLE g_scale NUMBER DEFAULT (DECFLOAT(100) / 3)") +
         anonymousBlock(
             "  DECLARE c_hour NUMBER;\n"
             "  DECLARE half INTEGER DEFAULT 7;\n"
             "  DECLARE x NUMBER;\n"
             "  DECLARE s VARCHAR2(100);\n"
             "  DECLARE c CURSOR CONSTANT (CURSOR FOR SELECT DECFLOAT(done) / CASE total WHEN 0 THEN "
             "RAISE_ERROR('22012', 'division by zero') ELSE total END FROM job);\n"
             "  SET c_hour = DECFLOAT(1) / 24;\n"
             "  SET x = DECFLOAT(half) / CASE x WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') ELSE x END * "
             "100;\n"
             "  SET half = ROUND((half + 1) / DECFLOAT(2), 0);\n"
             "  SET x = f(x) /(SELECT CASE SYSZULINTERNAL_DIVISOR WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') "
             "ELSE DECFLOAT(SYSZULINTERNAL_DIVISOR) END FROM(VALUES(g(x))) AS "
             "SYSZULINTERNAL_ONCE(SYSZULINTERNAL_DIVISOR)) /(SELECT CASE SYSZULINTERNAL_DIVISOR WHEN 0 THEN "
             "RAISE_ERROR('22012', 'division by zero') ELSE DECFLOAT(SYSZULINTERNAL_DIVISOR) END FROM(VALUES((DECFLOAT(x) "
             "/ CASE - half WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') ELSE - half END))) AS "
             "SYSZULINTERNAL_ONCE(SYSZULINTERNAL_DIVISOR));\n"
             "\n"
             "  IF DECFLOAT(x) / 2 > 1 THEN\n"
             "  UPDATE job SET rate = ABS(done) / CASE total WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') "
             "ELSE DECFLOAT(total) END;\n"
             "  END IF;\n"
             "\n"
             "  SET s = SUBSTR4(s, - 3, 2) || SUBSTR4(s, - 1) || SUBSTR4(s, 0, 2);\n"
             "  SET s = SUBSTR4(SUBSTR4(s, 2), - 2);\n"
             "  SET s = SUBSTR4(s, half) || SUBSTR4(s, - half);\n"
             "  SET half = INSTR4(s, ',', - 1);\n"
             "  DELETE FROM emp WHERE SUBSTR4(code, - 2) = '01';\n"),
     ""},
    // A string operand is divided as the number PL/SQL reads it: a
    // dividend of more than one token becomes DECFLOAT whole, a string
    // divisor is DECFLOAT before it is tested for zero and divided by; an
    // operand of unknown type keeps the form of any operand.
    {"ExactDivisionOfStrings", false,
     "DECLARE\n  s VARCHAR2(10);\n  n NUMBER;\nBEGIN\n  n := SUBSTR(s, 1, 2) / 4 + (s || '0') / n + s / 2;\n"
     "  n := n / s + LENGTH(s) / s + n / UPPER(s);\n  n := SUBSTR(s, 2) / SUBSTR(s, 1) + g(s) / 4 + n / g(s);\n"
     "END;\n/\n",
     anonymousBlock("  DECLARE s VARCHAR2(10);\n  DECLARE n NUMBER;\n  SET n = DECFLOAT(SUBSTR4(s, 1, 2)) / 4 + "
                    "DECFLOAT(s || '0') / " + guarded("n") + " + DECFLOAT(s) / 2;\n  SET n = DECFLOAT(n) / " +
                    guarded("DECFLOAT(s)") + " + LENGTH4(s) / " + guarded("DECFLOAT(s)") + " + DECFLOAT(n) / " +
                    guarded("DECFLOAT(UPPER(s))") + ";\n  SET n = DECFLOAT(SUBSTR4(s, 2)) / " +
                    guarded("DECFLOAT(SUBSTR4(s, 1))") + " + g(s) / DECFLOAT(4) + DECFLOAT(n) /" + readOnce("g(s)") +
                    ";\n"),
     ""},
    // A string compared with a number is compared as the number PL/SQL
    // reads it: the string becomes DECFLOAT, in conditions, loops, CASE and
    // queries over a table the run creates; a parameter, a record's field
    // and a call of a string's row are strings too. Strings or numbers
    // alike, a name of no known type, and a SET's column stay as written.
    {"StringsComparedWithNumbers", false,
     "CREATE TABLE t (code VARCHAR2(10), qty NUMBER);\n/\nCREATE OR REPLACE PROCEDURE p(a VARCHAR2, b NUMBER) IS\n"
     "  s VARCHAR2(10);\n  t2 VARCHAR2(10);\n  n NUMBER;\n  x NUMBER;\nBEGIN\n"
     "  IF s = 1 OR n < '5' OR SUBSTR(s, 1, 2) > n OR (s || 'x') <> 2 OR 1 = s THEN NULL; END IF;\n"
     "  IF s = t2 OR n = 1 OR u = 1 OR a >= b THEN NULL; END IF;\n"
     "  SELECT qty INTO x FROM t WHERE code = 2 AND qty = '3';\n  UPDATE t SET code = 1 WHERE code = n;\n"
     "  WHILE s != -1 LOOP EXIT WHEN s = n; END LOOP;\n  x := CASE WHEN s = 1 THEN 1 ELSE 0 END;\nEND;\n/\n",
     kHeadAB + kLocalsSTNX +
         emptyIf("DECFLOAT(s) = 1 OR n < DECFLOAT('5') OR DECFLOAT(SUBSTR4(s, 1, 2)) > n OR DECFLOAT(s || 'x') <> 2 "
                 "OR 1 = DECFLOAT(s)") +
         emptyIf("s = t2 OR n = 1 OR u = 1 OR DECFLOAT(a) >= b") + kNoRowGuard +
         "  SELECT qty INTO x FROM t WHERE DECFLOAT(code) = 2 AND qty = DECFLOAT('3');\n  END;\n"
         "  UPDATE t SET code = 1 WHERE code = n;\n\n  SYSZULINTERNAL_00000001: WHILE DECFLOAT(s) != - 1 DO\n"
         "  IF DECFLOAT(s) = n THEN LEAVE SYSZULINTERNAL_00000001; END IF;\n  END WHILE;\n\n"
         "  SET x = CASE WHEN DECFLOAT(s) = 1 THEN 1 ELSE 0 END;\n" + kRoutineEnd,
     "CREATE TABLE not supported|2|1|CREATE TABLE...|\n"},
    // IN, BETWEEN and a CASE with an operand compare it with each value: a
    // string compared with numbers only, or a string compared with a number,
    // is read as a number; unknown types, a mix, two strings, two numbers
    // stay as written.
    {"StringsInListsRangesAndCasesComparedWithNumbers", false,
     "CREATE TABLE t (code VARCHAR2(10), qty NUMBER);\n/\nCREATE OR REPLACE PROCEDURE p(a VARCHAR2, b NUMBER) IS\n"
     "  s VARCHAR2(10);\n  t2 VARCHAR2(10);\n  n NUMBER;\n  x NUMBER;\nBEGIN\n"
     "  IF s IN (1, 2) OR s NOT IN (3) OR n IN ('4', 5) OR s IN ('a', 1) OR s IN (t2, 'b') OR u IN (1) "
     "OR n IN (b, 2) THEN NULL; END IF;\n"
     "  IF s BETWEEN 1 AND 9 OR s NOT BETWEEN 0 AND n OR n BETWEEN '1' AND 9 OR s BETWEEN 'a' AND 9 "
     "OR a BETWEEN s AND t2 THEN NULL; END IF;\n"
     "  x := CASE s WHEN 1 THEN 1 WHEN 2 THEN 2 ELSE 0 END;\n  x := CASE n WHEN '1' THEN 1 ELSE 0 END;\n"
     "  x := CASE s WHEN 'a' THEN 1 WHEN 2 THEN 2 END;\n  x := CASE SUBSTR(s, 1, 2) WHEN 1 THEN 1 END;\n"
     "  CASE a WHEN 1 THEN NULL; ELSE NULL; END CASE;\n"
     "  SELECT qty INTO x FROM t WHERE code IN (1, 2) AND qty BETWEEN '1' AND '9';\nEND;\n/\n",
     kHeadAB + kLocalsSTNX +
         emptyIf("DECFLOAT(s) IN(1, 2) OR DECFLOAT(s) NOT IN(3) OR n IN(DECFLOAT('4'), 5) OR s IN('a', 1) OR "
                 "s IN(t2, 'b') OR u IN(1) OR n IN(b, 2)") +
         emptyIf("DECFLOAT(s) BETWEEN 1 AND 9 OR DECFLOAT(s) NOT BETWEEN 0 AND n OR n BETWEEN DECFLOAT('1') AND 9 "
                 "OR s BETWEEN 'a' AND 9 OR a BETWEEN s AND t2") +
         "  SET x = CASE DECFLOAT(s) WHEN 1 THEN 1 WHEN 2 THEN 2 ELSE 0 END;\n"
         "  SET x = CASE n WHEN DECFLOAT('1') THEN 1 ELSE 0 END;\n  SET x = CASE s WHEN 'a' THEN 1 WHEN 2 THEN 2 END;\n"
         "  SET x = CASE DECFLOAT(SUBSTR4(s, 1, 2)) WHEN 1 THEN 1 END;\n\n"
         "  CASE DECFLOAT(a)\n  WHEN 1 THEN\n  BEGIN END; -- NULL;\n  ELSE \n  BEGIN END; -- NULL;\n  END CASE;\n\n" +
         kNoRowGuard +
         "  SELECT qty INTO x FROM t WHERE DECFLOAT(code) IN(1, 2) AND qty BETWEEN DECFLOAT('1') AND DECFLOAT('9');\n"
         "  END;\n" + kRoutineEnd,
     "CREATE TABLE not supported|2|1|CREATE TABLE...|\n"},
    // Every value after IN, BETWEEN and WHEN is compared, not only the
    // first: a number reads each string among its values as a number; a
    // string is read as one only when every value is a number, so a string
    // among numbers, or a value of unknown type, leaves it as written, and
    // so do a CASE's results.
    {"EveryValueOfAListRangeOrCaseIsCompared", false,
     "CREATE OR REPLACE PROCEDURE p(a VARCHAR2, b NUMBER) IS\n  s VARCHAR2(10);\n  n NUMBER;\n  x NUMBER;\nBEGIN\n"
     "  x := CASE WHEN n IN (1, '2') THEN 1 WHEN n NOT IN (u, '3', 4, '5') THEN 2 WHEN n IN (1, s, a || 'x') THEN 3 "
     "END;\n  x := CASE WHEN s IN ('a', 1) THEN 1 WHEN s IN (1, 2, 'c') THEN 2 WHEN s IN (1, u) THEN 3 "
     "WHEN n IN (1, 2) THEN 4 END;\n  x := CASE WHEN n BETWEEN 1 AND '5' THEN 1 WHEN n NOT BETWEEN b AND '5' THEN 2 "
     "WHEN n BETWEEN 1 AND 5 THEN 3 END;\n  x := CASE n WHEN 1 THEN 10 WHEN '2' THEN 20 ELSE 0 END;\n"
     "  x := CASE s WHEN 1 THEN 10 WHEN 'b' THEN 20 END;\n  x := CASE n WHEN 1 THEN 'a' WHEN 2 THEN 'b' END;\n"
     "  x := CASE n WHEN 1 THEN x + 1 WHEN 2 THEN CASE s WHEN 'q' THEN 1 END WHEN '3' THEN 3 END;\n"
     "  SELECT COUNT(*) INTO x FROM dual WHERE n IN (1, '2') AND b BETWEEN 0 AND '9';\nEND;\n/\n",
     kHeadAB + kLocalsSNX +
         "  SET x = CASE WHEN n IN(1, DECFLOAT('2')) THEN 1 WHEN n NOT IN(u, DECFLOAT('3'), 4, DECFLOAT('5')) THEN 2 "
         "WHEN n IN(1, DECFLOAT(s), DECFLOAT(a || 'x')) THEN 3 END;\n  SET x = CASE WHEN s IN('a', 1) THEN 1 WHEN "
         "s IN(1, 2, 'c') THEN 2 WHEN s IN(1, u) THEN 3 WHEN n IN(1, 2) THEN 4 END;\n  SET x = CASE WHEN n BETWEEN 1 "
         "AND DECFLOAT('5') THEN 1 WHEN n NOT BETWEEN b AND DECFLOAT('5') THEN 2 WHEN n BETWEEN 1 AND 5 THEN 3 END;\n"
         "  SET x = CASE n WHEN 1 THEN 10 WHEN DECFLOAT('2') THEN 20 ELSE 0 END;\n"
         "  SET x = CASE s WHEN 1 THEN 10 WHEN 'b' THEN 20 END;\n"
         "  SET x = CASE n WHEN 1 THEN 'a' WHEN 2 THEN 'b' END;\n"
         "  SET x = CASE n WHEN 1 THEN x + 1 WHEN 2 THEN CASE s WHEN 'q' THEN 1 END WHEN DECFLOAT('3') THEN 3 END;\n" +
         kNoRowGuard + "  SELECT COUNT(*) INTO x FROM dual WHERE n IN(1, DECFLOAT('2')) AND b BETWEEN 0 AND "
         "DECFLOAT('9');\n  END;\n" + kRoutineEnd,
     ""},
    // The CASE statement with a selector compares it with each WHEN value
    // as the CASE expression does: a string selector compared with numbers
    // only is read as a number, so is each string value a number selector
    // is compared with, a value of many tokens whole; a mix or a selector
    // of unknown type stays as written, and so does a searched CASE's
    // condition, which compares on its own. A nested statement follows its
    // own selector.
    {"CaseStatementSelectorComparedWithEachValue", false,
     "CREATE OR REPLACE PROCEDURE p(a VARCHAR2, b NUMBER) IS\n  s VARCHAR2(10);\n  n NUMBER;\n  x NUMBER;\nBEGIN\n"
     "  CASE n WHEN 1 THEN x := 1; WHEN '2' THEN x := 2; ELSE x := 0; END CASE;\n"
     "  CASE s WHEN 1 THEN x := 1; WHEN 2 THEN x := 2; END CASE;\n"
     "  CASE SUBSTR(s, 1, 2) WHEN 1 THEN x := 1; END CASE;\n"
     "  CASE s WHEN 'a' THEN x := 1; WHEN 2 THEN x := 2; END CASE;\n"
     "  CASE u WHEN 1 THEN x := 1; WHEN '2' THEN x := 2; END CASE;\n"
     "  CASE s WHEN u THEN x := 1; WHEN 2 THEN x := 2; END CASE;\n  CASE b WHEN 1 THEN\n"
     "    CASE a WHEN 3 THEN x := 3; END CASE;\n    CASE n WHEN 3 THEN x := 3; WHEN '4' THEN x := 4; END CASE;\n"
     "  WHEN '1' || '0' THEN x := 10;\n  END CASE;\n  CASE WHEN s = 1 THEN x := 1; END CASE;\nEND;\n/\n",
     kHeadAB + kLocalsSNX + caseSets("n", {{"1", "1"}, {"DECFLOAT('2')", "2"}}, "0") +
         caseSets("DECFLOAT(s)", {{"1", "1"}, {"2", "2"}}) + caseSets("DECFLOAT(SUBSTR4(s, 1, 2))", {{"1", "1"}}) +
         caseSets("s", {{"'a'", "1"}, {"2", "2"}}) + caseSets("u", {{"1", "1"}, {"'2'", "2"}}) +
         caseSets("s", {{"u", "1"}, {"2", "2"}}) + "\n  CASE b\n  WHEN 1 THEN\n" +
         caseSets("DECFLOAT(a)", {{"3", "3"}}) + caseSets("n", {{"3", "3"}, {"DECFLOAT('4')", "4"}}) +
         "  WHEN DECFLOAT('1' || '0') THEN\n  SET x = 10;\n  END CASE;\n\n" +
         caseSets("", {{"DECFLOAT(s) = 1", "1"}}) + kRoutineEnd,
     ""},
    // A handler's statements are written once for each of its conditions;
    // its CASE statements compare as numbers in each alike, read once.
    {"CaseStatementOfAHandlerComparedOnce", false,
     "CREATE OR REPLACE PROCEDURE p(a VARCHAR2) IS\n  s VARCHAR2(10);\n  n NUMBER;\n  x NUMBER;\n"
     "BEGIN\n  x := 1;\nEXCEPTION\n  WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN\n"
     "    CASE s WHEN 1 THEN x := 1; WHEN 2 THEN x := 2; END CASE;\n"
     "    CASE n WHEN 1 THEN x := 1; WHEN '2' THEN x := 2; END CASE;\nEND;\n/\n",
     routineOrMemberHead("", "PROCEDURE", "p", "IN a VARCHAR2(4096)") + kLocalsSNX + kErrorVariables +
         exitHandler("SQLSTATE 'UDNDF'", caseSets("DECFLOAT(s)", {{"1", "1"}, {"2", "2"}}) +
                                             caseSets("n", {{"1", "1"}, {"DECFLOAT('2')", "2"}})) +
         exitHandler("SQLSTATE '21000'", caseSets("DECFLOAT(s)", {{"1", "1"}, {"2", "2"}}) +
                                             caseSets("n", {{"1", "1"}, {"DECFLOAT('2')", "2"}})) +
         "  SET x = 1;\n" + kRoutineEnd,
     ""},
    // In a query over a table the run creates, a name that no table's
    // column has and nothing in reach declares stays as written, though
    // another routine declares it a string; the column is still the
    // number's string.
    {"AQueryNameNoColumnHasStaysAsWritten", false,
     "CREATE TABLE t (code VARCHAR2(10));\n/\nCREATE OR REPLACE PROCEDURE r IS\n  label VARCHAR2(5);\nBEGIN\n  NULL;\n"
     "END;\n/\nCREATE OR REPLACE PROCEDURE q(n NUMBER) IS\n  x NUMBER;\nBEGIN\n"
     "  SELECT 1 INTO x FROM t WHERE code = n AND label = 1;\nEND;\n/\n",
     routineOrMemberHead("", "PROCEDURE", "r") + "  DECLARE label VARCHAR2(5);\n" + kNullStatement + kRoutineEnd +
         routineOrMemberHead("", "PROCEDURE", "q", "IN n NUMBER") + "  DECLARE x NUMBER;\n" + kNoRowGuard +
         "  SELECT 1 INTO x FROM t WHERE DECFLOAT(code) = n AND label = 1;\n  END;\n" + kRoutineEnd,
     "CREATE TABLE not supported|2|1|CREATE TABLE...|\n"},
    // A loop's condition takes its exact forms as every written expression
    // does: the last pass goes over it in the emitter's order.
    {"ExactFormsInALoopCondition", false,
     "DECLARE\n  n NUMBER := 9;\n  s VARCHAR2(10);\nBEGIN\n"
     "  WHILE n / 3 > 1 AND LENGTH(s) > 0 LOOP\n    n := n - 1;\n  END LOOP;\nEND;\n/\n",
     anonymousBlock("  DECLARE n NUMBER DEFAULT 9;\n  DECLARE s VARCHAR2(10);\n\n"
                    "  WHILE DECFLOAT(n) / 3 > 1 AND LENGTH4(s) > 0 DO\n  SET n = n - 1;\n  END WHILE;\n\n"),
     ""},
    // A cursor that a COMMIT can meet while it is open is declared WITH
    // HOLD: within its block, its FOR loop or the routine that opens it, or
    // through a call of a routine of the run that commits (a function
    // without parameters called without parentheses too). A ROLLBACK closes
    // even a held cursor: one inside a loop over an open cursor is recorded.
    {"CursorsStayOpenOverACommit", false,
     "CREATE OR REPLACE PACKAGE BODY batch AS\n"
     "  CURSOR g IS SELECT id FROM queue;\n"
     "  FUNCTION mark RETURN NUMBER IS BEGIN COMMIT; RETURN 1; END;\n"
     "  PROCEDURE flush IS n NUMBER; BEGIN n := mark; END;\n"
     "  PROCEDURE through_call IS CURSOR c IS SELECT id FROM emp; BEGIN OPEN c; flush; CLOSE c; END;\n"
     "  PROCEDURE read_only IS CURSOR c IS SELECT id FROM emp; BEGIN OPEN c; CLOSE c; END;\n"
     "END batch;\n"
     "/\n"
     "CREATE OR REPLACE PROCEDURE sweep IS\n"
     "  rc SYS_REFCURSOR;\n"
     "BEGIN\n"
     "  FOR r IN (SELECT id FROM emp) LOOP\n"
     "    SAVEPOINT s1; ROLLBACK TO s1; COMMIT; ROLLBACK;\n"
     "  END LOOP;\n"
     "  OPEN rc FOR SELECT id FROM emp;\n"
     "  ROLLBACK;\n"
     "END;\n"
     "/\n",
     moduleBodyOpening("batch") +
         moduleMember("batch", "VARIABLE g CURSOR CONSTANT (CURSOR WITH HOLD FOR SELECT id FROM queue)") +
         routineOrMemberHead("batch", "FUNCTION", "mark", "", true) +
         "  COMMIT ;\n"
         "  RETURN 1;\n" +
         kRoutineEnd + memberHead("batch", "flush") +
         "  DECLARE n NUMBER;\n"
         "  SET n = mark();\n" +
         kRoutineEnd + memberHead("batch", "through_call") +
         "  DECLARE c CURSOR CONSTANT (CURSOR WITH HOLD FOR SELECT id FROM emp);\n"
         "  OPEN c;\n"
         "  CALL flush;\n"
         "  CLOSE c ;\n" +
         kRoutineEnd + memberHead("batch", "read_only") +
         "  DECLARE c CURSOR CONSTANT (CURSOR FOR SELECT id FROM emp);\n"
         "  OPEN c;\n"
         "  CLOSE c ;\n" +
         kRoutineEnd + routineOrMemberHead("", "PROCEDURE", "sweep") +
         "  DECLARE rc CURSOR;\n"
         "\n"
         "  FOR r AS SYSZULINTERNAL_CURSOR_r CURSOR WITH HOLD FOR\n"
         "  SELECT id FROM emp\n"
         "  DO\n"
         "  SAVEPOINT s1 ON ROLLBACK RETAIN CURSORS;\n"
         "  ROLLBACK TO SAVEPOINT s1;\n"
         "  COMMIT ;\n"
         "  ROLLBACK ;\n"
         "  END FOR;\n"
         "\n"
         "  SET rc = CURSOR WITH HOLD FOR SELECT id FROM emp;\n"
         "  OPEN rc;\n"
         "  ROLLBACK ;\n" +
         kRoutineEnd,
     "ROLLBACK inside a loop over an open cursor not supported|2|13|ROLLBACK|\n"},
    // A loop FETCHes when a numeric FOR inside it does; a ROLLBACK in a
    // numeric FOR that no fetching loop holds is no such case.
    {"LoopsThatFetchThroughANumericFor", false,
     "CREATE OR REPLACE PROCEDURE drain IS\n"
     "  CURSOR c IS SELECT id FROM emp;\n"
     "  v NUMBER;\n"
     "BEGIN\n"
     "  FOR i IN 1 .. 3 LOOP ROLLBACK; END LOOP;\n"
     "  OPEN c;\n"
     "  LOOP\n"
     "    FOR i IN 1 .. 2 LOOP FETCH c INTO v; END LOOP;\n"
     "    ROLLBACK;\n"
     "  END LOOP;\n"
     "END;\n"
     "/\n",
     routineOrMemberHead("", "PROCEDURE", "drain") +
         "  DECLARE c CURSOR CONSTANT (CURSOR FOR SELECT id FROM emp);\n"
         "  DECLARE v NUMBER;\n"
         "  BEGIN\n"
         "  DECLARE i INTEGER DEFAULT 1;\n"
         "  DECLARE SYSZULINTERNAL_LOOP_LIMIT INTEGER DEFAULT 3;\n"
         "\n"
         "  WHILE i <= SYSZULINTERNAL_LOOP_LIMIT DO\n"
         "  ROLLBACK ;\n"
         "  SET i = i + 1;\n"
         "  END WHILE;\n"
         "\n"
         "  END;\n"
         "  OPEN c;\n"
         "\n"
         "  LOOP\n"
         "  BEGIN\n"
         "  DECLARE i INTEGER DEFAULT 1;\n"
         "  DECLARE SYSZULINTERNAL_LOOP_LIMIT INTEGER DEFAULT 2;\n"
         "\n"
         "  WHILE i <= SYSZULINTERNAL_LOOP_LIMIT DO\n"
         "  FETCH c INTO v;\n"
         "  SET i = i + 1;\n"
         "  END WHILE;\n"
         "\n"
         "  END;\n"
         "  ROLLBACK ;\n"
         "  END LOOP;\n"
         "\n" +
         kRoutineEnd,
     "ROLLBACK inside a loop over an open cursor not supported|2|9|ROLLBACK|\n"},
    // A branch, loop body or CASE arm made of NULL alone gets an empty
    // compound statement; NOT NULL on a variable (of a package too; not on
    // a constant), a record as the row of UPDATE or INSERT and RETURNING
    // INTO in a dynamic statement leave records; dynamic texts are held in a
    // CLOB as long as the longest statement the target prepares.
    {"EmptyBranchesAndConstructsWithoutATargetForm", false,
     "CREATE OR REPLACE PACKAGE BODY cfg AS\n"
     "  g_ready BOOLEAN NOT NULL := FALSE;\n"
     "  c_max CONSTANT PLS_INTEGER NOT NULL := 10;\n"
     "END cfg;\n"
     "/\n"
     "DECLARE\n"
     "  n PLS_INTEGER NOT NULL := 0;\n"
     "  rec emp%ROWTYPE;\n"
     "BEGIN\n"
     "  IF n = 0 THEN NULL; ELSE NULL; END IF;\n"
     "  CASE n WHEN 1 THEN NULL; ELSE n := 2; END CASE;\n"
     "  LOOP NULL; END LOOP;\n"
     "  UPDATE emp SET ROW = rec WHERE id = rec.id;\n"
     "  INSERT INTO emp VALUES rec;\n"
     "  EXECUTE IMMEDIATE 'UPDATE emp SET sal = 2 WHERE id = :1 RETURNING sal INTO :2' USING rec.id, OUT n;\n"
     "EXCEPTION WHEN OTHERS THEN NULL;\n"
     "END;\n"
     "/\n",
     moduleBodyOpening("cfg") + moduleMember("cfg", "VARIABLE g_ready BOOLEAN DEFAULT (FALSE)") +
         moduleMember("cfg", "VARIABLE c_max INTEGER CONSTANT (10)") +
         anonymousBlock("  DECLARE n INTEGER DEFAULT 0;\n"
                        "  DECLARE rec ANCHOR TO ROW emp;\n" +
                        kErrorVariables + exitHandler("SQLEXCEPTION", "  -- NULL;\n") +
                        "\n"
                        "  IF n = 0 THEN\n"
                        "  BEGIN END; -- NULL;\n"
                        "  ELSE\n"
                        "  BEGIN END; -- NULL;\n"
                        "  END IF;\n"
                        "\n"
                        "\n"
                        "  CASE n\n"
                        "  WHEN 1 THEN\n"
                        "  BEGIN END; -- NULL;\n"
                        "  ELSE \n"
                        "  SET n = 2;\n"
                        "  END CASE;\n"
                        "\n"
                        "\n"
                        "  LOOP\n"
                        "  BEGIN END; -- NULL;\n"
                        "  END LOOP;\n"
                        "\n"
                        "  UPDATE emp SET ROW = rec WHERE id = rec.id;\n"
                        "  INSERT INTO emp VALUES rec;\n"
                        "  BEGIN\n"
                        "  DECLARE SYSZULINTERNAL_STMT_TEXT CLOB(2M) DEFAULT 'UPDATE emp SET sal = 2 WHERE id = :1 "
                        "RETURNING sal INTO :2';\n"
                        "  PREPARE SYSZULINTERNAL_00000001 FROM SYSZULINTERNAL_STMT_TEXT;\n"
                        "  EXECUTE SYSZULINTERNAL_00000001 INTO n USING rec.id;\n"
                        "  END;\n"),
     "NOT NULL on a variable not supported|2|2|g_ready|\n"
     "NOT NULL on a variable not supported|2|7|n|\n"
     "UPDATE ... SET ROW not supported|2|13|SET ROW = ...|\n"
     "INSERT ... VALUES with a record not supported|2|14|VALUES record|\n"
     "RETURNING INTO in a dynamic statement not supported|2|15|EXECUTE IMMEDIATE ... RETURNING|\n"},
    // A windowed aggregate as a divisor: the guard takes the call with its
    // window (PARTITION BY, ORDER BY, empty, named) and its WITHIN GROUP or
    // KEEP, which may be written twice but read from no one-row query.
    {"AWindowedAggregateAsADivisor", false,
     "DECLARE\n  x NUMBER;\n"
     "  CURSOR c IS SELECT a / SUM(a) OVER (PARTITION BY d) share, a / COUNT(*) OVER () * 100 pct,\n"
     "    SUM(a) OVER (ORDER BY d) / n run, a / AVG(a) OVER w, a / SUM(a / b) OVER (PARTITION BY d) FROM t WINDOW w AS "
     "(PARTITION BY d);\nBEGIN\n  x := ROW_NUMBER() OVER (ORDER BY d) / 2;\n"
     "  SELECT a / MIN(a) KEEP (DENSE_RANK FIRST ORDER BY e) OVER (PARTITION BY d), n / PERCENTILE_CONT(0.5) "
     "WITHIN GROUP (ORDER BY a) INTO x, x FROM t;\n"
     "  SELECT a / MAX(a) OVER (PARTITION BY d ORDER BY e) INTO x FROM t;\n"
     "  UPDATE t SET r = (SELECT SUM(a) / SUM(SUM(a)) OVER () FROM u);\nEND;\n/\n",
     anonymousBlock("  DECLARE x NUMBER;\n  DECLARE c CURSOR CONSTANT (CURSOR FOR SELECT DECFLOAT(a) / " +
                    guarded("SUM(a) OVER(PARTITION BY d)") + " share, DECFLOAT(a) / " + guarded("COUNT(*) OVER()") +
                    " * 100 pct, SUM(a) OVER(ORDER BY d) / " + zeroTested("n", "DECFLOAT(n)") +
                    " run, DECFLOAT(a) / " + guarded("AVG(a) OVER w") + ", DECFLOAT(a) / " +
                    guarded("SUM(DECFLOAT(a) / " + guarded("b") + ") OVER(PARTITION BY d)") +
                    " FROM t WINDOW w AS(PARTITION BY d));\n  SET x = ROW_NUMBER() OVER(ORDER BY d) / DECFLOAT(2);\n" +
                    kNoRowGuard + "  SELECT DECFLOAT(a) / " +
                    guarded("MIN(a) KEEP(DENSE_RANK FIRST ORDER BY e) OVER(PARTITION BY d)") + ", DECFLOAT(n) / " +
                    guarded("PERCENTILE_CONT(0.5) WITHIN GROUP(ORDER BY a)") + " INTO x, x FROM t;\n  END;\n" +
                    kNoRowGuard + "  SELECT DECFLOAT(a) / " + guarded("MAX(a) OVER(PARTITION BY d ORDER BY e)") +
                    " INTO x FROM t;\n  END;\n  UPDATE t SET r =(SELECT SUM(a) / " +
                    zeroTested("SUM(SUM(a)) OVER()", "DECFLOAT(SUM(SUM(a)) OVER())") + " FROM u);\n"),
     ""},
    // A divisor, MOD's divisor, an exponent or REPLACE's search that a
    // one-row query would read once is written twice in the argument of an
    // aggregate or a window and in GROUP BY, which take no query; a call
    // with effects there is recorded. A query of its own takes one again.
    {"ADivisorWhereNoQueryMayStand", false,
     "CREATE FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN RETURN n; END;\n/\nDECLARE\n  x NUMBER;\n"
     "  CURSOR c IS SELECT SUM(amount / POWER(10, decimals)) total, MAX(a / f(b)) top, a / f(b) one FROM t GROUP BY "
     "d / POWER(10, e), a / f(b);\nBEGIN\n  SELECT AVG(MOD(a, f(b))), AVG(a) OVER (PARTITION BY a / POWER(10, e)) "
     "INTO x FROM t;\n  SELECT COUNT(*) INTO x FROM t WHERE a / POWER(10, e) > (SELECT SUM(b / c) FROM u) HAVING "
     "SUM(a / f(b)) > 0;\n  x := (SELECT SUM((SELECT a / POWER(10, e) FROM dual)) FROM t);\n"
     "  SELECT MAX(REPLACE(s, f(b), 'x')) INTO x FROM t;\nEND;\n/\n",
     routineHead("f", {"n NUMBER"}, "NUMBER") + "  RETURN n;\n" + kRoutineEnd +
         anonymousBlock(
             "  DECLARE x NUMBER;\n  DECLARE c CURSOR CONSTANT (CURSOR FOR SELECT SUM(DECFLOAT(amount) / " +
             guarded(power("10", "decimals")) + ") total, MAX(DECFLOAT(a) / " + guarded("f(b)") +
             ") top, DECFLOAT(a) /" + readOnce("f(b)") + " one FROM t GROUP BY DECFLOAT(d) / " +
             guarded(power("10", "e")) + ", DECFLOAT(a) / " + guarded("f(b)") + ");\n" + kNoRowGuard +
             "  SELECT AVG(CASE f(b) WHEN 0 THEN a ELSE MOD(a, f(b)) END), AVG(a) OVER(PARTITION BY DECFLOAT(a) / " +
             guarded(power("10", "e")) + ") INTO x FROM t;\n  END;\n" + kNoRowGuard +
             "  SELECT COUNT(*) INTO x FROM t WHERE DECFLOAT(a) /" + readOnce(power("10", "e")) +
             " >(SELECT SUM(DECFLOAT(b) / " + guarded("c") + ") FROM u) HAVING SUM(DECFLOAT(a) / " + guarded("f(b)") +
             ") > 0;\n  END;\n  SET x = (SELECT SUM((SELECT DECFLOAT(a) /" + readOnce(power("10", "e")) +
             " FROM dual)) FROM t);\n" + kNoRowGuard +
             "  SELECT MAX(CASE WHEN f(b) IS NULL THEN s ELSE REPLACE(s, f(b), 'x') END) INTO x FROM t;\n  END;\n"),
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|5||f\n"
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|5||f\n"
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|7||f\n"
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|8||f\n"
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|10||f\n"},
    // The arguments of a call of the run's routine with integer parameters
    // are read on the call's tree: a long first argument of nested calls
    // stays whole, a quotient after it, a named argument, one after a
    // collection's element's member and a group of a NUMBER are rounded;
    // ROUND(x, 0) is left as it is.
    {"RoutineArgumentsReadOnTheCallsTree", false,
     "CREATE FUNCTION half(n PLS_INTEGER, d PLS_INTEGER) RETURN NUMBER IS BEGIN RETURN n + d; END;\n/\n"
     "DECLARE\n  x NUMBER;\n  s VARCHAR2(10);\nBEGIN\n"
     "  x := half(LENGTH(SUBSTR(s, 2, 3)) + LENGTH(SUBSTR(s, 1, 2)) + INSTR(s, 'a'), x / 2) + 1;\n"
     "  x := 2 * half(d => 1.5, n => ROUND(x, 0));\n  x := half(t(1).v, 2.5) + half(1, (x));\nEND;\n/\n",
     routineHead("half", {"n INTEGER", "d INTEGER"}, "NUMBER") + "  RETURN n + d;\n" + kRoutineEnd +
         anonymousBlock("  DECLARE x NUMBER;\n  DECLARE s VARCHAR2(10);\n  SET x = half(LENGTH4(SUBSTR4(s, 2, 3)) + "
                        "LENGTH4(SUBSTR4(s, 1, 2)) + INSTR4(s, 'a'), ROUND(DECFLOAT(x) / 2, 0)) + 1;\n"
                        "  SET x = 2 * half(d => 2, n => ROUND(x, 0));\n"
                        "  SET x = half(t(1) . v, 3) + half(1, ROUND((x), 0));\n"),
     ""},
};

TEST(TranslateExpressions, WholeTranslations) { expectSoundCases(kCases); }

}  // namespace

// A long chain of routines each calling the one defined after it: the
// COMMIT at its end reaches the cursor of the first, and the data change at
// the end of a chain of functions makes each of them change data. Each is
// settled in one pass over the chain, not one pass per link.
TEST(TranslateExpressions, LongCallChainsAreFollowedToTheirEnd) {
  const int n = 3000;
  std::string procedures = "CREATE OR REPLACE PROCEDURE p" + std::to_string(n) +
                           " AS\n  CURSOR c IS SELECT id FROM t;\nBEGIN\n  OPEN c;\n  p" + std::to_string(n - 1) +
                           ";\nEND;\n/\n";
  std::string functions;
  for (int k = n - 1; k >= 2; --k)
    procedures += "CREATE OR REPLACE PROCEDURE p" + std::to_string(k) + " AS\nBEGIN\n  p" + std::to_string(k - 1) +
                  ";\nEND;\n/\n";
  procedures += "CREATE OR REPLACE PROCEDURE p1 AS\nBEGIN\n  COMMIT;\nEND;\n/\n";
  for (int k = n; k >= 2; --k)
    functions += "CREATE OR REPLACE FUNCTION f" + std::to_string(k) + " RETURN NUMBER AS\nBEGIN\n  RETURN f" +
                 std::to_string(k - 1) + "();\nEND;\n/\n";
  functions += "CREATE OR REPLACE FUNCTION f1 RETURN NUMBER AS\nBEGIN\n  DELETE FROM t;\n  RETURN 1;\nEND;\n/\n";
  Out held = translate(procedures.c_str(), false);
  ASSERT_EQ(held.texts.size(), size_t(n));
  EXPECT_NE(held.texts[0].find("CURSOR WITH HOLD FOR SELECT id FROM t"), std::string::npos);
  Out modifying = translate(functions.c_str(), false);
  ASSERT_EQ(modifying.texts.size(), size_t(n));
  for (const std::string& text : {modifying.texts.front(), modifying.texts.back()})
    EXPECT_NE(text.find("MODIFIES SQL DATA"), std::string::npos) << text;
}
