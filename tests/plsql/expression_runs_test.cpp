// Expressions read whole where the parser takes them as a run of tokens:
// a CASE expression may stand as an operand anywhere in a condition or a
// value (its own THEN, WHEN and ELSE do not end the condition), and an END
// that closes no CASE ends the run, so a statement whose ";" is missing
// before END IF, END LOOP, END CASE or END costs one syntax error there and
// the rest of the source is read. vestrake as a process gives the status and
// the findings; the records tool gives the translation's exact text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "vst_subprocess.h"

namespace {

std::string tmpPath(const std::string& name) { return std::string(QEN_TEST_TMP_DIR) + "/expression_runs_" + name; }

struct Case {
  const char* name;
  const char* source;
  const char* err;  // vestrake's standard error, "FILE" standing for the file
  const char* records;  // the records tool's output: the translation, its error records, the status
};

// vestrake -i over the source (status, output, findings), then the records
// of the same file.
void check(const Case& c, int status) {
  std::string path = tmpPath(std::string(c.name) + ".pls");
  std::ofstream(path, std::ios::binary) << c.source;
  ProcessResult run = runProcess(VESTRAKE_PATH, {"-i", path}, {}, {"CROSS_DEBUG_PARSER", "VESTRAKE_POOL_LIMIT"});
  std::string err = c.err;
  for (size_t at = err.find("FILE"); at != std::string::npos; at = err.find("FILE", at + path.size()))
    err.replace(at, 4, path);
  EXPECT_EQ(run.status, status) << c.name;
  EXPECT_EQ(run.out, "") << c.name;
  EXPECT_EQ(run.err, err) << c.name;
  EXPECT_EQ(runProcess(PLSQL_RECORDS_PATH, {path}).out, c.records) << c.name;
}

}  // namespace

TEST(VestrakeExpressionRuns, CaseExpressionsAsOperandsTranslate) {
  const Case cases[] = {
      {"if_left",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  IF CASE WHEN x = 1 THEN 1 ELSE 0 END = 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "\n"
       "  IF CASE WHEN x = 1 THEN 1 ELSE 0 END = 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"if_right",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  IF 1 = CASE x WHEN 1 THEN 1 ELSE 0 END THEN\n"
       "    x := 2;\n"
       "  END IF;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "\n"
       "  IF 1 = CASE x WHEN 1 THEN 1 ELSE 0 END THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"elsif",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  IF x = 0 THEN\n"
       "    NULL;\n"
       "  ELSIF CASE WHEN x > 0 THEN 2 END > 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "\n"
       "  IF x = 0 THEN\n"
       "  BEGIN END; -- NULL;\n"
       "  ELSEIF CASE WHEN x > 0 THEN 2 END > 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"while",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  WHILE CASE WHEN x < 5 THEN 1 ELSE 0 END = 1 LOOP\n"
       "    x := x + 1;\n"
       "  END LOOP;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "\n"
       "  WHILE CASE WHEN x < 5 THEN 1 ELSE 0 END = 1 DO\n"
       "  SET x = x + 1;\n"
       "  END WHILE;\n"
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"exit_when",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  LOOP\n"
       "    x := x + 1;\n"
       "    EXIT WHEN CASE x WHEN 5 THEN 1 ELSE 0 END = 1;\n"
       "  END LOOP;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "\n"
       "  SYSZULINTERNAL_00000001: LOOP\n"
       "  SET x = x + 1;\n"
       "  IF CASE x WHEN 5 THEN 1 ELSE 0 END = 1 THEN LEAVE SYSZULINTERNAL_00000001; END IF;\n"
       "  END LOOP SYSZULINTERNAL_00000001;\n"
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"assign_left",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  x := CASE WHEN x = 1 THEN 1 ELSE 0 END + 1;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "  SET x = CASE WHEN x = 1 THEN 1 ELSE 0 END + 1;\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"assign_right",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  x := 1 + CASE x WHEN 1 THEN 1 ELSE 0 END;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "  SET x = 1 + CASE x WHEN 1 THEN 1 ELSE 0 END;\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"nested",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  IF CASE WHEN CASE x WHEN 1 THEN 2 END = 2 THEN 1 ELSE CASE x WHEN 3 THEN 4 END END = 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "\n"
       "  IF CASE WHEN CASE x WHEN 1 THEN 2 END = 2 THEN 1 ELSE CASE x WHEN 3 THEN 4 END END = 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"parens",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  IF (CASE WHEN x = 1 THEN 1 END) = 1 AND CASE x WHEN 2 THEN 0 ELSE 1 END = 1 THEN\n"
       "    x := 2;\n"
       "  END IF;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
       "\n"
       "  IF (CASE WHEN x = 1 THEN 1 END) = 1 AND CASE x WHEN 2 THEN 0 ELSE 1 END = 1 THEN\n"
       "  SET x = 2;\n"
       "  END IF;\n"
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
      {"case_stmt",
       "DECLARE\n"
       "  x NUMBER := 1;\n"
       "BEGIN\n"
       "  CASE\n"
       "    WHEN CASE x WHEN 1 THEN 2 END = 2 THEN x := 3;\n"
       "  END CASE;\n"
       "  CASE CASE x WHEN 3 THEN 4 END\n"
       "    WHEN 4 THEN x := 5;\n"
       "    ELSE NULL;\n"
       "  END CASE;\n"
       "END;\n",
       "",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "  DECLARE x NUMBER DEFAULT 1;\n"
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
       "\n"
       "END@\n"
       "== error records ==\n"
       "== status 0 ==\n"},
  };
  for (const Case& c : cases) check(c, 0);
}

// The statement without its ";" is left out, the statement that it ran into
// closes, and the next unit is translated.
TEST(VestrakeExpressionRuns, MissingSemicolonBeforeEndCostsOneError) {
  const Case cases[] = {
      {"end_if",
       "BEGIN\n"
       "  IF x = 1 THEN\n"
       "    x := 2\n"
       "  END IF;\n"
       "  x := 3;\n"
       "END;\n"
       "/\n"
       "BEGIN\n"
       "  y := 1;\n"
       "END;\n",
       "FILE:4: syntax error near 'END': unexpected END, expecting ';'\n",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "\n"
       "  IF x = 1 THEN\n"
       "  END IF;\n"
       "\n"
       "  SET x = 3;\n"
       "END@\n"
       "[4]\n"
       "BEGIN\n"
       "  SET y = 1;\n"
       "END@\n"
       "== error records ==\n"
       "syntax error, unexpected T_END, expecting ';'|0|4|END|  END IF;\n"
       "== status 5 ==\n"},
      {"end_loop",
       "BEGIN\n"
       "  LOOP\n"
       "    x := x + 1\n"
       "  END LOOP;\n"
       "  x := 3;\n"
       "END;\n"
       "/\n"
       "BEGIN\n"
       "  y := 1;\n"
       "END;\n",
       "FILE:4: syntax error near 'END': unexpected END, expecting ';'\n",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "\n"
       "  LOOP\n"
       "  END LOOP;\n"
       "\n"
       "  SET x = 3;\n"
       "END@\n"
       "[4]\n"
       "BEGIN\n"
       "  SET y = 1;\n"
       "END@\n"
       "== error records ==\n"
       "syntax error, unexpected T_END, expecting ';'|0|4|END|  END LOOP;\n"
       "== status 5 ==\n"},
      {"end_case",
       "BEGIN\n"
       "  CASE x\n"
       "    WHEN 1 THEN x := 2\n"
       "  END CASE;\n"
       "  x := 3;\n"
       "END;\n"
       "/\n"
       "BEGIN\n"
       "  y := 1;\n"
       "END;\n",
       "FILE:4: syntax error near 'END': unexpected END, expecting ';'\n",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "\n"
       "  CASE x\n"
       "  WHEN 1 THEN\n"
       "  END CASE;\n"
       "\n"
       "  SET x = 3;\n"
       "END@\n"
       "[4]\n"
       "BEGIN\n"
       "  SET y = 1;\n"
       "END@\n"
       "== error records ==\n"
       "syntax error, unexpected T_END, expecting ';'|0|4|END|  END CASE;\n"
       "== status 5 ==\n"},
      {"end_block",
       "BEGIN\n"
       "  x := CASE WHEN x = 1 THEN 2 END\n"
       "END;\n"
       "/\n"
       "BEGIN\n"
       "  y := 1;\n"
       "END;\n",
       "FILE:3: syntax error near 'END': unexpected END, expecting ';'\n",
       "== statement records ==\n"
       "[4]\n"
       "BEGIN\n"
       "END@\n"
       "[4]\n"
       "BEGIN\n"
       "  SET y = 1;\n"
       "END@\n"
       "== error records ==\n"
       "syntax error, unexpected T_END, expecting ';'|0|3|END|END;\n"
       "== status 5 ==\n"},
      {"end_proc",
       "CREATE PROCEDURE p(x IN OUT NUMBER) AS\n"
       "BEGIN\n"
       "  IF x = 1 THEN\n"
       "    UPDATE t SET a = 1\n"
       "  END IF;\n"
       "  x := 3;\n"
       "END;\n"
       "/\n"
       "BEGIN\n"
       "  y := 1;\n"
       "END;\n",
       "FILE:5: syntax error near 'END': unexpected END, expecting ';'\n",
       "== statement records ==\n"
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
       "\n"
       "[4]\n"
       "BEGIN\n"
       "  SET y = 1;\n"
       "END@\n"
       "== error records ==\n"
       "syntax error, unexpected T_END, expecting ';'|0|5|END|  END IF;\n"
       "== status 5 ==\n"},
  };
  for (const Case& c : cases) check(c, 5);
}
