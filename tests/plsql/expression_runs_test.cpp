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

// A unit with one error on `line` near `near`, followed by a sound one that
// is translated.
struct OneError {
  const char* name;
  const char* unit;
  int line;
  const char* near;
  const char* lineText;    // the source line the error record holds
  const char* translated;  // the unit's records
};

// `shown` is vestrake's message, `recorded` the error record's.
void checkOneError(const OneError& c, const std::string& shown, const char* recorded) {
  Outcome r = runOn(c.name, std::string(c.unit) + "/\nBEGIN\n  y := 1;\nEND;\n");
  const std::string line = std::to_string(c.line);
  EXPECT_EQ(r.status, 5) << c.name;
  EXPECT_EQ(r.out, "") << c.name;
  EXPECT_EQ(r.err, "FILE:" + line + ": " + shown + "\n") << c.name;
  EXPECT_EQ(r.records, std::string("== statement records ==\n") + c.translated +
                           "[4]\nBEGIN\n  SET y = 1;\nEND@\n== error records ==\n" + recorded + "|0|" + line + "|" +
                           c.near + "|" + c.lineText + "\n== status 5 ==\n")
      << c.name;
}

struct Translated {
  const char* name;
  std::string statements, translated;
};

// An IF whose condition sets x to 2, as read and as translated.
Translated ifSetsX(const char* name, const std::string& condition) {
  return {name, "  IF " + condition + " THEN\n    x := 2;\n  END IF;\n",
          "\n  IF " + condition + " THEN\n  SET x = 2;\n  END IF;\n\n"};
}

}  // namespace

// Each statement stands in a block that declares x; the translation of the
// block holds the statement's.
TEST(VestrakeExpressionRuns, CaseExpressionsAsOperandsTranslate) {
  const Translated cases[] = {
      ifSetsX("if_left", "CASE WHEN x = 1 THEN 1 ELSE 0 END = 1"),
      ifSetsX("if_right", "1 = CASE x WHEN 1 THEN 1 ELSE 0 END"),
      {"elsif", "  IF x = 0 THEN\n    NULL;\n  ELSIF CASE WHEN x > 0 THEN 2 END > 1 THEN\n    x := 2;\n  END IF;\n",
       "\n  IF x = 0 THEN\n  BEGIN END; -- NULL;\n  ELSEIF CASE WHEN x > 0 THEN 2 END > 1 THEN\n  SET x = 2;\n"
       "  END IF;\n\n"},
      {"while", "  WHILE CASE WHEN x < 5 THEN 1 ELSE 0 END = 1 LOOP\n    x := x + 1;\n  END LOOP;\n",
       "\n  WHILE CASE WHEN x < 5 THEN 1 ELSE 0 END = 1 DO\n  SET x = x + 1;\n  END WHILE;\n\n"},
      {"exit_when", "  LOOP\n    x := x + 1;\n    EXIT WHEN CASE x WHEN 5 THEN 1 ELSE 0 END = 1;\n  END LOOP;\n",
       "\n  SYSZULINTERNAL_00000001: LOOP\n  SET x = x + 1;\n"
       "  IF CASE x WHEN 5 THEN 1 ELSE 0 END = 1 THEN LEAVE SYSZULINTERNAL_00000001; END IF;\n"
       "  END LOOP SYSZULINTERNAL_00000001;\n\n"},
      {"assign_left", "  x := CASE WHEN x = 1 THEN 1 ELSE 0 END + 1;\n",
       "  SET x = CASE WHEN x = 1 THEN 1 ELSE 0 END + 1;\n"},
      {"assign_right", "  x := 1 + CASE x WHEN 1 THEN 1 ELSE 0 END;\n",
       "  SET x = 1 + CASE x WHEN 1 THEN 1 ELSE 0 END;\n"},
      ifSetsX("nested", "CASE WHEN CASE x WHEN 1 THEN 2 END = 2 THEN 1 ELSE CASE x WHEN 3 THEN 4 END END = 1"),
      ifSetsX("parens", "(CASE WHEN x = 1 THEN 1 END) = 1 AND CASE x WHEN 2 THEN 0 ELSE 1 END = 1"),
      {"case_stmt",
       "  CASE\n    WHEN CASE x WHEN 1 THEN 2 END = 2 THEN x := 3;\n  END CASE;\n"
       "  CASE CASE x WHEN 3 THEN 4 END\n    WHEN 4 THEN x := 5;\n    ELSE NULL;\n  END CASE;\n",
       "\n  CASE \n  WHEN CASE x WHEN 1 THEN 2 END = 2 THEN\n  SET x = 3;\n  END CASE;\n\n"
       "\n  CASE CASE x WHEN 3 THEN 4 END\n  WHEN 4 THEN\n  SET x = 5;\n  ELSE \n  BEGIN END; -- NULL;\n"
       "  END CASE;\n\n"},
  };
  for (const auto& c : cases) {
    Outcome r = runOn(c.name, "DECLARE\n  x NUMBER := 1;\nBEGIN\n" + c.statements + "END;\n");
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out + r.err, "") << c.name;
    EXPECT_EQ(r.records, "== statement records ==\n[4]\nBEGIN\n  DECLARE x NUMBER DEFAULT 1;\n" + c.translated +
                             "END@\n== error records ==\n== status 0 ==\n")
        << c.name;
  }
}

// The statement without its ";" is left out, the statement that it ran into
// closes, and the next unit is translated.
TEST(VestrakeExpressionRuns, MissingSemicolonBeforeEndCostsOneError) {
  const OneError cases[] = {
      {"end_if", "BEGIN\n  IF x = 1 THEN\n    x := 2\n  END IF;\n  x := 3;\nEND;\n", 4, "END", "  END IF;",
       "[4]\nBEGIN\n\n  IF x = 1 THEN\n  END IF;\n\n  SET x = 3;\nEND@\n"},
      {"end_loop", "BEGIN\n  LOOP\n    x := x + 1\n  END LOOP;\n  x := 3;\nEND;\n", 4, "END", "  END LOOP;",
       "[4]\nBEGIN\n\n  LOOP\n  END LOOP;\n\n  SET x = 3;\nEND@\n"},
      {"end_case", "BEGIN\n  CASE x\n    WHEN 1 THEN x := 2\n  END CASE;\n  x := 3;\nEND;\n", 4, "END", "  END CASE;",
       "[4]\nBEGIN\n\n  CASE x\n  WHEN 1 THEN\n  END CASE;\n\n  SET x = 3;\nEND@\n"},
      {"end_block", "BEGIN\n  x := CASE WHEN x = 1 THEN 2 END\nEND;\n", 3, "END", "END;", "[4]\nBEGIN\nEND@\n"},
      {"end_proc",
       "CREATE PROCEDURE p(x IN OUT NUMBER) AS\nBEGIN\n  IF x = 1 THEN\n    UPDATE t SET a = 1\n  END IF;\n"
       "  x := 3;\nEND;\n",
       5, "END", "  END IF;",
       "[1]\nCREATE PROCEDURE p(\nINOUT x NUMBER) SPECIFIC p\nLANGUAGE SQL\n  SYSZULINTERNAL_BLOCK: BEGIN\n\n"
       "  IF x = 1 THEN\n  END IF;\n\n  SET x = 3;\n  END@\n\n\n"},
  };
  for (const OneError& c : cases)
    checkOneError(c, "syntax error near 'END': unexpected END, expecting ';'",
                  "syntax error, unexpected T_END, expecting ';'");
}

// A value whose ";" is missing before ELSE, ELSIF, a CASE statement's WHEN
// or the block's EXCEPTION takes in the statement's words up to the next
// ";": THEN, WHEN and ELSE outside a CASE make it a malformed expression,
// and the unit is not written.
TEST(VestrakeExpressionRuns, MissingSemicolonBeforeElseOrHandlerIsMalformed) {
  const OneError cases[] = {
      {"else", "BEGIN\n  IF x = 1 THEN\n    x := 2\n  ELSE\n    x := 3;\n  END IF;\nEND;\n", 4, "ELSE", "  ELSE", ""},
      {"elsif", "BEGIN\n  IF x = 1 THEN\n    x := 2\n  ELSIF x = 2 THEN\n    x := 3;\n  END IF;\nEND;\n", 4, "THEN",
       "  ELSIF x = 2 THEN", ""},
      {"when", "BEGIN\n  CASE x\n    WHEN 1 THEN x := 2\n    WHEN 2 THEN x := 3;\n  END CASE;\nEND;\n", 4, "WHEN",
       "    WHEN 2 THEN x := 3;", ""},
      {"handler", "BEGIN\n  x := 1\nEXCEPTION\n  WHEN OTHERS THEN NULL;\nEND;\n", 4, "WHEN", "  WHEN OTHERS THEN NULL;",
       ""},
  };
  for (const OneError& c : cases)
    checkOneError(c, std::string("Malformed expression near '") + c.near + "'", "Malformed expression");
}

// SQL and DDL outside a body may name a column END: only the block's own
// statement ends there.
TEST(VestrakeExpressionRuns, EndNamesAColumnOutsideBodies) {
  Outcome r = runOn("column",
                    "ALTER TABLE t ADD end NUMBER;\nUPDATE t SET end = 1;\nBEGIN\n  x := 1\nEND;\n/\n"
                    "CREATE VIEW v AS SELECT a, end FROM t;\n");
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "FILE:1: ALTER TABLE not supported\nFILE:5: syntax error near 'END': unexpected END, expecting ';'\n"
            "FILE:7: CREATE VIEW not supported\n");
  EXPECT_EQ(r.records,
            "== statement records ==\n[0]\nUPDATE t SET end = 1@\n[4]\nBEGIN\nEND@\n== error records ==\n"
            "syntax error, unexpected T_END, expecting ';'|0|5|END|END;\n"
            "ALTER TABLE not supported|2|1|ALTER TABLE...|\nCREATE VIEW not supported|2|7|CREATE VIEW...|\n"
            "== status 5 ==\n");
}
