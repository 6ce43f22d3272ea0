// The classes of tokens that the expression reader tells apart, and the
// parser's check that the tokens of a value make an expression.
#pragma once

#include <cstdint>

#include "ast.h"

namespace expr {

// The classes of tokens the reader tells apart, from a token's code and,
// for words and the tokens the translation makes, its text.
enum class Word : uint8_t {
  OTHER,    // a keyword or sign that takes no part in expressions
  NAME,     // a word that may name something
  LITERAL,  // a number, a string literal, NULL
  OPEN,
  CLOSE,
  COMMA,
  DOT,
  PLUS,
  MINUS,
  STAR,
  SLASH,
  CONCAT,
  COMPARE,
  AND,
  OR,
  NOT,
  IS,
  IN,
  LIKE,
  BETWEEN,
  ESCAPE,
  EXISTS,
  QUANTIFIER,  // ANY SOME ALL
  PRIOR,
  CASE,
  WHEN,
  THEN,
  ELSE,
  END,
  SELECT,   // SELECT, WITH
  KEYWORD,  // other words that are no names before "(": OVER, and the clause words of SQL
};
Word wordOf(const astNode* node);

// The token where the tokens of a value fail to make an expression, or
// null when nothing is amiss: an operator without its operand after it,
// two literals with nothing between, an empty argument, a CASE without its
// END, a "(" never closed. With `arguments`, the tokens are a call's
// arguments without their parentheses. One pass over the tokens, keeping
// only the open parentheses and CASEs: the words of SQL that a call's
// arguments may hold (CAST(x AS t), EXTRACT(YEAR FROM d)) pass, and a
// subquery is not looked into.
const astNode* malformedAt(const astNodeList* list);

}  // namespace expr
