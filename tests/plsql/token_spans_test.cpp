// The cells a call's or a group's inside is taken from: every value from a
// given cell on, without the list's last cell.
#include <gtest/gtest.h>

#include <string>

#include "parser_test_util.h"
#include "rewrite_internal.h"
#include "token_spans.h"

namespace {

struct Case {
  const char* text;  // the list, as made tokens
  int skip;          // cells passed over before the first value taken
  const char* inside;
};

std::string inside(const char* text, int skip) {
  ensureTestPool();
  astListCell* first = listCells(rewrite::madeTokens(text, 1));
  for (int k = 0; k < skip && first; ++k) first = first->next;
  astNodeList* values = spans::valuesBeforeLast(first);
  return values ? rewrite::spacedTokens(values) : "<none>";
}

TEST(TokenSpans, ValuesBeforeTheLastCell) {
  const Case cases[] = {
      {"c ( a , b + 1 )", 2, "a, b + 1"},
      {"c ( )", 2, "<none>"},
      {"( SELECT x FROM t )", 1, "SELECT x FROM t"},
      {"( )", 1, "<none>"},
      {"x", 0, "<none>"},
      {"x", 1, "<none>"},
      {"", 0, "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(inside(c.text, c.skip), c.inside) << c.text;
}

}  // namespace
