// The classes of tokens that expressions are read by, told from a token's
// code and, for words and the tokens the translation makes, its text; and
// the parser's check that a value's tokens make an expression.
#include "token_words.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "plsql_parser.hpp"

namespace expr {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether a text is a word of the list below, in any case.
bool sameWord(const char* text, const char* word) {
  size_t i = 0;
  for (; text[i] && word[i]; ++i)
    if (lowerAscii(text[i]) != lowerAscii(word[i])) return false;
  return !text[i] && !word[i];
}

struct NamedWord {
  const char* text;
  Word word;
};

// Words that take a part in expressions or SQL's clauses, not names of
// anything: the one list of words that a "(" may follow without a call.
constexpr NamedWord kWords[] = {
    {"ALL", Word::QUANTIFIER},
    {"AND", Word::AND},
    {"ANY", Word::QUANTIFIER},
    {"AS", Word::OTHER},
    {"BETWEEN", Word::BETWEEN},
    {"BY", Word::OTHER},
    {"CASE", Word::CASE},
    {"CONNECT", Word::KEYWORD},
    {"DISTINCT", Word::KEYWORD},
    {"ELSE", Word::ELSE},
    {"END", Word::END},
    {"ESCAPE", Word::ESCAPE},
    {"EXISTS", Word::EXISTS},
    {"FROM", Word::OTHER},
    {"GROUP", Word::KEYWORD},
    {"HAVING", Word::KEYWORD},
    {"IN", Word::IN},
    {"INTERSECT", Word::KEYWORD},
    {"INTO", Word::OTHER},
    {"IS", Word::IS},
    {"JOIN", Word::KEYWORD},
    {"KEEP", Word::KEYWORD},
    {"LIKE", Word::LIKE},
    {"LIKE2", Word::LIKE},
    {"LIKE4", Word::LIKE},
    {"LIKEC", Word::LIKE},
    {"MEMBER", Word::KEYWORD},
    {"MINUS", Word::KEYWORD},
    {"MULTISET", Word::KEYWORD},
    {"NOT", Word::NOT},
    {"NULL", Word::LITERAL},
    {"ON", Word::OTHER},
    {"OR", Word::OR},
    {"ORDER", Word::KEYWORD},
    {"OVER", Word::KEYWORD},
    {"PRIOR", Word::PRIOR},
    {"RETURN", Word::OTHER},
    {"SELECT", Word::SELECT},
    {"SET", Word::KEYWORD},
    {"SOME", Word::QUANTIFIER},
    {"SUBMULTISET", Word::KEYWORD},
    {"THEN", Word::THEN},
    {"UNION", Word::KEYWORD},
    {"USING", Word::OTHER},
    {"VALUES", Word::OTHER},
    {"WHEN", Word::WHEN},
    {"WHERE", Word::OTHER},
    {"WITH", Word::SELECT},
    {"WITHIN", Word::KEYWORD},
};

// The lengths (bit n for n characters) of the words above, by their first
// letter: most words are told to be names by these alone.
struct WordLengths {
  uint32_t byLetter[26] = {};
  uint8_t first[26] = {};  // the first word of each letter: the list is in order
  constexpr WordLengths() {
    for (size_t i = std::size(kWords); i-- > 0;) {
      const NamedWord& known = kWords[i];
      size_t length = 0;
      while (known.text[length]) ++length;
      byLetter[known.text[0] - 'A'] |= uint32_t(1) << length;
      first[known.text[0] - 'A'] = static_cast<uint8_t>(i);
    }
  }
};
constexpr WordLengths kWordLengths;

constexpr bool wordsInOrder() {
  for (size_t i = 1; i < std::size(kWords); ++i)
    if (kWords[i].text[0] < kWords[i - 1].text[0]) return false;
  return true;
}
static_assert(wordsInOrder(), "the words are looked up from the first of their letter");

// A word's class: a name unless the list above holds it.
Word wordText(const char* text) {
  unsigned letter = static_cast<unsigned>(lowerAscii(text[0]) - 'a');
  if (letter >= 26 || !kWordLengths.byLetter[letter]) return Word::NAME;
  size_t length = 1;
  while (length < 12 && text[length]) ++length;
  if (length >= 12 || !(kWordLengths.byLetter[letter] & (uint32_t(1) << length))) return Word::NAME;
  for (size_t i = kWordLengths.first[letter]; i < std::size(kWords) && kWords[i].text[0] - 'A' == int(letter); ++i)
    if (sameWord(text, kWords[i].text)) return kWords[i].word;
  return Word::NAME;
}

// The class of a sign of one character; OTHER for any other character.
Word signWord(char c) {
  switch (c) {
    case '(':
      return Word::OPEN;
    case ')':
      return Word::CLOSE;
    case ',':
      return Word::COMMA;
    case '.':
      return Word::DOT;
    case '+':
      return Word::PLUS;
    case '-':
      return Word::MINUS;
    case '*':
      return Word::STAR;
    case '/':
      return Word::SLASH;
    case '=':
    case '<':
    case '>':
      return Word::COMPARE;
    default:
      return Word::OTHER;
  }
}

// An inquiry directive: $$ and a name, read as a value of its own.
bool isInquiry(const char* text) {
  return text[0] == '$' && text[1] == '$' && (std::isalpha(static_cast<unsigned char>(text[2])) || text[2] == '_');
}

// A BINARY_FLOAT or BINARY_DOUBLE literal: digits and F or D (2f, 10D).
bool isTypedNumber(const char* text) {
  size_t i = 0;
  while (text[i] >= '0' && text[i] <= '9') ++i;
  return i > 0 && (text[i] == 'f' || text[i] == 'F' || text[i] == 'd' || text[i] == 'D') && !text[i + 1];
}

// A name at a remote database: name@link, schema.name@link.
bool isRemoteName(const char* text) {
  if (!std::isalpha(static_cast<unsigned char>(text[0])) && text[0] != '"') return false;
  const char* at = std::strchr(text, '@');
  return at && at[1] && at != text;
}

// The class of a token the translation made (of the string code) by its
// text: a literal, a sign, or a word as above.
Word madeText(const char* text) {
  char c = text[0];
  if (c == '\'' || ((c == 'N' || c == 'n') && text[1] == '\'')) return Word::LITERAL;
  if (c >= '0' && c <= '9') return Word::LITERAL;
  if (isInquiry(text)) return Word::NAME;
  if (std::strchr(text, '@') && isRemoteName(text)) return Word::NAME;
  if (c == '.' && text[1] >= '0' && text[1] <= '9') return Word::LITERAL;
  if (!text[1]) {
    Word sign = signWord(c);
    if (sign != Word::OTHER) return sign;
  }
  if ((c == '|' && text[1] == '|' && !text[2])) return Word::CONCAT;
  if ((c == '<' || c == '>' || c == '!' || c == '^' || c == '~') && text[1] == '=' && !text[2]) return Word::COMPARE;
  if (c == '<' && text[1] == '>' && !text[2]) return Word::COMPARE;
  if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '"') return wordText(text);
  return Word::OTHER;
}

}  // namespace

Word wordOf(const astNode* node) {
  if (!node || node->kind != AST_TOKEN) return Word::OTHER;
  auto* token = nodeAs<const astNodeToken>(node);
  const char* text = token->text;
  switch (token->tokenCode) {
    case '(':
    case ')':
    case '.':
    case '+':
    case '-':
    case '*':
    case '/':
      return signWord(static_cast<char>(token->tokenCode));
    case T_COMMA:
      return Word::COMMA;
    case T_CONCAT:
      return Word::CONCAT;
    case T_COMPARISON:
      return Word::COMPARE;
    case T_OR:
      return Word::OR;
    case T_NOT:
      return Word::NOT;
    case T_IS:
      return Word::IS;
    case T_IN:
      return Word::IN;
    case T_CASE:
      return Word::CASE;
    case T_WHEN:
      return Word::WHEN;
    case T_THEN:
      return Word::THEN;
    case T_ELSE:
      return Word::ELSE;
    case T_END:
      return Word::END;
    case T_SELECT:
    case T_WITH:
      return Word::SELECT;
    case T_NULL:
    case T_DIGITS:
    case T_NUMERICNO:
      return Word::LITERAL;
    case T_WORD:
      return text && text[0] ? wordText(text) : Word::OTHER;
    case T_UNKNOWN:
      // What the scanner does not know may still be an operand: 2f, $$NAME, name@link.
      if (!text) return Word::OTHER;
      if (isTypedNumber(text)) return Word::LITERAL;
      return isInquiry(text) || isRemoteName(text) ? Word::NAME : Word::OTHER;
    case T_STRING:
      return text && text[0] ? madeText(text) : Word::OTHER;
    case T_FROM:
    case T_WHERE:
    case T_INTO:
    case T_AS:
    case T_ON:
    case T_USING:
    case T_VALUES:
    case T_BY:
    case T_RETURN:
    case T_RETURNING:
    case T_FOR:
    case T_BULK:
    case T_COLLECT:
    case T_UNIQUE:
    case T_UPDATE:
    case T_DELETE:
    case T_INSERT:
    case T_MERGE:
    case T_ARGNAME:
    case T_ASSIGN:
    case T_DOTDOT:
    case T_LOOP:
    case T_IF:
    case T_BEGIN:
    case T_DECLARE:
    case T_TERMINATOR:
    case T_OF:
    case T_START:
    case T_ROW:
      return Word::OTHER;
    default:
      // A keyword the rewriting wrote as a value (SQLCODE as 0) is that value.
      if (text && ((text[0] >= '0' && text[0] <= '9') || text[0] == '\'')) return Word::LITERAL;
      // Other keywords name a column or a field as well (type, index, key);
      // signs and unknown characters stand apart.
      return text && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_' || text[0] == '"' ||
                      (text[0] == ':' && text[1]) || isInquiry(text))
                 ? Word::NAME
                 : Word::OTHER;
  }
}

namespace {

// Words that need an operand after them.
bool needsOperand(Word word) {
  switch (word) {
    case Word::PLUS:
    case Word::MINUS:
    case Word::STAR:
    case Word::SLASH:
    case Word::CONCAT:
    case Word::COMPARE:
    case Word::AND:
    case Word::OR:
    case Word::NOT:
    case Word::IS:
    case Word::IN:
    case Word::LIKE:
    case Word::BETWEEN:
    case Word::ESCAPE:
    case Word::PRIOR:
    case Word::CASE:
    case Word::WHEN:
    case Word::THEN:
    case Word::ELSE:
      return true;
    default:
      return false;
  }
}

// Words that end an operand's place: nothing may stand there instead.
bool endsOperand(Word word) {
  return word == Word::CLOSE || word == Word::COMMA || word == Word::THEN || word == Word::ELSE ||
         word == Word::END || word == Word::WHEN;
}

// Operators that only join two operands: none may begin one.
bool joinsOnly(Word word) {
  return word == Word::STAR || word == Word::SLASH || word == Word::CONCAT || word == Word::COMPARE ||
         word == Word::AND || word == Word::OR;
}

}  // namespace

const astNode* malformedAt(const astNodeList* list) {
  thread_local std::vector<Word> open;  // OPEN or CASE
  open.clear();
  // The list stands inside a group: it begins after a "(" and ends at a ")".
  Word before = Word::OPEN, previous = Word::OPEN;
  const astNode* last = nullptr;
  for (astListCell* c = list ? list->head : nullptr;; c = c->next) {
    const astNode* node = c ? c->value : nullptr;
    Word word = c ? wordOf(node) : Word::CLOSE;
    const astNode* at = node ? node : last;
    // What stands after `previous`: "(*)", "t.*" and "**" are no operators.
    bool star = previous == Word::STAR && (before == Word::OPEN || before == Word::DOT || before == Word::COMMA ||
                                           word == Word::STAR);
    if (needsOperand(previous) && !star && !(previous == Word::CASE && word == Word::WHEN) &&
        (endsOperand(word) || joinsOnly(word)))
      return at;
    if ((previous == Word::OPEN || previous == Word::COMMA) && (joinsOnly(word) && word != Word::STAR)) return at;
    // A "*" that begins an argument is all of it: COUNT(*).
    if (previous == Word::STAR && (before == Word::OPEN || before == Word::COMMA) && word != Word::CLOSE &&
        word != Word::COMMA)
      return at;
    if (previous == Word::COMMA && (word == Word::COMMA || word == Word::CLOSE)) return at;
    if (previous == Word::OPEN && word == Word::COMMA) return at;
    if ((previous == Word::LITERAL || previous == Word::CLOSE || previous == Word::END) && word == Word::LITERAL)
      return at;
    if (!c) return open.empty() ? nullptr : at;
    switch (word) {
      case Word::OPEN:
        if (c->next && wordOf(c->next->value) == Word::SELECT) {
          // A subquery is SQL: its ")" is all that matters here.
          size_t depth = 1;
          while (c->next && depth) {
            c = c->next;
            Word inner = wordOf(c->value);
            depth += inner == Word::OPEN ? 1 : inner == Word::CLOSE ? size_t(-1) : 0;
          }
          if (depth) return c->value;
          word = Word::CLOSE;
          break;
        }
        open.push_back(Word::OPEN);
        break;
      case Word::CASE:
        open.push_back(Word::CASE);
        break;
      case Word::CLOSE:
        if (open.empty() || open.back() != Word::OPEN) return node;
        open.pop_back();
        break;
      case Word::END:
        if (open.empty() || open.back() != Word::CASE) return node;
        open.pop_back();
        break;
      default:
        break;
    }
    before = previous;
    previous = word;
    last = c->value;
  }
}


}  // namespace expr
