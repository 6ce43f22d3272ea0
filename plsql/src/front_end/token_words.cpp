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
constexpr Word signWord(char c) {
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

// The class of a token that its code tells alone; false for a code whose
// text tells it (words, literals, the tokens the translation makes, other
// keywords).
static constexpr bool codeWord(int code, Word* word) {
  switch (code) {
    case '(':
    case ')':
    case '.':
    case '+':
    case '-':
    case '*':
    case '/':
      *word = signWord(static_cast<char>(code));
      return true;
    case T_COMMA:
      *word = Word::COMMA;
      return true;
    case T_CONCAT:
      *word = Word::CONCAT;
      return true;
    case T_COMPARISON:
      *word = Word::COMPARE;
      return true;
    case T_OR:
      *word = Word::OR;
      return true;
    case T_NOT:
      *word = Word::NOT;
      return true;
    case T_IS:
      *word = Word::IS;
      return true;
    case T_IN:
      *word = Word::IN;
      return true;
    case T_CASE:
      *word = Word::CASE;
      return true;
    case T_WHEN:
      *word = Word::WHEN;
      return true;
    case T_THEN:
      *word = Word::THEN;
      return true;
    case T_ELSE:
      *word = Word::ELSE;
      return true;
    case T_END:
      *word = Word::END;
      return true;
    case T_SELECT:
    case T_WITH:
      *word = Word::SELECT;
      return true;
    case T_NULL:
    case T_DIGITS:
    case T_NUMERICNO:
      *word = Word::LITERAL;
      return true;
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
      *word = Word::OTHER;
      return true;
    default:
      return false;
  }
}

Word wordOf(const astNode* node) {
  if (!node || node->kind != AST_TOKEN) return Word::OTHER;
  auto* token = nodeAs<const astNodeToken>(node);
  Word word;
  if (codeWord(token->tokenCode, &word)) return word;
  const char* text = token->text;
  switch (token->tokenCode) {
    case T_WORD:
      return text && text[0] ? wordText(text) : Word::OTHER;
    case T_UNKNOWN:
      // What the scanner does not know may still be an operand: 2f, $$NAME, name@link.
      if (!text) return Word::OTHER;
      if (isTypedNumber(text)) return Word::LITERAL;
      return isInquiry(text) || isRemoteName(text) ? Word::NAME : Word::OTHER;
    case T_STRING:
      return text && text[0] ? madeText(text) : Word::OTHER;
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

constexpr size_t kWordCount = size_t(Word::KEYWORD) + 1;

// Words that need an operand after them.
constexpr bool needsOperand(Word word) {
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
constexpr bool endsOperand(Word word) {
  return word == Word::CLOSE || word == Word::COMMA || word == Word::THEN || word == Word::ELSE ||
         word == Word::END || word == Word::WHEN;
}

// Operators that only join two operands: none may begin one.
constexpr bool joinsOnly(Word word) {
  return word == Word::STAR || word == Word::SLASH || word == Word::CONCAT || word == Word::COMPARE ||
         word == Word::AND || word == Word::OR;
}

// What one word after another tells: nothing, a malformed expression, or,
// after a "*", a look at the word before it ("(*)", "t.*" and "**" are no
// operators).
enum Verdict : uint8_t { FINE, MALFORMED, AFTER_STAR };

struct Pairs {
  Verdict after[kWordCount][kWordCount] = {};
  constexpr Pairs() {
    for (size_t p = 0; p < kWordCount; ++p)
      for (size_t w = 0; w < kWordCount; ++w) {
        Word previous = Word(p), word = Word(w);
        bool malformed =
            (needsOperand(previous) && !(previous == Word::CASE && word == Word::WHEN) &&
             (endsOperand(word) || joinsOnly(word))) ||
            ((previous == Word::OPEN || previous == Word::COMMA) && joinsOnly(word) && word != Word::STAR) ||
            (previous == Word::COMMA && (word == Word::COMMA || word == Word::CLOSE)) ||
            (previous == Word::OPEN && word == Word::COMMA) ||
            ((previous == Word::LITERAL || previous == Word::CLOSE || previous == Word::END) && word == Word::LITERAL);
        after[p][w] = previous == Word::STAR ? AFTER_STAR : malformed ? MALFORMED : FINE;
      }
  }
};
constexpr Pairs kPairs;

bool malformedAfterStar(Word before, Word word) {
  // A "*" that begins an argument is all of it: COUNT(*).
  if (before == Word::OPEN || before == Word::COMMA) return word != Word::CLOSE && word != Word::COMMA;
  if (before == Word::DOT || word == Word::STAR) return false;
  return endsOperand(word) || joinsOnly(word);
}

constexpr int kCodes = 512;

}  // namespace


namespace {

// Of the words, only AND, BETWEEN, ESCAPE, LIKE, NULL and PRIOR tell the
// check anything: the others are names, told by their first letter and
// length without a look-up.
Word checkedText(const char* text) {
  // The length up to 8: no word the check looks for is longer.
  auto lengthIs = [text](size_t a, size_t b) {
    size_t length = 0;
    while (length < 8 && text[length]) ++length;
    return length == a || length == b;
  };
  // The second letter turns most names away before their length is taken.
  char second = static_cast<char>(text[1] | 0x20);
  switch (text[0] | 0x20) {
    case 'a':
      return (second == 'l' || second == 'n') && lengthIs(3, 3) ? wordText(text) : Word::NAME;
    case 'b':
      return second == 'e' && lengthIs(7, 7) ? wordText(text) : Word::NAME;
    case 'e':
      return (second == 's' || second == 'x') && lengthIs(6, 6) ? wordText(text) : Word::NAME;
    case 'l':
      return second == 'i' && lengthIs(4, 5) ? wordText(text) : Word::NAME;
    case 'n':
      return second == 'u' && lengthIs(4, 5) ? wordText(text) : Word::NAME;
    case 'p':
      return second == 'r' && lengthIs(5, 5) ? wordText(text) : Word::NAME;
    default:
      return Word::NAME;
  }
}

constexpr uint8_t kUntold = 0xff;

// The class of each token code that tells it alone; kUntold where the
// text tells.
struct CodeClasses {
  uint8_t of[kCodes] = {};
  constexpr CodeClasses() {
    for (int code = 0; code < kCodes; ++code) {
      Word word = Word::OTHER;
      of[code] = codeWord(code, &word) ? uint8_t(word) : kUntold;
    }
  }
};
constexpr CodeClasses kCodeClasses;

inline Word checkedWord(const astNode* node) {
  if (node->kind != AST_TOKEN) return Word::OTHER;
  auto* token = nodeAs<const astNodeToken>(node);
  unsigned code = static_cast<unsigned>(token->tokenCode);
  uint8_t told = code < unsigned(kCodes) ? kCodeClasses.of[code] : kUntold;
  if (told != kUntold) return Word(told);
  if (code == T_WORD && token->text) return checkedText(token->text);
  if (code == T_STRING && token->text && token->text[0] == '\'') return Word::LITERAL;
  return wordOf(node);
}

}  // namespace

const astNode* malformedAt(const astNodeList* list) {
  // The groups and CASEs open, as bits (1 for a CASE) while they fit in
  // one word, then in the vector.
  uint64_t openBits = 0;
  size_t depth = 0;
  thread_local std::vector<bool> deeper;
  deeper.clear();
  // The list stands inside a group: it begins after a "(" and ends at a ")".
  Word before = Word::OPEN, previous = Word::OPEN;
  const astNode* last = nullptr;
  for (astListCell* c = list ? list->head : nullptr; c; c = c->next) {
    const astNode* node = c->value;
    if (!node) continue;
    Word word = checkedWord(node);
    Verdict verdict = kPairs.after[size_t(previous)][size_t(word)];
    if (verdict != FINE && (verdict == MALFORMED || malformedAfterStar(before, word))) return node;
    switch (word) {
      case Word::OPEN:
        if (c->next && c->next->value && checkedWord(c->next->value) == Word::SELECT) {
          // A subquery is SQL: its ")" is all that matters here.
          size_t inner = 1;
          while (c->next && inner) {
            c = c->next;
            Word next = c->value ? checkedWord(c->value) : Word::OTHER;
            inner += next == Word::OPEN ? 1 : next == Word::CLOSE ? size_t(-1) : 0;
          }
          if (inner) return c->value;
          node = c->value;
          word = Word::CLOSE;
          break;
        }
        [[fallthrough]];
      case Word::CASE: {
        bool isCase = word == Word::CASE;
        if (depth < 64)
          openBits = (openBits << 1) | (isCase ? 1 : 0);
        else
          deeper.push_back(isCase);
        ++depth;
        break;
      }
      case Word::WHEN:
      case Word::THEN:
      case Word::ELSE:
        // Only a CASE holds them; outside one they belong to the statement
        // after a value whose ";" is missing (x := 1 ELSE, x := 1 EXCEPTION WHEN).
        if (!depth || !(depth > 64 ? bool(deeper.back()) : (openBits & 1) != 0)) return node;
        break;
      case Word::CLOSE:
      case Word::END: {
        if (!depth) return node;
        bool isCase = depth > 64 ? bool(deeper.back()) : (openBits & 1) != 0;
        if (isCase != (word == Word::END)) return node;
        if (depth > 64)
          deeper.pop_back();
        else
          openBits >>= 1;
        --depth;
        break;
      }
      default:
        break;
    }
    before = previous;
    previous = word;
    last = node;
  }
  // The tokens end as at a ")".
  Verdict verdict = kPairs.after[size_t(previous)][size_t(Word::CLOSE)];
  if (verdict != FINE && (verdict == MALFORMED || malformedAfterStar(before, Word::CLOSE))) return last;
  return depth ? last : nullptr;
}

}  // namespace expr
