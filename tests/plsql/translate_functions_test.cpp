// Whole translations of the built-in functions and operators whose target
// namesakes mean something else (functions.def): TRANSLATE, SUBSTR and its
// kin, the exponent operator and POWER, MOD, REPLACE, ATAN2, LOG, DECODE,
// NVL and the regular expressions' NULL arguments; a divisor that holds a
// call, evaluated once; the functions the target lacks, recorded; and names
// that only look like built-ins. Of the table itself: the scale and kind of
// a row by its name, and a case of the tests for each row that has a form
// of its own or a check.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "functions.h"
#include "shell_command.h"
#include "translate_fixture.h"

namespace {

using namespace translate_test;

const std::string kNoBuiltin = "Built-in function {} not supported";
// A divisor read once, guarded; a divisor written in place as a DECFLOAT.
const std::string kDivisorGuard = guarded("SYSZULINTERNAL_DIVISOR", "SYSZULINTERNAL_DIVISOR");
std::string decflatGuard(const std::string& d) { return guarded(d, "DECFLOAT(" + d + ")"); }

const SoundCase kCases[] = {
    // TRANSLATE(s, from, to) is written in the target's order (to, from);
    // the characters of `from` without a counterpart are removed first; a
    // character that stays itself, or that `from` repeats, is left out.
    // Lists other than literals and CHR of a number are recorded.
    {"TranslateInTheTargetsOrder", false,
     "CREATE OR REPLACE PACKAGE BODY fmt AS\n  FUNCTION clean(p VARCHAR2, sep VARCHAR2) RETURN VARCHAR2 IS\n  BEGIN\n"
     "    RETURN TRANSLATE(p, 'abc-', 'xyz') || TRANSLATE(p, CHR(10) || CHR(9) || ';', '   ')\n"
     "      || TRANSLATE(p, 'a''/aa', 'a') || TRANSLATE(p, sep, '_');\n  END;\nEND fmt;\n",
     moduleBodyOpening("fmt") +
         memberHead("fmt", "clean", {"p VARCHAR2(4096)", "sep VARCHAR2(4096)"}, "VARCHAR2(4096)") +
         "  RETURN TRANSLATE(REPLACE(p, '-'), 'xyz', 'abc') || TRANSLATE(p, '   ', CHR(10) || CHR(9) || ';') || "
         "REPLACE(REPLACE(p, ''''), '/') || TRANSLATE(p, sep, '_');\n" + kRoutineEnd,
     "TRANSLATE of characters other than literals not supported|2|5|TRANSLATE|TRANSLATE\n"},
    // SUBSTR, INSTR and LENGTH count characters in SUBSTR4, INSTR4 and
    // LENGTH4, in PL/SQL and in SQL: no error for a length that is negative
    // or past the end, no blanks padded, a start of 0 or below 0 as in
    // PL/SQL.
    {"SubstrInstrAndLengthCountCharacters", false,
     "DECLARE\n  s VARCHAR2(10);\n  p VARCHAR2(100);\nBEGIN\n  p := SUBSTR(p, 1, INSTR(p, ':') - 1);\n"
     "  s := SUBSTR(s, 1, 50) || SUBSTR(s, 4, 3) || SUBSTR(s, -2) || LENGTH(s);\n"
     "  SELECT SUBSTR(name, 0, 3) INTO s FROM emp WHERE INSTR(name, 'x', -1, 2) > 0;\nEND;\n",
     anonymousBlock("  DECLARE s VARCHAR2(10);\n  DECLARE p VARCHAR2(100);\n  SET p = SUBSTR4(p, 1, INSTR4(p, ':') - "
                    "1);\n  SET s = SUBSTR4(s, 1, 50) || SUBSTR4(s, 4, 3) || SUBSTR4(s, - 2) || LENGTH4(s);\n" +
                    kNoRowGuard +
                    "  SELECT SUBSTR4(name, 0, 3) INTO s FROM emp WHERE INSTR4(name, 'x', - 1, 2) > 0;\n  END;\n"),
     ""},
    // A divisor that calls a function, a sequence or a random value is
    // evaluated once, read from a query over one row; a built-in's call is
    // written twice. MOD by zero gives the dividend; a divisor that is no
    // non-zero number is tested. In a trigger and its nested block.
    {"DivisorWithACallIsEvaluatedOnce", false,
     "CREATE OR REPLACE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW\nBEGIN\n"
     "  :NEW.share := :NEW.total / next_weight(:NEW.id) + :NEW.total / seq.NEXTVAL;\n"
     "  :NEW.avg := :NEW.total / ABS(:NEW.cnt);\n  BEGIN\n"
     "    :NEW.rest := MOD(:NEW.total, next_weight(:NEW.id)) + MOD(:NEW.total, :NEW.cnt) + MOD(:NEW.total, 7);\n"
     "  END;\nEND;\n",
     "[0]\nCREATE OR REPLACE TRIGGER tr BEFORE INSERT ON t REFERENCING NEW AS SYSZULINTERNAL_NEW FOR EACH ROW   "
     "SYSZULINTERNAL_BLOCK: BEGIN\n  SET SYSZULINTERNAL_NEW.share = DECFLOAT(SYSZULINTERNAL_NEW.total) /" +
         boundOnce(kDivisorGuard, "next_weight(SYSZULINTERNAL_NEW.id)", "SYSZULINTERNAL_DIVISOR") +
         " + DECFLOAT(SYSZULINTERNAL_NEW.total) /" + boundOnce(kDivisorGuard, "seq.NEXTVAL", "SYSZULINTERNAL_DIVISOR") +
         ";\n  SET SYSZULINTERNAL_NEW.avg = DECFLOAT(SYSZULINTERNAL_NEW.total) / " +
         guarded("ABS(SYSZULINTERNAL_NEW.cnt)", "ABS(SYSZULINTERNAL_NEW.cnt)") +
         ";\n  BEGIN\n  SET SYSZULINTERNAL_NEW.rest = " +
         boundOnce("CASE SYSZULINTERNAL_DIVISOR WHEN 0 THEN SYSZULINTERNAL_NEW.total ELSE "
                   "MOD(SYSZULINTERNAL_NEW.total, SYSZULINTERNAL_DIVISOR) END",
                   "next_weight(SYSZULINTERNAL_NEW.id)", "SYSZULINTERNAL_DIVISOR") +
         " + CASE SYSZULINTERNAL_NEW.cnt WHEN 0 THEN SYSZULINTERNAL_NEW.total ELSE MOD(SYSZULINTERNAL_NEW.total, "
         "SYSZULINTERNAL_NEW.cnt) END + MOD(SYSZULINTERNAL_NEW.total, 7);\n  END;\n  END@\n\n\n\n",
     ""},
    // An aggregate or a window's value of the query around it may not be
    // read from a query over one row: as a divisor, MOD's divisor or
    // REPLACE's search that holds a call of a function of the run (in its
    // argument or its window) it is written twice, and recorded. A window's
    // own words call nothing. REPLACE's source, however long, is written
    // in branches of which one runs: its call runs once.
    {"AggregateThatCallsAFunctionWrittenTwice", false,
     "CREATE FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN RETURN n; END;\n/\nDECLARE\n  x NUMBER; s VARCHAR2(100);\n"
     "BEGIN\n"
     "  SELECT SUM(a) / SUM(f(b)), MOD(SUM(a), MAX(f(b))), SUM(a) / SUM(b) OVER (PARTITION BY f(d)) INTO x, x, x "
     "FROM t;\n  SELECT SUM(a) / SUM(b) OVER (PARTITION BY d), REPLACE(MAX(s), MIN(f(b)), 'x') INTO x, s FROM t;\n"
     "  SELECT MAX(REPLACE(s || f(b) || 'aaaaaaaaaaaa' || 'bbbbbbbbbb' || 'ccccccccc' || 'ddddd' || 'eeee', c, 'x')) "
     "INTO s FROM t;\nEND;\n/\n",
     routineHead("f", {"n NUMBER"}, "NUMBER") + "  RETURN n;\n" + kRoutineEnd + anonymousBlock(
             "  DECLARE x NUMBER;\n  DECLARE s VARCHAR2(100);\n" + kNoRowGuard +
             "  SELECT SUM(a) / " + decflatGuard("SUM(f(b))") +
             ", CASE MAX(f(b)) WHEN 0 THEN SUM(a) ELSE MOD(SUM(a), MAX(f(b))) END, SUM(a) / " +
             decflatGuard("SUM(b) OVER(PARTITION BY f(d))") + " INTO x, x, x FROM t;\n  END;\n" + kNoRowGuard +
             "  SELECT SUM(a) / " + decflatGuard("SUM(b) OVER(PARTITION BY d)") +
             ", CASE WHEN MIN(f(b)) IS NULL THEN MAX(s) ELSE "
             "REPLACE(MAX(s), MIN(f(b)), 'x') END INTO x, s FROM t;\n  END;\n" + kNoRowGuard +
             "  SELECT MAX(CASE WHEN c IS NULL THEN s || f(b) || 'aaaaaaaaaaaa' || 'bbbbbbbbbb' || 'ccccccccc' || "
             "'ddddd' || 'eeee' ELSE REPLACE(s || f(b) || 'aaaaaaaaaaaa' || 'bbbbbbbbbb' || 'ccccccccc' || 'ddddd' || "
             "'eeee', c, 'x') END) INTO s FROM t;\n  END;\n"),
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|6||SUM\n"
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|6||MAX\n"
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|6||SUM\n"
     "Call with effects in an aggregate's argument or GROUP BY not supported|2|7||MIN\n"},
    // A value a form would write twice is read once from a query over one
    // row when it is long, so that nested forms grow as the source does.
    {"LongValuesAreWrittenOnce", false,
     "DECLARE n NUMBER; BEGIN\n  n := MOD(MOD(MOD(n, a), a), a);\nEND;\n",
     anonymousBlock(
         "  DECLARE n NUMBER;\n"
         "  SET n = (SELECT CASE a WHEN 0 THEN SYSZULINTERNAL_DIVIDEND ELSE MOD(SYSZULINTERNAL_DIVIDEND, a) END "
         "FROM(VALUES(CASE a WHEN 0 THEN CASE a WHEN 0 THEN n ELSE MOD(n, a) END ELSE MOD(CASE a WHEN 0 THEN "
         "n ELSE MOD(n, a) END, a) END)) AS SYSZULINTERNAL_ONCE(SYSZULINTERNAL_DIVIDEND));\n"),
     ""},
    // a ** b and POWER(a, b): a DECFLOAT base for an integral exponent, a
    // DOUBLE one for a fraction, tested when the exponent is known only at
    // run time (read once when it holds a call); ** binds before the sign.
    // In PL/SQL and in static SQL.
    {"ExponentOperatorAndPower", false,
     "DECLARE\n  n NUMBER;\nBEGIN\n  n := n ** 2 + 2 ** -1 + -n ** 0.5 + POWER(2, n) * f(n) ** g(n);\n"
     "  UPDATE t SET c = (c + 1) ** 3 WHERE POWER(c, 2) > 4;\nEND;\n",
     anonymousBlock(
         "  DECLARE n NUMBER;\n  SET n = POWER(DECFLOAT(n), 2) + POWER(DECFLOAT(2), - 1) + - POWER(DOUBLE(n), 0.5) + " +
         runTimePower("2", "n") + " *" +
         boundOnce(runTimePower("f(n)", "SYSZULINTERNAL_EXPONENT"), "g(n)", "SYSZULINTERNAL_EXPONENT") + ";\n"
         "  UPDATE t SET c = POWER(DECFLOAT(c + 1), 3) WHERE POWER(DECFLOAT(c), 2) > 4;\n"),
     ""},
    // Functions and values the target has no form of are recorded, and so
    // is a format with text in double quotes, which the target refuses, in
    // each function that reads one.
    {"FunctionsWithoutAFormAreRecorded", false,
     "DECLARE\n  d DATE;\n  x VARCHAR2(40);\nBEGIN\n"
     "  d := d + NUMTODSINTERVAL(2, 'HOUR') + NUMTOYMINTERVAL(1, 'MONTH');\n"
     "  x := SYS_CONTEXT('USERENV', 'SESSION_USER') || SYS_GUID() || DBTIMEZONE;\n"
     "  x := TO_CHAR(d, 'YYYY-MM-DD\"T\"HH24:MI') || TO_CHAR(d, 'YYYY');\n"
     "  x := TO_CHAR(TO_DATE(x, '\"on \"DD.MM.YYYY')) || TO_CHAR(TO_TIMESTAMP(x, 'HH24\"h\"MI'));\nEND;\n",
     anonymousBlock("  DECLARE d DATE;\n  DECLARE x VARCHAR2(40);\n  SET d = d + NUMTODSINTERVAL(2, 'HOUR') + "
                    "NUMTOYMINTERVAL(1, 'MONTH');\n  SET x = SYS_CONTEXT('USERENV', 'SESSION_USER') || SYS_GUID() || "
                    "DBTIMEZONE;\n  SET x = TO_CHAR(d, 'YYYY-MM-DD\"T\"HH24:MI') || TO_CHAR(d, 'YYYY');\n  SET x = "
                    "TO_CHAR(TO_DATE(x, '\"on \"DD.MM.YYYY')) || TO_CHAR(TO_TIMESTAMP(x, 'HH24\"h\"MI'));\n"),
     wordRecords(kNoBuiltin, 5, {"NUMTODSINTERVAL", "NUMTOYMINTERVAL"}) +
         wordRecords(kNoBuiltin, 6, {"SYS_CONTEXT", "SYS_GUID", "DBTIMEZONE"}) +
         "TO_CHAR format with text in double quotes not supported|2|7|TO_CHAR|TO_CHAR\n"
         "TO_DATE format with text in double quotes not supported|2|8|TO_DATE|TO_DATE\n"
         "TO_TIMESTAMP format with text in double quotes not supported|2|8|TO_TIMESTAMP|TO_TIMESTAMP\n"},
    // REPLACE with a NULL or empty replacement removes the search string,
    // with a NULL search string returns the source; arguments that may be
    // NULL at run time are tested. ATAN2 takes y first, LOG the base first;
    // DECODE's NULL arguments take a type, or are recorded.
    {"NullArgumentsAndArgumentOrder", false,
     "DECLARE\n  x VARCHAR2(40);\nBEGIN\n"
     "  x := REPLACE(x, ',', '') || REPLACE(x, CHR(13), NULL) || REPLACE(x, '%1', NVL(x, '-')) || REPLACE(x, NULL, "
     "'y');\n  x := REPLACE(x, x, y) || REPLACE(x, ',', f(x));\n  x := ATAN2(1, 2) + LOG(10, x) + LOG(2, x);\n"
     "  x := DECODE(x, NULL, 'none', 'a', NULL, x) || DECODE(f(x), NULL, 1) || DECODE(x, 1, NULL);\nEND;\n",
     anonymousBlock(
         "  DECLARE x VARCHAR2(40);\n  SET x = REPLACE(x, ',') || REPLACE(x, CHR(13)) || REPLACE(x, '%1', NVL(x, '-')) "
         "|| x;\n  SET x = CASE WHEN x IS NULL THEN x WHEN y IS NULL THEN REPLACE(x, x) ELSE REPLACE(x, x, y) END "
         "||(SELECT CASE WHEN SYSZULINTERNAL_REPLACEMENT IS NULL THEN REPLACE(x, ',') ELSE REPLACE(x, ',', "
         "SYSZULINTERNAL_REPLACEMENT) END FROM(VALUES(f(x))) AS SYSZULINTERNAL_ONCE(SYSZULINTERNAL_REPLACEMENT));\n  "
         "SET x = ATAN2(2, 1) + LOG10(x) +(LN(x) / LN(2));\n  SET x = DECODE(x, NULLIF(x, x), 'none', 'a', "
         "NULLIF('none', 'none'), x) || DECODE(f(x), NULL, 1) || DECODE(x, 1, NULL);\n"),
     wordRecords("DECODE with a NULL of no known type not supported", 7, {"DECODE", "DECODE"})},
    // An empty replacement of REGEXP_REPLACE is left out when it is the
    // last argument, recorded before others; NULL flags are 'c'; the
    // flags of REGEXP_LIKE follow the start 1.
    {"RegexpNullArguments", false,
     "DECLARE s VARCHAR2(10); BEGIN\n"
     "  s := REGEXP_REPLACE(s, '[^0-9]', '') || REGEXP_REPLACE(s, 'x', NULL, 1, 0, 'i') || "
     "REGEXP_SUBSTR(s, '(.)', 1, 2, NULL, 1);\n"
     "  IF REGEXP_LIKE(s, '^a', 'i') OR REGEXP_LIKE(s, 'b', NULL) OR REGEXP_LIKE(s, 'c') THEN NULL; END IF;\nEND;\n",
     anonymousBlock("  DECLARE s VARCHAR2(10);\n  SET s = REGEXP_REPLACE(s, '[^0-9]') || REGEXP_REPLACE(s, 'x', NULL, "
                    "1, 0, 'i') || REGEXP_SUBSTR(s, '(.)', 1, 2, 'c', 1);\n\n  IF REGEXP_LIKE(s, '^a', 1, 'i') OR "
                    "REGEXP_LIKE(s, 'b', 1, 'c') OR REGEXP_LIKE(s, 'c') THEN\n  BEGIN END; -- NULL;\n  END IF;\n\n"),
     "REGEXP_REPLACE with a NULL replacement before other arguments not supported|2|2|REGEXP_REPLACE|REGEXP_REPLACE\n"},
    // REGEXP_INSTR's and REGEXP_COUNT's NULL or empty flags are 'c', in
    // PL/SQL and in SQL; flags that are given stay.
    {"RegexpInstrAndCountFlags", false,
     "DECLARE s VARCHAR2(10); n NUMBER; BEGIN\n"
     "  n := REGEXP_INSTR(s, 'a', 1, 1, 0, NULL) + REGEXP_COUNT(s, 'b', 1, '') + REGEXP_INSTR(s, 'c', 1, 1, 1, 'i', 0);\n"
     "  SELECT REGEXP_COUNT(c, 'x', 2, NULL) INTO n FROM t WHERE REGEXP_INSTR(c, 'y', 1, 2, 0, '') > REGEXP_COUNT(c, 'z');\n"
     "END;\n",
     anonymousBlock("  DECLARE s VARCHAR2(10);\n  DECLARE n NUMBER;\n  SET n = REGEXP_INSTR(s, 'a', 1, 1, 0, 'c') + "
                    "REGEXP_COUNT(s, 'b', 1, 'c') + REGEXP_INSTR(s, 'c', 1, 1, 1, 'i', 0);\n" + kNoRowGuard +
                    "  SELECT REGEXP_COUNT(c, 'x', 2, 'c') INTO n FROM t WHERE REGEXP_INSTR(c, 'y', 1, 2, 0, 'c') > "
                    "REGEXP_COUNT(c, 'z');\n  END;\n"),
     ""},
    // TO_CHAR of a date with NLS_DATE_LANGUAGE alone takes the target's
    // locale of the language, in PL/SQL and in SQL; other NLS settings, a
    // language of no known locale, a value that is no date (or of a type not
    // known, as a column's) and TO_NUMBER's settings are recorded.
    {"NlsSettingsOfToCharAndToNumber", false,
     "DECLARE d DATE; n NUMBER; s VARCHAR2(40); BEGIN\n"
     "  s := TO_CHAR(d, 'DD MONTH YYYY', 'NLS_DATE_LANGUAGE = FRENCH') || TO_CHAR(SYSDATE, 'Day', "
     "'nls_date_language=''BRAZILIAN PORTUGUESE''');\n"
     "  s := TO_CHAR(d, 'Month', 'NLS_DATE_LANGUAGE = KLINGON') || TO_CHAR(n, '9G999D99', "
     "'NLS_NUMERIC_CHARACTERS = '',.''');\n"
     "  s := TO_CHAR(s, 'DD', 'NLS_DATE_LANGUAGE = GERMAN') || TO_NCHAR(d, 'Mon', s) || TO_NCHAR(d, '\"on \"DD');\n"
     "  n := TO_NUMBER(s, '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') + TO_NUMBER(s, '999');\n"
     "  SELECT TO_CHAR(SYSDATE, 'Mon', 'NLS_DATE_LANGUAGE = DUTCH') || TO_CHAR(hired, 'Mon', 'NLS_DATE_LANGUAGE = "
     "DUTCH') INTO s FROM emp;\nEND;\n",
     anonymousBlock("  DECLARE d DATE;\n  DECLARE n NUMBER;\n  DECLARE s VARCHAR2(40);\n  SET s = TO_CHAR(d, 'DD MONTH "
                    "YYYY', 'fr_FR') || TO_CHAR(SYSDATE, 'Day', 'pt_BR');\n  SET s = TO_CHAR(d, 'Month', "
                    "'NLS_DATE_LANGUAGE = KLINGON') || TO_CHAR(n, '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''');\n  "
                    "SET s = TO_CHAR(s, 'DD', 'NLS_DATE_LANGUAGE = GERMAN') || TO_NCHAR(d, 'Mon', s) || TO_NCHAR(d, "
                    "'\"on \"DD');\n  SET n = TO_NUMBER(s, '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') + "
                    "TO_NUMBER(s, '999');\n" +
                    kNoRowGuard +
                    "  SELECT TO_CHAR(SYSDATE, 'Mon', 'nl_NL') || TO_CHAR(hired, 'Mon', 'NLS_DATE_LANGUAGE = DUTCH') "
                    "INTO s FROM emp;\n  END;\n"),
     "TO_CHAR with NLS settings not supported|2|3|TO_CHAR|TO_CHAR\n"
     "TO_CHAR with NLS settings not supported|2|3|TO_CHAR|TO_CHAR\n"
     "TO_CHAR with NLS settings not supported|2|4|TO_CHAR|TO_CHAR\n"
     "TO_NCHAR with NLS settings not supported|2|4|TO_NCHAR|TO_NCHAR\n"
     "TO_NCHAR format with text in double quotes not supported|2|4|TO_NCHAR|TO_NCHAR\n"
     "TO_NUMBER with NLS settings not supported|2|5|TO_NUMBER|TO_NUMBER\n"
     "TO_CHAR with NLS settings not supported|2|6|TO_CHAR|TO_CHAR\n"},
    // Built-ins that the target lacks, of each kind, are recorded; those it
    // has with the same meaning are written as they stand.
    {"BuiltinsOfEachKind", false,
     "DECLARE n NUMBER; s VARCHAR2(100); BEGIN\n  n := REMAINDER(n, 3) + VSIZE(s) + BIN_TO_NUM(1, 0, 1);\n"
     "  s := COMPOSE(s) || DECOMPOSE(s) || STANDARD_HASH(s, 'MD5') || ORA_INVOKING_USER;\n"
     "  SELECT STDDEV_SAMP(c) + VAR_POP(c) + APPROX_COUNT_DISTINCT(c) + CORR(c, d) INTO n FROM t;\n"
     "  SELECT SYS_CONNECT_BY_PATH(c, '/') || SUBSTRC(c, 2) || SUBSTR4(c, 2) INTO s FROM t CONNECT BY PRIOR c = d;\n"
     "END;\n",
     anonymousBlock("  DECLARE n NUMBER;\n"
                    "  DECLARE s VARCHAR2(100);\n  SET n = REMAINDER(n, 3) + VSIZE(s) + BIN_TO_NUM(1, 0, 1);\n"
                    "  SET s = COMPOSE(s) || DECOMPOSE(s) || STANDARD_HASH(s, 'MD5') || ORA_INVOKING_USER;\n" +
                    kNoRowGuard +
                    "  SELECT STDDEV_SAMP(c) + VAR_POP(c) + APPROX_COUNT_DISTINCT(c) + CORR(c, d) INTO n FROM t;\n"
                    "  END;\n" + kNoRowGuard +
                    "  SELECT SYS_CONNECT_BY_PATH(c, '/') || SUBSTRC(c, 2) || SUBSTR4(c, 2) INTO s FROM t CONNECT "
                    "BY PRIOR c = d;\n  END;\n"),
     wordRecords(kNoBuiltin, 2, {"REMAINDER", "VSIZE", "BIN_TO_NUM"}) +
         wordRecords(kNoBuiltin, 3, {"COMPOSE", "DECOMPOSE", "STANDARD_HASH", "ORA_INVOKING_USER"}) +
         wordRecords(kNoBuiltin, 4, {"VAR_POP", "APPROX_COUNT_DISTINCT"}) + wordRecords(kNoBuiltin, 5, {"SUBSTRC"})},
    // After a string result of NVL, NVL2 and DECODE a numeric literal is
    // PL/SQL's text of it, another number is recorded.
    {"NumbersAfterAStringResult", false,
     "DECLARE\n  s VARCHAR2(10);\n  n NUMBER;\nBEGIN\n"
     "  s := NVL(s, 0) || NVL(s, -0.50) || NVL(s, n) || NVL(n, 0) || NVL2(n, s, 007);\n"
     "  s := DECODE(n, 1, s, 2, 1.5, NULL) || DECODE(n, 1, s, n);\nEND;\n",
     anonymousBlock("  DECLARE s VARCHAR2(10);\n  DECLARE n NUMBER;\n"
                    "  SET s = NVL(s, '0') || NVL(s, '-.5') || NVL(s, n) || NVL(n, 0) || NVL2(n, s, '7');\n"
                    "  SET s = DECODE(n, 1, s, 2, '1.5') || DECODE(n, 1, s, n);\n"),
     "NVL of a string result and a later numeric value not supported|2|5|NVL|NVL\n"
     "DECODE of a string result and a later numeric value not supported|2|6|DECODE|DECODE\n"},
    // COALESCE takes the first argument's type as NVL does: a numeric
    // literal in any later place after a string is PL/SQL's text of it,
    // another number is recorded; a number first keeps the numbers. One
    // that ends in a string literal is never NULL, as NVL's is not.
    {"NumbersAfterAStringOfCoalesce", false,
     "DECLARE\n  s VARCHAR2(10);\n  t VARCHAR2(10);\n  n NUMBER;\nBEGIN\n"
     "  s := COALESCE(s, 0) || COALESCE(s, t, -1.50) || COALESCE(SUBSTR(s, 2), 7, t) || COALESCE(n, 0, 1);\n"
     "  s := COALESCE(s, n) || COALESCE(t, 2, n) || COALESCE(u, 0);\n  s := REPLACE(s, ',', COALESCE(t, s, '-'));\n"
     "END;\n",
     anonymousBlock("  DECLARE s VARCHAR2(10);\n  DECLARE t VARCHAR2(10);\n  DECLARE n NUMBER;\n"
                    "  SET s = COALESCE(s, '0') || COALESCE(s, t, '-1.5') || COALESCE(SUBSTR4(s, 2), '7', t) || "
                    "COALESCE(n, 0, 1);\n  SET s = COALESCE(s, n) || COALESCE(t, '2', n) || COALESCE(u, 0);\n"
                    "  SET s = REPLACE(s, ',', COALESCE(t, s, '-'));\n"),
     wordRecords("{} of a string result and a later numeric value not supported", 7, {"COALESCE", "COALESCE"})},
    // The first result's type is told from the declarations of a package's
    // variables and a routine's parameters, in PL/SQL and in SQL; a call
    // with named arguments stays as written, its NULL replacement recorded.
    {"StringResultsOfDeclaredNames", false,
     "CREATE OR REPLACE PACKAGE BODY k AS\n  g VARCHAR2(5);\n  FUNCTION f(p VARCHAR2, q INTEGER) RETURN VARCHAR2 IS\n"
     "  BEGIN\n    SELECT NVL(p, 1) || DECODE(g, 'x', p, 2) || regexp_substr(c, 'x', 1, 1, '') INTO g FROM t;\n"
     "    RETURN NVL(g, q) || REGEXP_REPLACE(srcstr => p, pattern => 'x', replacestr => NULL);\n  END;\nEND k;\n",
     moduleBodyOpening("k") + moduleMember("k", "VARIABLE g VARCHAR2(5)") +
         memberHead("k", "f", {"p VARCHAR2(4096)", "q INTEGER"}, "VARCHAR2(4096)") + kNoRowGuard +
         "  SELECT NVL(p, '1') || DECODE(g, 'x', p, '2') || REGEXP_SUBSTR(c, 'x', 1, 1, 'c') INTO g FROM t;\n  END;\n"
         "  RETURN NVL(g, q) || REGEXP_REPLACE(srcstr => p, pattern => 'x', replacestr => NULL);\n" + kRoutineEnd,
     "NVL of a string result and a later numeric value not supported|2|6|NVL|NVL\n"
     "REGEXP_REPLACE with a NULL replacement before other arguments not supported|2|6|REGEXP_REPLACE|REGEXP_REPLACE\n"},
    // A function of the run, a record's field and a table's columns named
    // like built-ins are none of them.
    {"NamesLikeBuiltins", false,
     "CREATE OR REPLACE PACKAGE BODY util AS\n  TYPE t_event IS RECORD (uid VARCHAR2(20));\n"
     "  FUNCTION dump(p NUMBER) RETURN NUMBER IS BEGIN RETURN p; END;\n"
     "  PROCEDURE keep IS n NUMBER; BEGIN n := dump(1); INSERT INTO log(mod, length) VALUES (1, 2); END;\nEND util;\n",
     moduleBodyOpening("util") + moduleMember("util", "TYPE t_event AS ROW \n  (\n  uid VARCHAR2(20)\n\n  )") +
         memberHead("util", "dump", {"p NUMBER"}, "NUMBER") + "  RETURN p;\n" + kRoutineEnd +
         memberHead("util", "keep") +
         "  DECLARE n NUMBER;\n  SET n = dump(1);\n  INSERT INTO log(mod, length) VALUES(1, 2);\n" + kRoutineEnd,
     ""},
};

TEST(TranslateFunctions, WholeTranslations) { expectSoundCases(kCases); }

// The scale of a call's result is the row's, by its name in any case, a
// package's routine with its package; a ROUTINE row is no built-in's call,
// and an AGGREGATE row is one.
TEST(TranslateFunctions, ResultScalesAndKindsByName) {
  const struct {
    const char* name;
    ResultScale scale;
  } scales[] = {
      {"INSTRC", ResultScale::INTEGER},     {"dbms_lob.GetLength", ResultScale::INTEGER},
      {"Sum", ResultScale::ARGUMENTS},      {"TRUNC", ResultScale::ROUNDING},
      {"TO_NUMBER", ResultScale::FRACTION}, {"UPPER", ResultScale::UNTOLD},
      {"no_such", ResultScale::UNTOLD},     {"SYS.DBMS_LOB.GETLENGTH", ResultScale::UNTOLD},
  };
  for (const auto& c : scales) EXPECT_EQ(resultScaleOf(c.name), c.scale) << c.name;
  EXPECT_EQ(builtinNamed("instrc"), nullptr);
  ASSERT_NE(builtinNamed("max"), nullptr);
  EXPECT_EQ(builtinNamed("max")->kind, FunctionKind::AGGREGATE);
  EXPECT_TRUE(isBuiltinCall(*builtinNamed("max")));
  EXPECT_FALSE(isBuiltinCall(*builtinNamed("SYSDATE")));
}

// Each row of the table that has a form of its own (TRANSLATED) or a check
// of its arguments (CHECKED) is called in a case of the translate tests,
// and a CHECKED row's record is made there too.
TEST(TranslateFunctions, EveryTranslatedOrCheckedRowHasACase) {
  namespace fs = std::filesystem;
  // The string literals of the translate tests: their sources and records.
  std::string literals;
  const std::regex literal(R"("([^"\\\n]|\\.)*")");
  for (const auto& entry : fs::directory_iterator(fs::path(QEN_SOURCE_DIR) / "tests" / "plsql")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("translate_", 0) != 0 || !name.ends_with("_test.cpp")) continue;
    const std::string text = qen_test::read_file(entry.path().string());
    for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) literals += m->str() + "\n";
  }
  ASSERT_FALSE(literals.empty());
  const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  for (int i = 0; i < kBuiltinFunctionCount; ++i) {
    const BuiltinFunction& row = kBuiltinFunctions[i];
    bool checked = row.outcome == FunctionOutcome::SAME && row.rule != FunctionRule::NONE;
    if (row.outcome != FunctionOutcome::TRANSLATED && !checked) continue;
    const std::string name = std::regex_replace(std::string(row.name), special, "\\$&");
    // An operator between its operands, a function before its arguments,
    // a routine by its name.
    std::string pattern = row.kind == FunctionKind::OPERATOR  ? "[\\w)] *" + name + " *[\\w(]"
                          : row.kind == FunctionKind::ROUTINE ? "\\b" + name + "\\b"
                                                              : "\\b" + name + " *\\(";
    const std::regex called(pattern, std::regex::icase);
    EXPECT_TRUE(std::regex_search(literals, called)) << row.name << ": no case of the translate tests calls it";
    if (checked) {
      EXPECT_NE(literals.find(findingMessage(row.finding, row.name)), std::string::npos)
          << row.name << ": no case of the translate tests makes its record";
    }
  }
}

}  // namespace
