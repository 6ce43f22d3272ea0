// Expressions read whole where the parser takes them as a run of tokens:
// a CASE expression may stand as an operand anywhere in a condition or a
// value (its own THEN, WHEN and ELSE do not end the condition), and in a
// body an END that closes no CASE ends the run, so a statement whose ";" is
// missing before END IF, END LOOP, END CASE or END costs one syntax error
// there and the rest of the source is read; missing before ELSE, ELSIF,
// WHEN or EXCEPTION, it makes a malformed expression. vestrake as a process
// gives the status and the findings; the records tool the translation.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "vst_subprocess.h"

namespace {

struct Outcome {
  int status;
  std::string out, err;  // vestrake's; "FILE" stands for the file in err
  std::string records;   // the records tool's output over the same file
};

Outcome runOn(const std::string& name, const std::string& source) {
  std::string path = std::string(QEN_TEST_TMP_DIR) + "/expression_runs_" + name + ".pls";
  std::ofstream(path, std::ios::binary) << source;
  ProcessResult r = runProcess(VESTRAKE_PATH, {"-i", path}, {}, {"CROSS_DEBUG_PARSER", "VESTRAKE_POOL_LIMIT"});
  for (size_t at = r.err.find(path); at != std::string::npos; at = r.err.find(path, at + 4))
    r.err.replace(at, path.size(), "FILE");
  return {r.status, r.out, r.err, runProcess(PLSQL_RECORDS_PATH, {path}).out};
}

// A unit with one error, followed by a sound one that is translated.
struct OneError {
  const char* name;
  const char* unit;
  const char* err;
  const char* translated;  // the unit's records
  const char* record;      // its one error record
};

void checkOneError(const OneError& c) {
  Outcome r = runOn(c.name, std::string(c.unit) + "/\nBEGIN\n  y := 1;\nEND;\n");
  EXPECT_EQ(r.status, 5) << c.name;
  EXPECT_EQ(r.out, "") << c.name;
  EXPECT_EQ(r.err, c.err) << c.name;
  EXPECT_EQ(r.records, std::string("== statement records ==\n") + c.translated +
                           "[4]\nBEGIN\n  SET y = 1;\nEND@\n== error records ==\n" + c.record + "== status 5 ==\n")
      << c.name;
}

}  // namespace

// Each statement stands in a block that declares x; the translation of the
// block holds the statement's.
TEST(VestrakeExpressionRuns, CaseExpressionsAsOperandsTranslate) {
  const struct {
    const char* name;
    const char* statements;
    const char* translated;
  } cases[] = {
      {"if_left",
       "  IF CASE WHEN x = 1 THEN 1 ELSE 0 END = 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n",
       "\n"
       "  IF CASE WHEN x = 1 THEN 1 ELSE 0 END = 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"},
      {"if_right",
       "  IF 1 = CASE x WHEN 1 THEN 1 ELSE 0 END THEN\n"
       "    x := 2;\n"
       "  END IF;\n",
       "\n"
       "  IF 1 = CASE x WHEN 1 THEN 1 ELSE 0 END THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"},
      {"elsif",
       "  IF x = 0 THEN\n"
       "    NULL;\n"
       "  ELSIF CASE WHEN x > 0 THEN 2 END > 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n",
       "\n"
       "  IF x = 0 THEN\n"
       "  BEGIN END; -- NULL;\n"
       "  ELSEIF CASE WHEN x > 0 THEN 2 END > 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"},
      {"while",
       "  WHILE CASE WHEN x < 5 THEN 1 ELSE 0 END = 1 LOOP\n"
       "    x := x + 1;\n"
       "  END LOOP;\n",
       "\n"
       "  WHILE CASE WHEN x < 5 THEN 1 ELSE 0 END = 1 DO\n"
       "  SET x = x + 1;\n"
       "  END WHILE;\n"
       "\n"},
      {"exit_when",
       "  LOOP\n"
       "    x := x + 1;\n"
       "    EXIT WHEN CASE x WHEN 5 THEN 1 ELSE 0 END = 1;\n"
       "  END LOOP;\n",
       "\n"
       "  SYSZULINTERNAL_00000001: LOOP\n"
       "  SET x = x + 1;\n"
       "  IF CASE x WHEN 5 THEN 1 ELSE 0 END = 1 THEN LEAVE SYSZULINTERNAL_00000001; END IF;\n"
       "  END LOOP SYSZULINTERNAL_00000001;\n"
       "\n"},
      {"assign_left", "  x := CASE WHEN x = 1 THEN 1 ELSE 0 END + 1;\n",
       "  SET x = CASE WHEN x = 1 THEN 1 ELSE 0 END + 1;\n"},
      {"assign_right", "  x := 1 + CASE x WHEN 1 THEN 1 ELSE 0 END;\n",
       "  SET x = 1 + CASE x WHEN 1 THEN 1 ELSE 0 END;\n"},
      {"nested",
       "  IF CASE WHEN CASE x WHEN 1 THEN 2 END = 2 THEN 1 ELSE CASE x WHEN 3 THEN 4 END END = 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n",
       "\n"
       "  IF CASE WHEN CASE x WHEN 1 THEN 2 END = 2 THEN 1 ELSE CASE x WHEN 3 THEN 4 END END = 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"},
      {"parens",
       "  IF (CASE WHEN x = 1 THEN 1 END) = 1 AND CASE x WHEN 2 THEN 0 ELSE 1 END = 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n",
       "\n"
       "  IF (CASE WHEN x = 1 THEN 1 END) = 1 AND CASE x WHEN 2 THEN 0 ELSE 1 END = 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"},
      {"case_stmt",
       "  CASE\n"
       "    WHEN CASE x WHEN 1 THEN 2 END = 2 THEN x := 3;\n"
       "  END CASE;\n"
       "  CASE CASE x WHEN 3 THEN 4 END\n"
       "    WHEN 4 THEN x := 5;\n"
       "    ELSE NULL;\n"
       "  END CASE;\n",
       "\n"
       "  CASE \n"
       "  WHEN CASE x WHEN 1 THEN 2 END = 2 THEN\n"
       "  SET x = 3;\n"
       "  END CASE;\n"
       "\n"
       "\n"
       "  CASE CASE x WHEN 3 THEN 4 END\n"
       "  WHEN 4 THEN\n"
       "  SET x = 5;\n"
       "  ELSE \n"
       "  BEGIN END; -- NULL;\n"
       "  END CASE;\n"
       "\n"},
  };
  for (const auto& c : cases) {
    Outcome r = runOn(c.name, std::string("DECLARE\n  x NUMBER := 1;\nBEGIN\n") + c.statements + "END;\n");
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out + r.err, "") << c.name;
    EXPECT_EQ(r.records, std::string("== statement records ==\n[4]\nBEGIN\n  DECLARE x NUMBER DEFAULT 1;\n") +
                             c.translated + "END@\n== error records ==\n== status 0 ==\n")
        << c.name;
  }
}

// The statement without its ";" is left out, the statement that it ran into
// closes, and the next unit is translated.
TEST(VestrakeExpressionRuns, MissingSemicolonBeforeEndCostsOneError) {
  const OneError cases[] = {
      {"end_if",
       "BEGIN\n"
       "  IF x = 1 THEN\n"
       "    x := 2\n"
       "  END IF;\n"
       "  x := 3;\n"
       "END;\n",
       "FILE:4: syntax error near 'END': unexpected END, expecting ';'\n",
       "[4]\n"
       "BEGIN\n"
       "\n"
       "  IF x = 1 THEN\n"
       "  END IF;\n"
       "\n"
       "  SET x = 3;\n"
       "END@\n",
       "syntax error, unexpected T_END, expecting ';'|0|4|END|  END IF;\n"},
      {"end_loop",
       "BEGIN\n"
       "  LOOP\n"
       "    x := x + 1\n"
       "  END LOOP;\n"
       "  x := 3;\n"
       "END;\n",
       "FILE:4: syntax error near 'END': unexpected END, expecting ';'\n",
       "[4]\n"
       "BEGIN\n"
       "\n"
       "  LOOP\n"
       "  END LOOP;\n"
       "\n"
       "  SET x = 3;\n"
       "END@\n",
       "syntax error, unexpected T_END, expecting ';'|0|4|END|  END LOOP;\n"},
      {"end_case",
       "BEGIN\n"
       "  CASE x\n"
       "    WHEN 1 THEN x := 2\n"
       "  END CASE;\n"
       "  x := 3;\n"
       "END;\n",
       "FILE:4: syntax error near 'END': unexpected END, expecting ';'\n",
       "[4]\n"
       "BEGIN\n"
       "\n"
       "  CASE x\n"
       "  WHEN 1 THEN\n"
       "  END CASE;\n"
       "\n"
       "  SET x = 3;\n"
       "END@\n",
       "syntax error, unexpected T_END, expecting ';'|0|4|END|  END CASE;\n"},
      {"end_block",
       "BEGIN\n"
       "  x := CASE WHEN x = 1 THEN 2 END\n"
       "END;\n",
       "FILE:3: syntax error near 'END': unexpected END, expecting ';'\n",
       "[4]\n"
       "BEGIN\n"
       "END@\n",
       "syntax error, unexpected T_END, expecting ';'|0|3|END|END;\n"},
      {"end_proc",
       "CREATE PROCEDURE p(x IN OUT NUMBER) AS\n"
       "BEGIN\n"
       "  IF x = 1 THEN\n"
       "    UPDATE t SET a = 1\n"
       "  END IF;\n"
       "  x := 3;\n"
       "END;\n",
       "FILE:5: syntax error near 'END': unexpected END, expecting ';'\n",
       "[1]\n"
       "CREATE PROCEDURE p(\n"
       "INOUT x NUMBER) SPECIFIC p\n"
       "LANGUAGE SQL\n"
       "  SYSZULINTERNAL_BLOCK: BEGIN\n"
       "\n"
       "  IF x = 1 THEN\n"
       "  END IF;\n"
       "\n"
       "  SET x = 3;\n"
       "  END@\n"
       "\n"
       "\n",
       "syntax error, unexpected T_END, expecting ';'|0|5|END|  END IF;\n"},
  };
  for (const OneError& c : cases) checkOneError(c);
}

// A value whose ";" is missing before ELSE, ELSIF, a CASE statement's WHEN
// or the block's EXCEPTION takes in the statement's words up to the next
// ";": THEN, WHEN and ELSE outside a CASE make it a malformed expression.
TEST(VestrakeExpressionRuns, MissingSemicolonBeforeElseOrHandlerIsMalformed) {
  const OneError cases[] = {
      {"else",
       "BEGIN\n"
       "  IF x = 1 THEN\n"
       "    x := 2\n"
       "  ELSE\n"
       "    x := 3;\n"
       "  END IF;\n"
       "END;\n",
       "FILE:4: Malformed expression near 'ELSE'\n",
       "",  // the unit is not written
       "Malformed expression|0|4|ELSE|  ELSE\n"},
      {"elsif",
       "BEGIN\n"
       "  IF x = 1 THEN\n"
       "    x := 2\n"
       "  ELSIF x = 2 THEN\n"
       "    x := 3;\n"
       "  END IF;\n"
       "END;\n",
       "FILE:4: Malformed expression near 'THEN'\n",
       "",  // the unit is not written
       "Malformed expression|0|4|THEN|  ELSIF x = 2 THEN\n"},
      {"when",
       "BEGIN\n"
       "  CASE x\n"
       "    WHEN 1 THEN x := 2\n"
       "    WHEN 2 THEN x := 3;\n"
       "  END CASE;\n"
       "END;\n",
       "FILE:4: Malformed expression near 'WHEN'\n",
       "",  // the unit is not written
       "Malformed expression|0|4|WHEN|    WHEN 2 THEN x := 3;\n"},
      {"handler",
       "BEGIN\n"
       "  x := 1\n"
       "EXCEPTION\n"
       "  WHEN OTHERS THEN NULL;\n"
       "END;\n",
       "FILE:4: Malformed expression near 'WHEN'\n",
       "",  // the unit is not written
       "Malformed expression|0|4|WHEN|  WHEN OTHERS THEN NULL;\n"},
  };
  for (const OneError& c : cases) checkOneError(c);
}

// SQL and DDL outside a body may name a column END: only the block's own
// statement ends there.
TEST(VestrakeExpressionRuns, EndNamesAColumnOutsideBodies) {
  Outcome r = runOn("column",
                    "ALTER TABLE t ADD end NUMBER;\n"
                    "UPDATE t SET end = 1;\n"
                    "BEGIN\n"
                    "  x := 1\n"
                    "END;\n"
                    "/\n"
                    "CREATE VIEW v AS SELECT a, end FROM t;\n");
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "FILE:1: ALTER TABLE not supported\n"
            "FILE:5: syntax error near 'END': unexpected END, expecting ';'\n"
            "FILE:7: CREATE VIEW not supported\n");
  EXPECT_EQ(r.records,
            "== statement records ==\n"
            "[0]\n"
            "UPDATE t SET end = 1@\n"
            "[4]\n"
            "BEGIN\n"
            "END@\n"
            "== error records ==\n"
            "syntax error, unexpected T_END, expecting ';'|0|5|END|END;\n"
            "ALTER TABLE not supported|2|1|ALTER TABLE...|\n"
            "CREATE VIEW not supported|2|7|CREATE VIEW...|\n"
            "== status 5 ==\n");
}
