// The order of || among the arithmetic operators. PL/SQL ranks || with
// binary + and -, below * and /; the target ranks it with * and /, above
// + and -; both group each level from the left, and both apply the signs
// and ** first. So an operand of || that PL/SQL groups by + or - on its
// left (n + 1 || ' rows'), or by * or / on its right ('x' || n * 2), takes
// parentheses; every other pair of these operators groups alike in both
// (a || b + c, a * b || c, -n || c, a || b || c) and is written as it
// stands.
#include <cstdint>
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

// Whether the list may hold such an operand: a + or - before a ||, or a *
// or / after one, in the same parentheses and the same element of them.
// Most lists with a || hold neither, and are told so without reading
// their tree.
bool mayRegroup(const astNodeList* list) {
  // A bit per depth of parentheses; a list nested deeper reads its tree.
  uint64_t concat = 0, additive = 0, bit = 1;
  for (const astListCell* c = list->head; c; c = c->next) {
    const astNode* value = c->value;
    if (!value || value->kind != AST_TOKEN) continue;
    switch (nodeAs<const astNodeToken>(value)->tokenCode) {
      case T_CONCAT:
        if (additive & bit) return true;
        concat |= bit;
        break;
      case '+':
      case '-':
        additive |= bit;
        break;
      case '*':
      case '/':
        if (concat & bit) return true;
        break;
      case '(':
        if (bit == uint64_t(1) << 63) return true;
        bit <<= 1;
        concat &= ~bit;
        additive &= ~bit;
        break;
      case T_COMMA:
        concat &= ~bit;
        additive &= ~bit;
        break;
      case ')':
        concat &= ~bit;
        additive &= ~bit;
        if (bit != 1) bit >>= 1;
        break;
      default:
        break;
    }
  }
  return false;
}

// DATE or TIMESTAMP before a string: a literal of that type, which the
// tree would read as a name and a string apart.
bool typesLiteral(const astNode* word, const astNode* next) {
  if (expr::wordOf(next) != expr::Word::LITERAL) return false;
  const char* text = nodeAs<const astNodeToken>(next)->text;
  if (!text || text[0] != '\'') return false;
  const char* type = nodeAs<const astNodeToken>(word)->text;
  return type && (equalsIgnoreCase(type, "DATE") || equalsIgnoreCase(type, "TIMESTAMP"));
}

// Writes the parentheses of a list that mayRegroup let through.
[[gnu::noinline]] void regroup(astNodeList* list) {
  thread_local expr::Tokens tokens;
  thread_local std::vector<astListCell*> cells;
  thread_local expr::Tree tree;
  tokens.clear();
  cells.clear();
  for (astListCell* c = list->head; c; c = c->next) {
    // A typed literal is read as its string alone, so that it is one
    // operand; what is put before the string goes before its type.
    if (c->next && c->value && c->value->kind == AST_TOKEN && typesLiteral(c->value, c->next->value)) continue;
    tokens.push_back(c->value);
    cells.push_back(c);
  }
  tree.read(tokens);
  std::vector<Span> spans = regroupedOperands(tree);
  // "(" before the token at `begin`, ")" after the one before `end`; each
  // is put after a cell, so the cells held stay where they are. The head
  // takes its "(" last, by moving its token to a new cell after it. They
  // take the line of the operand's first token.
  int headOpenings = 0, headLine = -1;
  for (const Span& span : spans) {
    int line = tokens[span.begin]->line;
    listInsertAfterCell(list, cells[span.end - 1], makeToken(")", line))->value->parent = list;
    if (span.begin == 0) {
      ++headOpenings;
      headLine = line;
    } else {
      listInsertAfterCell(list, cells[span.begin - 1], makeToken("(", line))->value->parent = list;
    }
  }
  for (; headOpenings > 0; --headOpenings) {
    astListCell* head = list->head;
    listInsertAfterCell(list, head, head->value);
    head->value = makeToken("(", headLine);
    head->value->parent = list;
  }
}

}  // namespace

namespace rewrite {

void settleConcatOrder(astNodeToken* token, TransformState* state) {
  // The whole list is settled at its first ||: the later ones of the same
  // list find it done. Settling again reads the parentheses written and
  // writes none.
  if (token->parent == state->concatSettled) return;
  astNodeList* list = walkedList(token, state);
  if (!list) return;
  state->concatSettled = list;
  if (mayRegroup(list)) regroup(list);
}

void settleConcatOrder(astNodeList* list) {
  if (list && mayRegroup(list)) regroup(list);
}

}  // namespace rewrite
