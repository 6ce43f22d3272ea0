// The order of || among the arithmetic operators. PL/SQL ranks || with
// binary + and -, below * and /; the target ranks it with * and /, above
// + and -; both group each level from the left, and both apply the signs
// and ** first. So an operand of || that PL/SQL groups by + or - on its
// left (n + 1 || ' rows'), or by * or / on its right ('x' || n * 2), takes
// parentheses; every other pair of these operators groups alike in both
// (a || b + c, a * b || c, -n || c, a || b || c) and is written as it
// stands.
#include <algorithm>
#include <vector>

#include "expression_tree.h"
#include "plsql_parser.hpp"
#include "rewrite_internal.h"

using namespace rewrite;

namespace {

bool isOp(const expr::Tree& tree, int node, expr::Op a, expr::Op b) {
  const expr::Node& n = tree[node];
  return n.kind == expr::Kind::BINARY && (n.op == a || n.op == b);
}

// The operands of the list's || that the target would group otherwise,
// as token ranges.
struct Span {
  uint32_t begin, end;
};
std::vector<Span> regroupedOperands(const expr::Tree& tree) {
  std::vector<Span> spans;
  for (int i = 0; i < tree.size(); ++i) {
    const expr::Node& n = tree[i];
    if (n.kind != expr::Kind::BINARY || n.op != expr::Op::CONCAT) continue;
    int left = n.child;
    int right = left >= 0 ? tree[left].next : -1;
    if (left >= 0 && isOp(tree, left, expr::Op::ADD, expr::Op::SUBTRACT))
      spans.push_back({tree[left].begin, tree[left].end});
    if (right >= 0 && isOp(tree, right, expr::Op::MULTIPLY, expr::Op::DIVIDE))
      spans.push_back({tree[right].begin, tree[right].end});
  }
  return spans;
}

}  // namespace

namespace rewrite {

void settleConcatOrder(astNodeToken* token, TransformState* state) {
  astNodeList* list = walkedList(token, state);
  // The whole list is settled at its first ||: the later ones of the same
  // list find it done. Settling again reads the parentheses written and
  // writes none.
  if (!list || state->concatSettled == list) return;
  state->concatSettled = list;
  expr::Tokens tokens;
  std::vector<astListCell*> cells;
  for (astListCell* c = list->head; c; c = c->next) {
    tokens.push_back(c->value);
    cells.push_back(c);
  }
  expr::Tree tree(tokens);
  std::vector<Span> spans = regroupedOperands(tree);
  if (spans.empty()) return;
  // "(" before the token at `begin`, ")" after the one before `end`; each
  // is put after a cell, so the cells held stay where they are. The head
  // takes its "(" last, by moving its token to a new cell after it.
  int line = token->line;
  int headOpenings = 0;
  for (const Span& span : spans) {
    listInsertAfterCell(list, cells[span.end - 1], makeToken(")", line))->value->parent = list;
    if (span.begin == 0)
      ++headOpenings;
    else
      listInsertAfterCell(list, cells[span.begin - 1], makeToken("(", line))->value->parent = list;
  }
  for (; headOpenings > 0; --headOpenings) {
    astListCell* head = list->head;
    listInsertAfterCell(list, head, head->value);
    head->value = makeToken("(", line);
    head->value->parent = list;
  }
}

}  // namespace rewrite
