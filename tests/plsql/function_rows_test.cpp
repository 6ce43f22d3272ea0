// The data of the function table, tested row by row: every row that tells
// a scale, a result type or a fact, and every RECORDED row, is called in a case made from the row
// (with a number of a fraction, an integer, a string, beside a TIMESTAMP
// and a row's LOB locator), through the whole translation; the statements
// the case becomes, its records and the type of the call (of a number and
// of a string argument) are compared with golden/function_rows.txt. A
// change to a row's scale, type or fact changes what the row's case
// becomes, and fails the test until the golden page is written again:
//   QEN_WRITE_FUNCTION_ROWS=1 plsql_function_rows_test
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expression_value.h"
#include "functions.h"
#include "records_text.h"
#include "rewrite_internal.h"

namespace {

using namespace translate_test;

bool tested(const BuiltinFunction& row) {
  return row.scale != ResultScale::UNTOLD || row.type != ResultType::UNTOLD || row.facts != 0 ||
         row.outcome == FunctionOutcome::RECORDED;
}

// The arguments a call of the row takes in its case: enough for the row's
// first result (DECODE's third).
std::string arguments(const BuiltinFunction& row, const std::string& value) {
  int count = 1;
  while (count < 4 && firstResultIndex(row, count) < 0) ++count;
  std::string text;
  for (int k = 0; k < count; ++k) text += (k ? ", " : "") + value;
  return text;
}

// The row as an expression over `value`: a value alone, a call, an
// operator between two such values; empty for an operator of no value.
std::string use(const BuiltinFunction& row, const std::string& value) {
  std::string name = row.name;
  if (row.kind == FunctionKind::VALUE) return name;
  if (row.kind != FunctionKind::OPERATOR) return name + "(" + arguments(row, value) + ")";
  std::string op = name.substr(0, name.find(' '));
  if (op == "IS") return value + " IS NULL";
  if (op == "BETWEEN") return value + " BETWEEN " + value + " AND " + value;
  if (op == "IN") return value + " IN (" + value + ")";
  if (op == "EXISTS" || op == "PRIOR" || op == "(+)") return "";
  return value + " " + op + " " + value;
}

// The case of a row: a procedure that stores the row's value of a number
// of a fraction and of an integer into an integer, takes NVL of its value
// of a string, its difference from a TIMESTAMP and from itself, and calls a
// routine with a row's LOB locator first.
std::string caseOf(const BuiltinFunction& row) {
  std::string body;
  if (row.kind == FunctionKind::ROUTINE)
    body = "  SELECT doc INTO l FROM docs WHERE id = 1 FOR UPDATE;\n  " + std::string(row.name) + "(l, n);\n";
  std::string fraction = use(row, "f"), integer = use(row, "n"), string = use(row, "s");
  if (!fraction.empty()) {
    body += "  i := " + fraction + ";\n  i := " + integer + ";\n  v := NVL(" + string + ", 0);\n";
    body += "  x := " + fraction + " - t;\n  i := " + fraction + " - " + fraction + ";\n";
  }
  return "CREATE PROCEDURE row_case(f NUMBER, n INTEGER, s VARCHAR2, t TIMESTAMP) IS\n"
         "  i PLS_INTEGER;\n  v VARCHAR2(100);\n  x NUMBER;\n  l CLOB;\nBEGIN\n" + body + "  NULL;\nEND;\n/\n";
}

// The types of the row's expression over a number and over a string
// literal, read by the scanner and the parser as values of assignments.
std::string typesOf(const BuiltinFunction& row) {
  std::string number = use(row, "1.5");
  if (number.empty()) return "-";
  return expression_test::typeOf(number) + " " + expression_test::typeOf(use(row, "'a'"));
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a row's case becomes: its statements but the lines every case
// shares at its start and end, its records, the types of its call.
std::string outcome(const BuiltinFunction& row, const std::vector<std::string>& shared) {
  TranslateResult r = translateRun(caseOf(row).c_str(), false);
  std::vector<std::string> lines = linesOf(recordsText(r));
  size_t begin = 0, end = lines.size();
  while (begin < end && begin < shared.size() && lines[begin] == shared[begin]) ++begin;
  for (size_t tail = shared.size(); end > begin && tail > begin && lines[end - 1] == shared[tail - 1]; --tail) --end;
  std::string text = "== " + std::string(row.name) + "\n";
  for (size_t k = begin; k < end; ++k) text += lines[k] + "\n";
  return text + errorsText(r) + "type: " + typesOf(row) + "\n";
}

TEST(FunctionRows, EachRowOfAScaleTypeFactOrRecordKeepsItsCase) {
  ensureTestPool();
  BuiltinFunction none{"NO_SUCH_ROW", FunctionKind::ROUTINE, ResultScale::UNTOLD, ResultType::UNTOLD,
                       FunctionOutcome::SAME, FunctionRule::NONE, FindingId::UNTRANSLATED, 0, ""};
  std::vector<std::string> shared = linesOf(recordsText(translateRun(caseOf(none).c_str(), false)));
  std::string page;
  int rows = 0;
  for (int i = 0; i < kBuiltinFunctionCount; ++i)
    if (tested(kBuiltinFunctions[i])) page += outcome(kBuiltinFunctions[i], shared), ++rows;
  EXPECT_GT(rows, 150);
  std::string path = std::string(QEN_SOURCE_DIR) + "/tests/plsql/golden/function_rows.txt";
  if (std::getenv("QEN_WRITE_FUNCTION_ROWS")) {
    std::ofstream(path, std::ios::binary) << page;
    return;
  }
  std::stringstream golden;
  golden << std::ifstream(path, std::ios::binary).rdbuf();
  // Compared row by row, so that a failure names the row.
  std::vector<std::string> expected = linesOf(golden.str()), actual = linesOf(page);
  std::string row;
  for (size_t k = 0; k < expected.size() || k < actual.size(); ++k) {
    std::string want = k < expected.size() ? expected[k] : "", got = k < actual.size() ? actual[k] : "";
    if (got.rfind("== ", 0) == 0) row = got;
    ASSERT_EQ(got, want) << "in the case of " << row << ", line " << k + 1;
  }
}

}  // namespace
