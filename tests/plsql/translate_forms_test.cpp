// Whole translations of forms that nest: a divisor that is itself a form
// (POWER with a run-time exponent, MOD), a power of a bound power, a chain
// of ** (which binds right), an aggregate divisor in a query, positions
// beyond INTEGER, TRANSLATE of a NULL list, differences of timestamps and
// the order of set operators.
#include <gtest/gtest.h>

#include "translate_fixture.h"

namespace {

using namespace translate_test;

const SoundCase kCases[] = {
    // The divisor is the whole form of POWER or MOD: guarded whole, and
    // read once when the form is long.
    {"DivisorThatIsAForm", false,
     "CREATE OR REPLACE PACKAGE BODY bits AS\n  FUNCTION shr(p_val NUMBER, p_shift NUMBER) RETURN NUMBER IS\n  BEGIN\n"
     "    RETURN trunc(p_val / power(2, p_shift)) + p_val / mod(p_val, p_shift);\n  END;\nEND bits;\n",
     moduleBodyOpening("bits") + memberHead("bits", "shr", {"p_val NUMBER", "p_shift NUMBER"}, "NUMBER") +
         "  RETURN trunc(DECFLOAT(p_val) /" +
         boundOnce(guarded("SYSZULINTERNAL_DIVISOR", "SYSZULINTERNAL_DIVISOR"), runTimePower("2", "p_shift"),
                   "SYSZULINTERNAL_DIVISOR") + ") + DECFLOAT(p_val) / " +
         guarded("CASE p_shift WHEN 0 THEN p_val ELSE MOD(p_val, p_shift) END",
                 "CASE p_shift WHEN 0 THEN p_val ELSE MOD(p_val, p_shift) END") + ";\n" + kRoutineEnd,
     ""},
    // A bound power is a scalar query in parentheses wherever it goes; **
    // binds right: 2 ** 3 ** 2 is 2 ** 9.
    {"PowersNestAndBindRight", false,
     "DECLARE\n  r NUMBER; a NUMBER; b NUMBER; e NUMBER; n NUMBER;\nBEGIN\n"
     "  r := POWER(POWER(a + b + a * b + 1 + 2 + 3 + 4 + 5, e), e);\n  r := 2 ** 3 ** 2 + n ** 2 ** 3;\nEND;\n",
     anonymousBlock("  DECLARE r NUMBER;\n  DECLARE a NUMBER;\n  DECLARE b NUMBER;\n  DECLARE e NUMBER;\n"
                    "  DECLARE n NUMBER;\n  SET r = " + boundOnce(runTimePower("SYSZULINTERNAL_BASE", "e"),
                              boundOnce(runTimePower("SYSZULINTERNAL_BASE", "e"), "a + b + a * b + 1 + 2 + 3 + 4 + 5",
                                        "SYSZULINTERNAL_BASE"),
                              "SYSZULINTERNAL_BASE") +
                    ";\n  SET r = " + runTimePower("2", "POWER(DECFLOAT(3), 2)") + " + " +
                    runTimePower("n", "POWER(DECFLOAT(2), 3)") + ";\n"),
     ""},
    // An aggregate cannot be computed by a query over one row inside the
    // query that groups: it is written twice; a call of the run's function
    // in the trigger's body is still read once.
    {"AggregateDivisorIsWrittenTwice", false,
     "CREATE OR REPLACE TRIGGER tr BEFORE INSERT ON orders FOR EACH ROW\nDECLARE\n  pct NUMBER;\nBEGIN\n"
     "  SELECT 100*SUM(CASE WHEN status = 'A' THEN 1 ELSE 0 END)/SUM(CASE WHEN status IN ('A','B','C') THEN 1 ELSE 0 "
     "END)\n    INTO pct FROM orders WHERE cust = :NEW.cust;\n  :NEW.share := pct / COUNT_OF(:NEW.cust);\nEND;\n",
     "[0]\nCREATE OR REPLACE TRIGGER tr BEFORE INSERT ON orders REFERENCING NEW AS SYSZULINTERNAL_NEW FOR EACH ROW   "
     "SYSZULINTERNAL_BLOCK: BEGIN\n  DECLARE pct NUMBER;\n" +
         kNoRowGuard + "  SELECT 100 * SUM(CASE WHEN status = 'A' THEN 1 ELSE 0 END) / " +
         guarded("SUM(CASE WHEN status IN('A', 'B', 'C') THEN 1 ELSE 0 END)",
                 "DECFLOAT(SUM(CASE WHEN status IN('A', 'B', 'C') THEN 1 ELSE 0 END))") +
         " INTO pct FROM orders WHERE cust = SYSZULINTERNAL_NEW.cust;\n  END;\n"
         "  SET SYSZULINTERNAL_NEW.share = DECFLOAT(pct) /" +
         boundOnce(guarded("SYSZULINTERNAL_DIVISOR", "SYSZULINTERNAL_DIVISOR"), "COUNT_OF(SYSZULINTERNAL_NEW.cust)",
                   "SYSZULINTERNAL_DIVISOR") + ";\n  END@\n\n\n\n",
     ""},
    // Positions and lengths written beyond INTEGER reach past any string,
    // as its bound does; TRANSLATE of a NULL or empty list is NULL in both,
    // in PL/SQL and in SQL of a nested block.
    {"BoundsAndNullLists", false,
     "DECLARE\n  s VARCHAR2(100); v VARCHAR2(100);\nBEGIN\n"
     "  s := SUBSTR(s, -3000000000) || SUBSTR(s, 2, 5000000000) || INSTR(s, 'a', 1, 3000000000);\n"
     "  v := TRANSLATE(v, 'xyz', '') || TRANSLATE(v, NULL, 'a');\n  BEGIN\n"
     "    UPDATE t SET c = TRANSLATE(c, 'ab', '') WHERE SUBSTR(c, 4000000000) IS NULL;\n  END;\nEND;\n",
     anonymousBlock(
         "  DECLARE s VARCHAR2(100);\n  DECLARE v VARCHAR2(100);\n  SET s = SUBSTR4(s, - 2147483647) || SUBSTR4(s, 2, "
         "2147483647) || INSTR4(s, 'a', 1, 2147483647);\n  SET v = TRANSLATE(v, '', 'xyz') || TRANSLATE(v, 'a', "
         "NULL);\n  BEGIN\n  UPDATE t SET c = TRANSLATE(c, '', 'ab') WHERE SUBSTR4(c, 2147483647) IS NULL;\n  END;\n"),
     ""},
    // A difference of timestamps is an INTERVAL in PL/SQL, a duration
    // number in the target; a timestamp less a number of days, and a
    // difference of dates, are the same in both.
    {"TimestampDifferencesAreRecorded", false,
     "CREATE OR REPLACE PACKAGE BODY logger AS\n  PROCEDURE done(p_start TIMESTAMP, d1 DATE) IS\n    n NUMBER;\n"
     "    s VARCHAR2(100);\n  BEGIN\n    n := EXTRACT(DAY FROM (SYSTIMESTAMP - p_start));\n"
     "    s := regexp_replace(localtimestamp - p_start, '^0+', '');\n    n := d1 - SYSDATE;\n"
     "    SELECT COUNT(*) INTO n FROM t WHERE created < SYSTIMESTAMP - 1;\n  END;\nEND logger;\n",
     moduleBodyOpening("logger") + memberHead("logger", "done", {"IN p_start TIMESTAMP", "IN d1 DATE"}) +
         "  DECLARE n NUMBER;\n  DECLARE s VARCHAR2(100);\n  SET n = EXTRACT(DAY FROM(SYSTIMESTAMP - p_start));\n"
         "  SET s = REGEXP_REPLACE(localtimestamp - p_start, '^0+');\n  SET n = d1 - SYSDATE;\n" +
         kNoRowGuard + "  SELECT COUNT(*) INTO n FROM t WHERE created < SYSTIMESTAMP - 1;\n  END;\n" + kRoutineEnd,
     "Difference of timestamps not supported|2|6|TIMESTAMP - TIMESTAMP|-\n"
     "Difference of timestamps not supported|2|7|TIMESTAMP - TIMESTAMP|-\n"},
    // Set operators of one level apply left to right: an INTERSECT after
    // UNION, UNION ALL or MINUS takes parentheses around what stands before
    // it, in a cursor's query, a subquery, INSERT ... SELECT, a FOR loop's
    // query (its operands in groups) and after a WITH; an INTERSECT first
    // needs none. At a SELECT INTO's own level it is recorded.
    {"IntersectAfterOtherSetOperatorsKeepsItsOrder", false,
     "CREATE PROCEDURE p IS\n  CURSOR c IS SELECT a FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3;\n"
     "  n NUMBER;\n  rc SYS_REFCURSOR;\nBEGIN\n"
     "  SELECT COUNT(*) INTO n FROM (SELECT a FROM t1 MINUS SELECT a FROM t2 INTERSECT SELECT a FROM t3 INTERSECT "
     "SELECT a FROM t4 UNION ALL SELECT a FROM t5 INTERSECT SELECT a FROM t6);\n"
     "  SELECT COUNT(*) INTO n FROM t1 WHERE a IN (SELECT a FROM t2 INTERSECT SELECT a FROM t3 UNION SELECT a FROM "
     "t4);\n  INSERT INTO t9 (a) SELECT a FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3;\n"
     "  FOR r IN ((SELECT a FROM t1) UNION (SELECT a FROM t2) INTERSECT (SELECT a FROM t3)) LOOP NULL; END LOOP;\n"
     "  OPEN rc FOR WITH w AS (SELECT a FROM t1) SELECT a FROM w UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3;\n"
     "  SELECT a INTO n FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3;\nEND;\n",
     routineHead("p", {}) +
         "  DECLARE c CURSOR CONSTANT (CURSOR FOR (SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT SELECT a FROM "
         "t3);\n  DECLARE n NUMBER;\n  DECLARE rc CURSOR;\n" + kNoRowGuard +
         "  SELECT COUNT(*) INTO n FROM (((SELECT a FROM t1 MINUS SELECT a FROM t2) INTERSECT SELECT a FROM t3 "
         "INTERSECT SELECT a FROM t4 UNION ALL SELECT a FROM t5) INTERSECT SELECT a FROM t6);\n  END;\n" + kNoRowGuard +
         "  SELECT COUNT(*) INTO n FROM t1 WHERE a IN(SELECT a FROM t2 INTERSECT SELECT a FROM t3 UNION SELECT a FROM "
         "t4);\n  END;\n  INSERT INTO t9(a)(SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT SELECT a FROM t3;\n\n  "
         "FOR r AS\n  ((SELECT a FROM t1) UNION(SELECT a FROM t2)) INTERSECT(SELECT a FROM t3)\n  DO\n  BEGIN END; -- "
         "NULL;\n  END FOR;\n\n  SET rc = CURSOR FOR WITH w AS(SELECT a FROM t1) (SELECT a FROM w UNION SELECT a FROM "
         "t2) INTERSECT SELECT a FROM t3;\n  OPEN rc;\n" +
         kNoRowGuard + "  SELECT a INTO n FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3;\n  END;\n" +
         kRoutineEnd,
     "INTERSECT after UNION in one query not supported|2|11|UNION ... INTERSECT|INTERSECT\n"},
    // The level of an INTERSECT is the group, the call's arguments or the
    // query that holds it: several INTERSECTs of one level, a first operand in
    // a group, levels nested in groups, EXISTS, IN, a value of a select list,
    // MULTISET, EXCEPT and UNION ALL before groups. An INTERSECT first at a
    // SELECT INTO's own level needs nothing; after MINUS it is recorded.
    {"IntersectKeepsItsOrderAtEachLevel", false,
     "CREATE PROCEDURE p IS\n"
     "  CURSOR c1 IS SELECT a FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3 INTERSECT SELECT a FROM t4 "
     "UNION ALL SELECT a FROM t5 INTERSECT SELECT a FROM t6;\n"
     "  CURSOR c2 IS (SELECT a FROM t1) UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3;\n"
     "  CURSOR c3 IS SELECT a FROM ((SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT SELECT a FROM t3 UNION "
     "(SELECT a FROM t4 MINUS SELECT a FROM t5 INTERSECT SELECT a FROM t6));\n"
     "  CURSOR c4 IS SELECT a FROM t0 WHERE EXISTS (SELECT a FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM "
     "t3);\n"
     "  CURSOR c5 IS SELECT a FROM t0 WHERE a IN ((SELECT a FROM t1) UNION ALL SELECT a FROM t2 INTERSECT SELECT a "
     "FROM t3);\n"
     "  CURSOR c6 IS SELECT (SELECT a FROM t1 MINUS SELECT a FROM t2 INTERSECT SELECT a FROM t3), b FROM t0;\n"
     "  CURSOR c7 IS SELECT CAST(MULTISET(SELECT a FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3) AS "
     "tab) FROM t0;\n"
     "  CURSOR c8 IS SELECT a FROM (SELECT a FROM t1 EXCEPT SELECT a FROM t2 INTERSECT SELECT a FROM t3);\n"
     "  CURSOR c9 IS SELECT a FROM (SELECT a FROM t1 UNION ALL (SELECT a FROM t2) INTERSECT (SELECT a FROM t3));\n"
     "  n NUMBER;\nBEGIN\n  SELECT a INTO n FROM t1 MINUS SELECT a FROM t2 INTERSECT SELECT a FROM t3;\n"
     "  SELECT a INTO n FROM t1 INTERSECT SELECT a FROM t2 UNION SELECT a FROM t3;\n"
     "  INSERT INTO t9 SELECT a FROM t1 UNION SELECT a FROM t2 INTERSECT SELECT a FROM t3 INTERSECT SELECT a FROM "
     "t4;\nEND;\n",
     routineHead("p", {}) +
         "  DECLARE c1 CURSOR CONSTANT (CURSOR FOR ((SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT SELECT a FROM "
         "t3 INTERSECT SELECT a FROM t4 UNION ALL SELECT a FROM t5) INTERSECT SELECT a FROM t6);\n  DECLARE c2 CURSOR "
         "CONSTANT (CURSOR FOR ((SELECT a FROM t1) UNION SELECT a FROM t2) INTERSECT SELECT a FROM t3);\n  DECLARE c3 "
         "CURSOR CONSTANT (CURSOR FOR SELECT a FROM((SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT SELECT a FROM "
         "t3 UNION((SELECT a FROM t4 MINUS SELECT a FROM t5) INTERSECT SELECT a FROM t6)));\n  DECLARE c4 CURSOR "
         "CONSTANT (CURSOR FOR SELECT a FROM t0 WHERE EXISTS((SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT "
         "SELECT a FROM t3));\n  DECLARE c5 CURSOR CONSTANT (CURSOR FOR SELECT a FROM t0 WHERE a IN(((SELECT a FROM "
         "t1) UNION ALL SELECT a FROM t2) INTERSECT SELECT a FROM t3));\n  DECLARE c6 CURSOR CONSTANT (CURSOR FOR "
         "SELECT((SELECT a FROM t1 MINUS SELECT a FROM t2) INTERSECT SELECT a FROM t3), b FROM t0);\n  DECLARE c7 "
         "CURSOR CONSTANT (CURSOR FOR SELECT CAST(MULTISET((SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT SELECT "
         "a FROM t3) AS tab) FROM t0);\n  DECLARE c8 CURSOR CONSTANT (CURSOR FOR SELECT a FROM((SELECT a FROM t1 "
         "EXCEPT SELECT a FROM t2) INTERSECT SELECT a FROM t3));\n  DECLARE c9 CURSOR CONSTANT (CURSOR FOR SELECT a "
         "FROM((SELECT a FROM t1 UNION ALL(SELECT a FROM t2)) INTERSECT(SELECT a FROM t3)));\n  DECLARE n NUMBER;\n" +
         kNoRowGuard + "  SELECT a INTO n FROM t1 MINUS SELECT a FROM t2 INTERSECT SELECT a FROM t3;\n  END;\n" +
         kNoRowGuard + "  SELECT a INTO n FROM t1 INTERSECT SELECT a FROM t2 UNION SELECT a FROM t3;\n  END;\n" +
         "  INSERT INTO t9(SELECT a FROM t1 UNION SELECT a FROM t2) INTERSECT SELECT a FROM t3 INTERSECT SELECT a "
         "FROM t4;\n" + kRoutineEnd,
     "MULTISET operators not supported|2|8|MULTISET|MULTISET\n"
     "INTERSECT after MINUS in one query not supported|2|13|MINUS ... INTERSECT|INTERSECT\n"},
};

TEST(TranslateForms, WholeTranslations) { expectSoundCases(kCases); }

}  // namespace
