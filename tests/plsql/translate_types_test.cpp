// Whole translations of rules that ask an expression's type of its tree:
// rounding into a fixed scale, the later numbers of NVL and DECODE after a
// string result, differences of DATEs, comparisons of SQLCODE. A type is
// told by literals, declarations (%TYPE, %ROWTYPE, record fields, cursor
// rows, the columns of tables the source creates) and the function table.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "translate_fixture.h"

namespace {

using namespace translate_test;

// IF condition THEN NULL; END IF; once for each condition, as the translation
// writes them one after another.
std::string emptyIfs(std::initializer_list<const char*> conditions) {
  std::string text;
  for (const char* condition : conditions)
    text += std::string("\n  IF ") + condition + " THEN\n  BEGIN END; -- NULL;\n  END IF;\n\n";
  return text;
}

const SoundCase kCases[] = {
    // A string joined inside arithmetic, or a string literal multiplied, gives a
    // number: the quotient is rounded into an integer or fixed-scale target. A
    // joining alone is a string, stored as it is.
    {"ArithmeticOverStringsRounds", false,
     "CREATE PROCEDURE joined(a VARCHAR2, b VARCHAR2, x NUMBER) IS\n  i PLS_INTEGER := LENGTH(a || b) / 3;\n"
     "  m NUMBER(6,2) := LENGTH(a || b) / 3;\nBEGIN\n  i := '2' * x / 3;\n  m := '2' * x / 3;\n  i := LENGTH(a) / 3;\n"
     "  i := a || b;\nEND;\n/\n",
     routineHead("joined", {"IN a VARCHAR2(4096)", "IN b VARCHAR2(4096)", "IN x NUMBER"}) +
         "  DECLARE i INTEGER;\n  DECLARE m NUMBER(6, 2);\n  SET i = ROUND(LENGTH4(a || b) / DECFLOAT(3), 0);\n"
         "  SET m = ROUND(LENGTH4(a || b) / DECFLOAT(3), 2);\n  SET i = ROUND('2' * DECFLOAT(x) / 3, 0);\n"
         "  SET m = ROUND('2' * DECFLOAT(x) / 3, 2);\n  SET i = ROUND(LENGTH4(a) / DECFLOAT(3), 0);\n"
         "  SET i = a || b;\n" +
         kRoutineEnd,
     ""},

    // NVL and DECODE whose first result is a string by its function's row (SUBSTR,
    // TRIM, UPPER) or by a record field's type convert a later number literal
    // to PL/SQL's text of it; a number field's NVL keeps its 0.
    {"StringFirstResultsConvertLaterNumbers", false,
     "CREATE PROCEDURE firsts(code VARCHAR2, kind CHAR) IS\n  TYPE pair IS RECORD (c VARCHAR2(10), n NUMBER);\n"
     "  rec pair;\n  s VARCHAR2(10);\nBEGIN\n  s := NVL(SUBSTR(code, 1, 2), 0);\n  s := NVL(TRIM(code), 0);\n"
     "  s := NVL(rec.c, 0);\n  s := DECODE(kind, 'A', UPPER(code), 0);\n  s := NVL(rec.n, 0);\nEND;\n/\n",
     routineHead("firsts", {"IN code VARCHAR2(4096)", "IN kind VARCHAR(254)"}) +
         "  DECLARE rec pair;\n  DECLARE s VARCHAR2(10);\n  SET s = NVL(SUBSTR4(code, 1, 2), '0');\n"
         "  SET s = NVL(TRIM(code), '0');\n  SET s = NVL(rec.c, '0');\n  SET s = DECODE(kind, 'A', UPPER(code), '0');\n"
         "  SET s = NVL(rec.n, 0);\n" +
         kRoutineEnd,
     "RECORD types cannot be declared within a program|2|2|TYPE <name> IS RECORD...|\n"},

    // Differences of DATEs told by a %ROWTYPE's field, a %TYPE anchored to a
    // column, a function whose row says DATE, a column of the table the query
    // reads and a cursor row's field are rounded into an integer; a DATE less a
    // number column is a DATE.
    {"DateDifferencesOfRowsAndColumnsRound", false,
     "CREATE TABLE orders (id NUMBER(10), created DATE, code VARCHAR2(10));\nCREATE PROCEDURE ages IS\n"
     "  r orders%ROWTYPE;\n  d orders.created%TYPE;\n  i PLS_INTEGER;\n  CURSOR cur IS SELECT created FROM orders;\n"
     "BEGIN\n  i := SYSDATE - r.created;\n  i := SYSDATE - d;\n  i := LAST_DAY(d) - d;\n"
     "  SELECT SYSDATE - created INTO i FROM orders WHERE id = 1;\n  FOR c IN cur LOOP\n    i := SYSDATE - c.created;\n"
     "  END LOOP;\n  i := SYSDATE - r.id;\nEND;\n/\n",
     routineHead("ages", {}) +
         "  DECLARE r ANCHOR TO ROW orders;\n  DECLARE d ANCHOR TO orders.created;\n  DECLARE i INTEGER;\n"
         "  DECLARE cur CURSOR CONSTANT (CURSOR FOR SELECT created FROM orders);\n"
         "  SET i = ROUND(SYSDATE - r.created, 0);\n  SET i = ROUND(SYSDATE - d, 0);\n"
         "  SET i = ROUND(LAST_DAY(d) - d, 0);\n" +
         kNoRowGuard + "  SELECT ROUND(SYSDATE - created, 0) INTO i FROM orders WHERE id = 1;\n  END;\n" +
         cursorLoop("", "cur", "c", "SYSZULINTERNAL_00000001", "  SET i = ROUND(SYSDATE - c.created, 0);\n") +
         "  SET i = SYSDATE - r.id;\n" + kRoutineEnd,
     "CREATE TABLE not supported|2|1|CREATE TABLE...|\n"},

    // SQLCODE in parentheses, or as NVL's first argument, compared with an error
    // number is recorded as SQLCODE alone is; with 0, or inside another
    // function, it is not.
    {"SqlcodeThroughGroupsAndNvlIsRecorded", false,
     "CREATE PROCEDURE drop_it IS\nBEGIN\n  EXECUTE IMMEDIATE 'DROP TABLE t';\nEXCEPTION WHEN OTHERS THEN\n"
     "  IF (SQLCODE) = -942 THEN NULL; END IF;\n  IF NVL(SQLCODE, 0) = -942 THEN NULL; END IF;\n"
     "  IF -942 = ((SQLCODE)) THEN NULL; END IF;\n  IF NVL(SQLCODE, 0) = 0 THEN NULL; END IF;\n"
     "  IF ABS(SQLCODE) = 942 THEN NULL; END IF;\nEND;\n/\n",
     routineHead("drop_it", {}) + kErrorVariables +
         exitHandler("SQLEXCEPTION",
                     emptyIfs({"(SYSZULINTERNAL_SQLCODE) = - 942", "NVL(SYSZULINTERNAL_SQLCODE, 0) = - 942",
                               "- 942 =((SYSZULINTERNAL_SQLCODE))", "NVL(SYSZULINTERNAL_SQLCODE, 0) = 0",
                               "ABS(SYSZULINTERNAL_SQLCODE) = 942"})) +
         dynamicBlock("DROP TABLE t", "  EXECUTE IMMEDIATE SYSZULINTERNAL_STMT_TEXT;\n") + kRoutineEnd,
     "SQLCODE compared with an error number not supported|2|5|SQLCODE|SQLCODE\n"
     "SQLCODE compared with an error number not supported|2|6|SQLCODE|SQLCODE\n"
     "SQLCODE compared with an error number not supported|2|7|SQLCODE|SQLCODE\n"},
};

TEST(TranslateTypes, WholeTranslations) { expectSoundCases(kCases); }

}  // namespace
