// The set operators of a query. PL/SQL applies UNION, UNION ALL, INTERSECT
// and MINUS of one level left to right; the target applies INTERSECT before
// the others. An INTERSECT that follows another set operator of its level
// takes the parentheses that keep PL/SQL's order around what stands before
// it; where they cannot be written, it is recorded.
#include <vector>

#include "expression_tree.h"
#include "plsql_parser.hpp"
#include "rewrite_internal.h"
#include "token_spans.h"

using namespace rewrite;

namespace {

enum class SetOperator { NONE, INTERSECT, OTHER };

SetOperator setOperatorOf(const char* text) {
  if (!text) return SetOperator::NONE;
  if (equalsIgnoreCase(text, "INTERSECT")) return SetOperator::INTERSECT;
  if (equalsIgnoreCase(text, "UNION") || equalsIgnoreCase(text, "MINUS") || equalsIgnoreCase(text, "EXCEPT"))
    return SetOperator::OTHER;
  return SetOperator::NONE;
}

// The node of `tree` whose parentheses (a group's, a call's arguments) hold
// the token at `at` closest, or the root when none does.
int levelOf(const expr::Tree& tree, uint32_t at) {
  int level = tree.root();
  for (int node = tree.root(); node >= 0;) {
    int inside = -1;
    for (int c = tree[node].child; c >= 0; c = tree[c].next)
      if (tree[c].begin <= at && at < tree[c].end) inside = c;
    if (inside < 0 || tree[inside].begin == at) break;
    if ((tree[inside].kind == expr::Kind::GROUP || tree[inside].kind == expr::Kind::CALL) && tree[inside].at < at)
      level = inside;
    node = inside;
  }
  return level;
}

// Calls each(node) for the items of a level in order: those of each of its
// elements, a query's own (the query a group holds is of the group's level).
template <class Each>
void eachItemOfLevel(const expr::Tree& tree, int level, Each each) {
  bool root = level == tree.root();
  for (int element = root ? level : tree[level].child; element >= 0; element = root ? -1 : tree[element].next) {
    if (!root && tree[element].begin <= tree[level].at) continue;  // a call's name
    for (int item = tree[element].child; item >= 0; item = tree[item].next) {
      int query = tree[item].kind == expr::Kind::QUERY ? tree[item].child : -1;
      for (int inner = query >= 0 ? tree[query].child : item; inner >= 0; inner = query >= 0 ? tree[inner].next : -1)
        if (!each(inner)) return;
    }
  }
}

void insertBefore(astNodeList* list, astListCell* cell, const char* text, int line) {
  listInsertAfterCell(list, cell, cell->value);
  astNodeToken* made = makeToken(text, line);
  made->parent = list;
  cell->value = made;
}

}  // namespace

namespace rewrite {

// Rare: kept out of the token step that calls it.
[[gnu::noinline]] void settleIntersect(astNodeToken* token, TransformState* state) {
  astNodeList* list = walkedList(token, state);
  if (!list) return;
  astListCell* at = state->currentCell;
  astNode* owner = list->parent;
  astNodeSelect* select = owner && owner->kind == AST_SELECT && nodeAs<astNodeSelect>(owner)->fromClause == list
                              ? nodeAs<astNodeSelect>(owner)
                              : nullptr;
  // The level's tokens up to the INTERSECT, behind what is written ahead of
  // them: the "(" already written before the SELECT of the query whose FROM
  // clause they are, and that SELECT, which the parser took out of the list.
  expr::Tokens tokens;
  if (select) {
    for (int i = 0; i < select->queryOpenings; ++i) tokens.push_back(makeToken("(", token->line));
    tokens.push_back(makeToken("SELECT", token->line));
  }
  const size_t ahead = tokens.size();
  std::vector<astListCell*> cells;
  for (astListCell* c = list->head; c != at; c = c->next) {
    cells.push_back(c);
    tokens.push_back(c->value);
  }
  tokens.push_back(token);
  expr::Tree tree(tokens);
  const uint32_t intersect = uint32_t(tokens.size() - 1);
  // The level's set operators before the INTERSECT; the first operand
  // begins at the last SELECT before the first of them, or is a group.
  const size_t none = tokens.size();
  size_t start = none, lastSelect = none;
  bool first = true;
  const char* otherWord = nullptr;
  int before = -1;
  eachItemOfLevel(tree, levelOf(tree, intersect), [&](int item) {
    const expr::Node& node = tree[item];
    if (node.begin == intersect) return false;
    const char* text = spans::textOf(tree.firstToken(item));
    SetOperator op = setOperatorOf(text);
    if (op == SetOperator::NONE) {
      if (first && node.kind == expr::Kind::TOKEN && equalsIgnoreCase(text, "SELECT")) lastSelect = node.begin;
      before = item;
      return true;
    }
    if (first) {
      first = false;
      bool group = before >= 0 && tree[before].kind == expr::Kind::GROUP && tree[before].closed &&
                   tree[before].end == node.begin;
      start = lastSelect != none ? lastSelect : group ? tree[before].begin : none;
    }
    if (op == SetOperator::OTHER) otherWord = text;
    before = item;
    return true;
  });
  if (!otherWord) return;
  if (start == none || (start < ahead && select && select->intoClause)) {
    reportFinding(FindingId::SET_OPERATOR_ORDER, token, state->errors, upperText(otherWord).c_str());
    return;
  }
  if (start < ahead)
    ++select->queryOpenings;
  else
    insertBefore(list, cells[start - ahead], "(", token->line);
  insertBefore(list, at, ")", token->line);
  state->currentCell = at->next;
}

}  // namespace rewrite
