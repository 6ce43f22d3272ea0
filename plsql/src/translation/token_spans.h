// Spans of a token list, read one way everywhere: a parenthesis is a whole
// "(" or ")" token, a word is compared ignoring case. What can stand as an
// operand is told here, over the cells of a list or over a sequence of
// nodes.
#pragma once

#include <cstddef>
#include <vector>

#include "ast.h"
#include "plsql_parser.hpp"

namespace spans {

// The token's text, or null for a node that is no token.
inline const char* textOf(const astNode* node) {
  return node && node->kind == AST_TOKEN ? nodeAs<const astNodeToken>(node)->text : nullptr;
}

inline bool isOpen(const astNode* node) {
  const char* text = textOf(node);
  return text && text[0] == '(' && !text[1];
}
inline bool isClose(const astNode* node) {
  const char* text = textOf(node);
  return text && text[0] == ')' && !text[1];
}
inline bool isComma(const astNode* node) {
  const char* text = textOf(node);
  return text && text[0] == ',' && !text[1];
}

// A name, a number, a string or a value the rewriting wrote as one token:
// what can stand as an operand.
inline bool isOperandToken(const astNode* node) {
  const char* text = textOf(node);
  if (!text || !*text) return false;
  switch (text[0]) {
    case '(':
    case ')':
    case '+':
    case '-':
    case '*':
    case '/':
    case ',':
    case '|':
    case '<':
    case '>':
    case '=':
      return false;
    default:
      break;
  }
  switch (nodeAs<const astNodeToken>(node)->tokenCode) {
    case T_WORD:
    case T_DIGITS:
    case T_NUMERICNO:
    case T_STRING:
    case T_SQLCODE:
    case T_TRIG_VAR:
    case T_SQL_ROWCOUNT:
    case T_CURSOR_ROWCOUNT:
    case T_UNKNOWN:
      return true;
    default:
      return false;
  }
}

inline bool isText(const astNode* node, char c) {
  const char* text = textOf(node);
  return text && text[0] == c && !text[1];
}

// The values of the cells from `first` on, up to but not including the
// list's last cell: what stands inside a call's or a group's closing
// parenthesis.
inline astNodeList* valuesBeforeLast(astListCell* first) {
  astNodeList* values = nullptr;
  for (astListCell* c = first; c && c->next; c = c->next) values = listAppend(values, c->value);
  return values;
}

// The nodes of a list's cells.
inline std::vector<astNode*> nodesOf(astListCell* first, astListCell* end = nullptr) {
  std::vector<astNode*> nodes;
  for (astListCell* c = first; c != end; c = c->next) nodes.push_back(c->value);
  return nodes;
}

}  // namespace spans
