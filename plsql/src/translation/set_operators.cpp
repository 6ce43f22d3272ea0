// The set operators of a query. PL/SQL applies UNION, UNION ALL, INTERSECT
// and MINUS of one level left to right; the target applies INTERSECT before
// the others. An INTERSECT that follows another set operator of its level
// takes the parentheses that keep PL/SQL's order around what stands before
// it; where they cannot be written, it is recorded.
#include <vector>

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

// The tokens of a level up to an INTERSECT, and what is written ahead of
// them: the SELECT of the query whose FROM clause they are, and the "("
// already written before it. An entry without a cell is written ahead.
struct LevelTokens {
  std::vector<astListCell*> cells;
  size_t ahead = 0;  // entries without a cell
  int openings = 0;  // of them, "(" (the SELECT follows them)
  const char* textAt(size_t i) const {
    if (i < ahead) return i < size_t(openings) ? "(" : "SELECT";
    return spans::textOf(cells[i - ahead]->value);
  }
  size_t size() const { return ahead + cells.size(); }
};

void insertBefore(astNodeList* list, astListCell* cell, const char* text, int line) {
  listInsertAfterCell(list, cell, cell->value);
  astNodeToken* made = makeToken(text, line);
  made->parent = list;
  cell->value = made;
}

}  // namespace

namespace rewrite {

void settleIntersect(astNodeToken* token, TransformState* state) {
  astNodeList* list = walkedList(token, state);
  if (!list) return;
  astListCell* at = state->currentCell;
  astNode* owner = list->parent;
  astNodeSelect* select = owner && owner->kind == AST_SELECT && nodeAs<astNodeSelect>(owner)->fromClause == list
                              ? nodeAs<astNodeSelect>(owner)
                              : nullptr;
  LevelTokens level;
  if (select) {
    level.openings = select->queryOpenings;
    level.ahead = size_t(select->queryOpenings) + 1;
  }
  for (astListCell* c = list->head; c && c != at; c = c->next) level.cells.push_back(c);
  // The "(" that opens the INTERSECT's level, if any.
  std::vector<size_t> opens;
  for (size_t i = 0; i < level.size(); ++i) {
    const char* text = level.textAt(i);
    if (!text || text[1]) continue;
    if (text[0] == '(') opens.push_back(i);
    else if (text[0] == ')' && !opens.empty()) opens.pop_back();
  }
  size_t from = opens.empty() ? 0 : opens.back() + 1;
  // The level's set operators before the INTERSECT; the first operand
  // begins at the last SELECT before the first of them, or is a group.
  int depth = 0;
  bool other = false;
  size_t first = level.size(), start = level.size(), group = level.size(), lastSelect = level.size();
  const char* otherWord = nullptr;
  for (size_t i = from; i < level.size(); ++i) {
    const char* text = level.textAt(i);
    if (!text) continue;
    if (text[0] == '(' && !text[1]) {
      if (depth++ == 0) group = i;
      continue;
    }
    if (text[0] == ')' && !text[1]) {
      --depth;
      continue;
    }
    if (depth != 0) continue;
    SetOperator op = setOperatorOf(text);
    if (op == SetOperator::NONE) {
      if (first == level.size() && equalsIgnoreCase(text, "SELECT")) lastSelect = i;
      continue;
    }
    if (first == level.size()) {
      first = i;
      const char* before = i > from ? level.textAt(i - 1) : nullptr;
      start = lastSelect < i ? lastSelect : before && before[0] == ')' && !before[1] ? group : level.size();
    }
    if (op == SetOperator::OTHER) {
      other = true;
      otherWord = text;
    }
  }
  if (!other) return;
  if (start >= level.size() || (start < level.ahead && select && select->intoClause)) {
    reportFinding(FindingId::SET_OPERATOR_ORDER, token, state->errors, upperText(otherWord).c_str());
    return;
  }
  if (start < level.ahead)
    ++select->queryOpenings;
  else
    insertBefore(list, level.cells[start - level.ahead], "(", token->line);
  insertBefore(list, at, ")", token->line);
  state->currentCell = at->next;
}

}  // namespace rewrite
